#include "dialogs/setting.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/comboboxstate.h"
#include "dialogs/dialogcontrols.h"
#include "services/prompter.h"
#include "dialogs/saveas.h"
#include "settings/inifile.h"
#include "settings/profilefiles.h"
#include "settings/userprofilesave.h"

using namespace vidlark;

namespace {

const QString OpeningNoLibrary = QStringLiteral("Can't found  library file for selected profile!");
const QString ChoiceNoLibrary = QStringLiteral("Cannot found  library file for selected profile!");

// A library that is missing or cannot be read (or is no regular file of a
// library's size) counts as not found.
std::optional<LibraryState> loadLibrary(const QString &path)
{
    return LoadLibraryFile(path).state;
}

}  // namespace

TSettingFrm::TSettingFrm(TsaveasFrm *saveas, Prompter *prompter, QWidget *mainWindow)
    : QDialog(mainWindow), m_saveas(saveas), m_prompter(prompter), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("TSettingFrm"));
    setWindowTitle(QStringLiteral("Advanced Profile Settings"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(482, 361);
    createControls();
}

void TSettingFrm::createControls()
{
    profileLabel = new QLabel(QStringLiteral("Profile:"), this);
    profileLabel->setObjectName(QStringLiteral("profileLabel"));
    profileLabel->setGeometry(16, 18, 60, 20);
    profileComBox = new QComboBox(this);
    profileComBox->setObjectName(QStringLiteral("profileComBox"));
    profileComBox->setAccessibleName(QStringLiteral("Profile"));
    profileComBox->setMaxVisibleItems(20);
    profileComBox->setGeometry(80, 16, 280, 24);
    profileLabel->setBuddy(profileComBox);
    connect(profileComBox, &QComboBox::activated, this, &TSettingFrm::profileComBoxSelect);
    saveasBtn = TextButton(this, "saveasBtn", QStringLiteral("Save as"), QRect(376, 14, 90, 28));
    connect(saveasBtn, &QPushButton::clicked, this, &TSettingFrm::saveasBtnClick);

    videoGroup = new QGroupBox(QStringLiteral(" Video "), this);
    videoGroup->setObjectName(QStringLiteral("videoGroup"));
    videoGroup->setGeometry(12, 56, 458, 118);
    VresolutionCombox = addBox(videoGroup, QStringLiteral("VresolutionCombox"),
                               QStringLiteral(" Resolution:"), QPoint(12, 32));
    VresolutionCombox->setEditable(true);
    // A typed size is the box's text, not a new item of its list.
    VresolutionCombox->setInsertPolicy(QComboBox::NoInsert);
    VframeRateCombox = addBox(videoGroup, QStringLiteral("VframeRateCombox"),
                              QStringLiteral("Frame Rate:"), QPoint(236, 32));
    VencoderCombox = addBox(videoGroup, QStringLiteral("VencoderCombox"),
                            QStringLiteral(" Encoder: "), QPoint(12, 74));
    VBitRateCombox = addBox(videoGroup, QStringLiteral("VBitRateCombox"),
                            QStringLiteral("BitRate :"), QPoint(236, 74));

    audioGroup = new QGroupBox(QStringLiteral(" Audio "), this);
    audioGroup->setObjectName(QStringLiteral("audioGroup"));
    audioGroup->setGeometry(12, 186, 458, 118);
    AsampleRateCombox = addBox(audioGroup, QStringLiteral("AsampleRateCombox"),
                               QStringLiteral("Sample Rate:"), QPoint(12, 32));
    AencoderCombox = addBox(audioGroup, QStringLiteral("AencoderCombox"),
                            QStringLiteral(" Encoder: "), QPoint(236, 32));
    AChannelCombox = addBox(audioGroup, QStringLiteral("AChannelCombox"),
                            QStringLiteral("Channel:"), QPoint(12, 74));
    ABitRateCombox = addBox(audioGroup, QStringLiteral("ABitRateCombox"),
                            QStringLiteral("BitRate :"), QPoint(236, 74));

    // What the boxes show until a library is loaded.
    const auto fill = [](QComboBox *box, const QStringList &items, const QString &choice) {
        box->addItems(items);
        ChooseExactText(box, choice);
    };
    fill(VresolutionCombox,
         {"Auto", "128*96", "176*144", "320*240", "352*240", "352*288", "480*320", "640*480",
          "704*576", "720*406"},
         QStringLiteral("320*240"));
    fill(VframeRateCombox,
         {"Auto", "8", "10", "12", "15", "20", "23.97", "24", "25", "29.97", "30"},
         QStringLiteral("Auto"));
    fill(VencoderCombox, {"mpeg4"}, QStringLiteral("mpeg4"));
    fill(VBitRateCombox,
         {"256 kbps", "512 kbps", "1000 kbps", "1200 kbps", "1500 kbps", "2500 kbps"}, QString());
    fill(AsampleRateCombox,
         {"8000 Hz", "16000 Hz", "22050 Hz", "32000 Hz", "44100 Hz", "48000 Hz", "54000 Hz",
          "96000 Hz"},
         QStringLiteral("44100 Hz"));
    fill(AencoderCombox, {"libfaac"}, QStringLiteral("libfaac"));
    fill(AChannelCombox, {"1 Channel Mono", "2 Channels Stereo"},
         QStringLiteral("2 Channels Stereo"));
    fill(ABitRateCombox,
         {"32 kbps", "40 kbps", "48 kbps", "56 kbps", "64 kbps", "80 kbps", "96 kbps", "112 kbps",
          "128 kbps", "160 kbps", "192 kbps", "224 kbps", "256 kbps", "320 kbps"},
         QString());

    defaultBtn = TextButton(this, "defaultBtn", QStringLiteral("Default"), QRect(12, 318, 90, 30));
    connect(defaultBtn, &QPushButton::clicked, this, &TSettingFrm::defaultBtnClick);
    okBtn = TextButton(this, "okBtn", QStringLiteral("OK"), QRect(278, 318, 90, 30));
    connect(okBtn, &QPushButton::clicked, this, &QDialog::accept);
    // Escape rejects the dialog, as this button does.
    BitBtn3 = TextButton(this, "BitBtn3", QStringLiteral("Cancel"), QRect(380, 318, 90, 30));
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

QComboBox *TSettingFrm::addBox(QGroupBox *group, const QString &name, const QString &label,
                               QPoint at)
{
    auto *caption = new QLabel(label, group);
    caption->setObjectName(name + QStringLiteral("Label"));
    caption->setGeometry(at.x(), at.y() + 2, 84, 20);
    auto *box = new QComboBox(group);
    box->setObjectName(name);
    // The group names the box as much as its label does: two boxes are
    // labelled " Encoder: " and two "BitRate :".
    QString accessible = group->title().trimmed() + QLatin1Char(' ') + label.trimmed();
    if (accessible.endsWith(QLatin1Char(':')))
        accessible.chop(1);
    box->setAccessibleName(accessible.trimmed());
    box->setGeometry(at.x() + 88, at.y(), 120, 24);
    caption->setBuddy(box);
    return box;
}

QList<QComboBox *> TSettingFrm::libraryBoxes() const
{
    return {VresolutionCombox, VframeRateCombox, VBitRateCombox,    VencoderCombox,
            AencoderCombox,    AChannelCombox,   AsampleRateCombox, ABitRateCombox};
}

QStringList TSettingFrm::profileItems() const
{
    QStringList items;
    for (int i = 0; i < profileComBox->count(); ++i)
        items.append(profileComBox->itemText(i));
    return items;
}

SettingTexts TSettingFrm::texts() const
{
    SettingTexts t;
    t.VideoSize = VresolutionCombox->currentText();
    t.FrameRate = VframeRateCombox->currentText();
    t.VideoCodec = VencoderCombox->currentText();
    t.VideoBitRate = VBitRateCombox->currentText();
    t.AudioCodec = AencoderCombox->currentText();
    t.Channels = AChannelCombox->currentText();
    t.SampleRate = AsampleRateCombox->currentText();
    t.AudioBitRate = ABitRateCombox->currentText();
    return t;
}

LibraryState TSettingFrm::libraryState() const
{
    LibraryState state;
    const auto boxes = libraryBoxes();
    for (int i = 0; i < LibraryBoxCount; ++i)
        state.boxes[i] = CaptureComboState(boxes.at(i));
    return state;
}

void TSettingFrm::applyLibrary(const LibraryState &state)
{
    const auto boxes = libraryBoxes();
    for (int i = 0; i < LibraryBoxCount; ++i)
        ApplyComboState(boxes.at(i), state.boxes[i]);
}

bool TSettingFrm::prepare(const SettingOpening &opening)
{
    m_values = opening.values;
    m_mainProfileIndex = opening.profileBoxIndex;
    m_profilesChanged = false;
    profileComBox->clear();
    profileComBox->addItems(opening.profiles);
    const TStartRecord &row = opening.row;
    const int index = ProfileIndexOf(opening.profiles, row.ProfileName);
    profileComBox->setCurrentIndex(index);

    const auto library =
        loadLibrary(LibraryFileOf(row.ProfileName, index, m_values, IniFile::PathMaxChars));
    if (!library) {
        m_prompter->inform(m_mainWindow, OpeningNoLibrary);
        return false;
    }
    applyLibrary(*library);
    // The resolution and the encoders keep what the library holds.
    ChooseExactText(VBitRateCombox, row.VideoBitRate);
    ChooseExactText(ABitRateCombox, row.AudioBitRate);
    ChooseExactText(VframeRateCombox, row.FrameRate);
    ChooseExactText(AsampleRateCombox, row.SampleRate);
    ChooseExactText(AChannelCombox, row.Channels);
    return true;
}

SettingOutcome TSettingFrm::outcome(int result) const
{
    SettingOutcome answer;
    answer.shown = true;
    answer.accepted = result == QDialog::Accepted;
    answer.profilesChanged = m_profilesChanged;
    answer.profiles = profileItems();
    answer.profileBoxIndex = answer.accepted ? profileComBox->currentIndex() : m_mainProfileIndex;
    answer.profileText = profileComBox->currentText();
    answer.texts = texts();
    return answer;
}

SettingOutcome TSettingFrm::open(const SettingOpening &opening)
{
    if (!prepare(opening))
        return {};
    if (m_mainWindow) {
        const QRect main = m_mainWindow->frameGeometry();
        move(main.left() + (main.width() - width()) / 2, main.top() + 94);
    }
    return outcome(exec());
}

bool TSettingFrm::loadChosenLibrary()
{
    const auto library =
        loadLibrary(LibraryFileOf(profileComBox->currentText(), profileComBox->currentIndex(),
                                  m_values, IniFile::PathMaxChars));
    if (!library) {
        m_prompter->inform(this, ChoiceNoLibrary);
        return false;
    }
    applyLibrary(*library);
    return true;
}

void TSettingFrm::profileComBoxSelect()
{
    if (!loadChosenLibrary())
        return;
    const QString multi = IniFile(ProfileFileOf(profileComBox->currentIndex(), m_values))
                              .readString(profileComBox->currentText(), ProfileKey::ResolutionMulti,
                                          QStringLiteral("F"));
    // Otherwise the box keeps the enabled state the library gave it.
    if (multi == QLatin1String("T"))
        VresolutionCombox->setEnabled(true);
}

void TSettingFrm::defaultBtnClick()
{
    loadChosenLibrary();
}

QPoint TSettingFrm::confirmationTopLeft() const
{
    const QWidget *anchor = m_mainWindow ? m_mainWindow : this;
    return anchor->frameGeometry().topLeft() + QPoint(310, 150);
}

void TSettingFrm::saveasBtnClick()
{
    for (;;) {
        if (m_saveas->exec() != QDialog::Accepted)
            return;
        const QString typed = m_saveas->profileEdit1->text();
        const QStringList profiles = profileItems();
        const UserProfileTarget target =
            PlanUserProfile(typed, profileComBox->currentText(), profiles, m_values);
        if (target.check == UserProfileTarget::Empty)
            return;
        if (target.check != UserProfileTarget::Usable) {
            m_prompter->inform(this, UserProfileRefusal(target));
            continue;
        }
        if (target.replaces &&
            !m_prompter->confirm(
                this,
                QStringLiteral("Would you like to replace the existing profile  ") + typed +
                    QStringLiteral(" ?"),
                confirmationTopLeft()))
            continue;

        UserProfileSave save;
        save.target = target;
        save.editedProfileText = profileComBox->currentText();
        save.editedIndex = profileComBox->currentIndex();
        save.texts = texts();
        save.library = libraryState();
        QString error;
        if (!SaveUserProfile(save, m_values, IniKeysWriter(m_values.UserProfileIniPath), &error)) {
            m_prompter->inform(this, error);
            return;
        }
        // A profile already listed (a replaced one) is not listed twice.
        if (target.existingIndex < 0) {
            profileComBox->addItem(target.profileText);
            profileComBox->setCurrentIndex(profileComBox->count() - 1);
        }
        m_profilesChanged = true;
        return;
    }
}

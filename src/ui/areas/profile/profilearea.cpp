#include "areas/profile/profilearea.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "convert/convertqueue.h"
#include "areas/convert/convertarea.h"
#include "areas/destination/destinationarea.h"
#include "model/jobitem.h"
#include "mainwindow/mainfrm.h"
#include "services/prompter.h"
#include "record/listcolumns.h"
#include "record/rowpaths.h"
#include "dialogs/saveas.h"
#include "dialogs/setting.h"
#include "settings/inifile.h"
#include "settings/profilefiles.h"
#include "settings/qualityselection.h"
#include "skin/skinbutton.h"

using namespace vidlark;

ProfileArea::ProfileArea(TForm1 &form)
    : QObject(&form), m_form(form), m_saveas(new TsaveasFrm(&form)) {
    listUserProfiles();
    // Only a choice of the user runs the handlers; the boxes set from a row
    // or from the settings dialog leave the rows as they are.
    connect(form.profileBox, &QComboBox::activated, this, &ProfileArea::profileBoxSelect);
    connect(form.VQualityBtn, &QComboBox::activated, this, &ProfileArea::VQualityBtnSelect);
    connect(form.AQualityBtn, &QComboBox::activated, this, &ProfileArea::AQualityBtnSelect);
    connect(form.settingBtn, &SkinButton::clicked, this, &ProfileArea::settingBtnClick);
}

void ProfileArea::listUserProfiles() {
    // Appending keeps the first built-in profile chosen.
    const QSignalBlocker block(m_form.profileBox);
    m_form.profileBox->addItems(IniFile(m_form.context().values.UserProfileIniPath).sectionNames());
}

QStringList ProfileArea::profiles() const {
    QStringList items;
    for (int i = 0; i < m_form.profileBox->count(); ++i)
        items.append(m_form.profileBox->itemText(i));
    return items;
}

QString ProfileArea::shownProfileFile() const {
    return ProfileFileOf(m_form.profileBox->currentIndex(), m_form.context().values);
}

void ProfileArea::fillNewRecord(TStartRecord &record) const {
    const QString profile = m_form.profileBox->currentText();
    record.ProfileName = profile;
    record.OutputExt = ExtFromProfileName(profile);
    ReadProfileForAdd(shownProfileFile(), profile, m_form.VQualityBtn->currentIndex(),
                      m_form.AQualityBtn->currentIndex(), record);
}

void ProfileArea::profileBoxSelect() {
    const QList<JobItem *> rows = m_form.jobs().targetRows();
    if (rows.isEmpty())
        return;
    const QString profile = m_form.profileBox->currentText();
    const QString file = shownProfileFile();
    const int video = m_form.VQualityBtn->currentIndex();
    const int audio = m_form.AQualityBtn->currentIndex();
    // A profile brings its own picture size (a 3G2 profile has another one
    // than a 3GP profile), so a row after a profile choice converts as a
    // file newly added under that profile would.
    const QString videoSize = IniFile(file).readString(profile, ProfileKey::VideoSize, QString());
    const QString videoBitRate = ReadVideoQualityBitRate(file, profile, video);
    const QString audioBitRate = ReadAudioQualityBitRate(file, profile, audio);
    m_form.destinationArea().ensureDestinationFolder();
    const QString folder = m_form.pathdir->text();
    m_form.jobs().changeEach(rows, [&](const JobItem &, TStartRecord &record) {
        record.ProfileName = profile;
        record.OutputExt = ExtFromProfileName(profile);
        ReadProfileForChoice(file, profile, video, audio, record);
        record.VideoSize = videoSize;
        record.VideoBitRate = videoBitRate;
        record.AudioBitRate = audioBitRate;
        record.DestinationFile =
            ComposeDestination(FileNameOf(record.SourceFile), record.OutputExt, folder);
    });
}

void ProfileArea::VQualityBtnSelect() {
    const QList<JobItem *> rows = m_form.jobs().targetRows();
    if (rows.isEmpty())
        return;
    const QString bitRate = ReadVideoQualityBitRate(
        shownProfileFile(), m_form.profileBox->currentText(), m_form.VQualityBtn->currentIndex());
    m_form.jobs().changeEach(rows, [&](const JobItem &, TStartRecord &record) { record.VideoBitRate = bitRate; });
}

void ProfileArea::AQualityBtnSelect() {
    const QList<JobItem *> rows = m_form.jobs().targetRows();
    if (rows.isEmpty())
        return;
    const QString bitRate = ReadAudioQualityBitRate(
        shownProfileFile(), m_form.profileBox->currentText(), m_form.AQualityBtn->currentIndex());
    m_form.jobs().changeEach(rows, [&](const JobItem &, TStartRecord &record) { record.AudioBitRate = bitRate; });
}

void ProfileArea::showQualities(const QString &videoBitRate, const QString &audioBitRate,
                                const QString &profileFile, const QString &profileText) {
    const QualityChoice choice =
        QualityFromBitRates(videoBitRate, audioBitRate, profileFile, profileText);
    // A bit rate without a readable number leaves its box as it was.
    if (choice.video) {
        const QSignalBlocker block(m_form.VQualityBtn);
        m_form.VQualityBtn->setCurrentIndex(*choice.video);
    }
    if (choice.audio) {
        const QSignalBlocker block(m_form.AQualityBtn);
        m_form.AQualityBtn->setCurrentIndex(*choice.audio);
    }
}

void ProfileArea::showRowProfile(const TStartRecord &record) {
    const int index = ProfileIndexOf(profiles(), record.ProfileName);
    chooseProfile(index);
    showQualities(record.VideoBitRate, record.AudioBitRate,
                  ProfileFileOf(index, m_form.context().values), record.ProfileName);
}

void ProfileArea::chooseProfile(int index) {
    const QSignalBlocker block(m_form.profileBox);
    m_form.profileBox->setCurrentIndex(index < m_form.profileBox->count() ? index : -1);
}

void ProfileArea::replaceProfiles(const QStringList &profiles, int index) {
    {
        const QSignalBlocker block(m_form.profileBox);
        m_form.profileBox->clear();
        m_form.profileBox->addItems(profiles);
    }
    chooseProfile(index);
}

void ProfileArea::settingBtnClick() {
    if (!m_setting)
        m_setting = new TSettingFrm(m_saveas, m_form.context().prompter, &m_form);
    JobItem *row = m_form.jobs().targetRow();
    if (!row) {
        m_form.context().prompter->inform(&m_form, QStringLiteral("First select a file(s)!"));
        return;
    }
    SettingOpening opening;
    opening.row = row->record();
    opening.profiles = profiles();
    opening.profileBoxIndex = m_form.profileBox->currentIndex();
    opening.values = m_form.context().values;
    if (!m_setting->prepare(opening))
        return;
    // The native window gives the dialog its frame, whose width the
    // centring needs before the dialog is shown for the first time.
    m_setting->winId();
    m_setting->move(m_form.dialogTopLeft(m_setting->frameGeometry().size()));
    const ConvertQueue::NextRowHold hold(m_form.convertArea().queue());
    const SettingOutcome outcome = m_setting->outcome(m_setting->exec());
    if (!outcome.accepted) {
        // A profile saved before Cancel is on disk: list it, keep the choice.
        if (outcome.profilesChanged)
            replaceProfiles(outcome.profiles, opening.profileBoxIndex);
        return;
    }
    applySettings(outcome);
}

void ProfileArea::applySettings(const SettingOutcome &outcome) {
    if (outcome.profilesChanged)
        replaceProfiles(outcome.profiles, outcome.profileBoxIndex);
    else
        chooseProfile(outcome.profileBoxIndex);
    const QString folder = m_form.pathdir->text();
    m_form.jobs().changeEach(m_form.jobs().targetRows(), [&](const JobItem &, TStartRecord &record) {
        ApplySettingsToRecord(record, outcome.profileText, outcome.texts, folder);
    });
    showQualities(outcome.texts.VideoBitRate, outcome.texts.AudioBitRate, shownProfileFile(),
                  m_form.profileBox->currentText());
}

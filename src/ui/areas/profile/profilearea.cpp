/*
 * Carries choices from the profile, quality and size limit boxes into the records of the target
 * rows, and shows a row's record in the same boxes. A user's choice goes through choiceRows(), has
 * its values read from the profile file, and is written by changeEach(). With no target row the
 * boxes simply keep the choice, which choice() reports. The other direction, from a row or the
 * settings dialog to the boxes, runs with signals blocked so that showing a value never changes a
 * row.
 */
#include "areas/profile/profilearea.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "dialogs/saveas.h"
#include "dialogs/setting.h"
#include "model/jobitem.h"
#include "model/rowgate.h"
#include "model/windowchoices.h"
#include "record/listcolumns.h"
#include "record/rowpaths.h"
#include "record/sizelimit.h"
#include "services/appcontext.h"
#include "services/prompter.h"
#include "services/windowplacement.h"
#include "settings/inifile.h"
#include "settings/profilefiles.h"
#include "settings/qualityselection.h"
#include "skin/skinbutton.h"

using namespace vidlark;

ProfileArea::ProfileArea(const ProfileControls &controls, ListJobs &jobs,
                         const AppContext &context, WindowChoices &choices, RowGate &gate,
                         QWidget *window)
    : QObject(window),
      m_controls(controls),
      m_jobs(jobs),
      m_context(context),
      m_choices(choices),
      m_gate(gate),
      m_window(window),
      m_saveas(new TsaveasFrm(window)) {
    listUserProfiles();
    // Only a choice of the user runs the handlers; the boxes set from a row
    // or from the settings dialog leave the rows as they are.
    connect(controls.profileBox, &QComboBox::activated, this, &ProfileArea::profileBoxSelect);
    connect(controls.VQualityBtn, &QComboBox::activated, this, &ProfileArea::VQualityBtnSelect);
    connect(controls.AQualityBtn, &QComboBox::activated, this, &ProfileArea::AQualityBtnSelect);
    connect(controls.settingBtn, &SkinButton::clicked, this, &ProfileArea::settingBtnClick);
    connect(controls.sizeLimitBox, &QComboBox::activated, this, &ProfileArea::sizeLimitSelect);
    // This signal also comes when the focus merely leaves the field; sizeLimitTyped() tells that
    // from a real entry by comparing texts.
    connect(controls.sizeLimitBox->lineEdit(), &QLineEdit::editingFinished, this,
            &ProfileArea::sizeLimitTyped);
    // The starting text counts as already shown, so leaving the field untouched is no choice.
    m_sizeLimitText = controls.sizeLimitBox->currentText();
}

void ProfileArea::listUserProfiles() {
    // Appending keeps the first built-in profile chosen.
    const QSignalBlocker block(m_controls.profileBox);
    // Each section of the user's ini file is one profile, named by its section.
    m_controls.profileBox->addItems(IniFile(m_context.values.UserProfileIniPath).sectionNames());
}

QStringList ProfileArea::profiles() const {
    QStringList items;
    for (int i = 0; i < m_controls.profileBox->count(); ++i)
        items.append(m_controls.profileBox->itemText(i));
    return items;
}

QString ProfileArea::shownProfileFile() const {
    // The file is found by the position in the box, so the order of the items matters: built-in
    // profiles first, then the user's.
    return ProfileFileOf(m_controls.profileBox->currentIndex(), m_context.values);
}

// The size limit comes from m_sizeLimit and not from the box, whose text may be half typed.
ProfileChoice ProfileArea::choice() const {
    return {m_controls.profileBox->currentText(), shownProfileFile(),
            m_controls.VQualityBtn->currentIndex(), m_controls.AQualityBtn->currentIndex(),
            m_sizeLimit};
}

// An empty result tells the caller to leave the rows alone. The message is sent only when the list
// holds more than one row.
QList<JobItem *> ProfileArea::choiceRows(const QString &choice) {
    const QList<JobItem *> rows = m_jobs.targetRows();
    if (rows.isEmpty() && m_jobs.rowCount() > 1)
        emit choiceForNoRow(QStringLiteral("No row is selected: %1 is used for files added from "
                                           "now on; select rows (Ctrl+A selects all) to change "
                                           "them.")
                                .arg(choice));
    return rows;
}

// Everything that depends only on the profile is read once before the loop; inside it only the
// destination differs from row to row.
void ProfileArea::profileBoxSelect() {
    const QList<JobItem *> rows =
        choiceRows(QStringLiteral("\"%1\"").arg(m_controls.profileBox->currentText()));
    if (rows.isEmpty())
        return;
    const QString profile = m_controls.profileBox->currentText();
    const QString file = shownProfileFile();
    const int video = m_controls.VQualityBtn->currentIndex();
    const int audio = m_controls.AQualityBtn->currentIndex();
    // A profile brings its own picture size (a 3G2 profile has another one
    // than a 3GP profile), so a row after a profile choice converts as a
    // file newly added under that profile would.
    const QString videoSize = IniFile(file).readString(profile, ProfileKey::VideoSize, QString());
    const QString videoBitRate = ReadVideoQualityBitRate(file, profile, video);
    const QString audioBitRate = ReadAudioQualityBitRate(file, profile, audio);
    const QString folder = m_choices.ensuredDestinationFolder();
    m_jobs.changeEach(rows, [&](const JobItem &, TStartRecord &record) {
        record.ProfileName = profile;
        record.OutputExt = ExtFromProfileName(profile);
        // Fills the record before the size and bit rates are assigned, so the values read above
        // have the last word in those fields.
        ReadProfileForChoice(file, profile, video, audio, record);
        record.VideoSize = videoSize;
        record.VideoBitRate = videoBitRate;
        record.AudioBitRate = audioBitRate;
        // Composed last, because it needs the OutputExt set above for the new profile.
        record.DestinationFile =
            ComposeDestination(FileNameOf(record.SourceFile), record.OutputExt, folder);
    });
}

// The row stores a bit rate and not the position in the box. The rate is looked up in the profile
// the box shows, also for rows that carry another profile, and nothing but VideoBitRate changes.
void ProfileArea::VQualityBtnSelect() {
    const QList<JobItem *> rows = choiceRows(
        QStringLiteral("\"%1\" video quality").arg(m_controls.VQualityBtn->currentText()));
    if (rows.isEmpty())
        return;
    const QString bitRate = ReadVideoQualityBitRate(
        shownProfileFile(), m_controls.profileBox->currentText(), m_controls.VQualityBtn->currentIndex());
    m_jobs.changeEach(rows, [&](const JobItem &, TStartRecord &record) { record.VideoBitRate = bitRate; });
}

// Works as VQualityBtnSelect() does, but looks up the audio rate and changes only AudioBitRate.
void ProfileArea::AQualityBtnSelect() {
    const QList<JobItem *> rows = choiceRows(
        QStringLiteral("\"%1\" audio quality").arg(m_controls.AQualityBtn->currentText()));
    if (rows.isEmpty())
        return;
    const QString bitRate = ReadAudioQualityBitRate(
        shownProfileFile(), m_controls.profileBox->currentText(), m_controls.AQualityBtn->currentIndex());
    m_jobs.changeEach(rows, [&](const JobItem &, TStartRecord &record) { record.AudioBitRate = bitRate; });
}

void ProfileArea::sizeLimitSelect() {
    const QString text = m_controls.sizeLimitBox->currentText().trimmed();
    const bool none = text.isEmpty() || text == m_controls.sizeLimitBox->itemText(0);
    // Zero bytes stands for no limit, while an empty optional means the text could not be read.
    // With k as 1000, "25 MB" becomes 25000000.
    const std::optional<qint64> bytes = none ? std::optional<qint64>(0) : ParseSizeLimit(text);
    if (!bytes) {
        // Puts back the last valid limit and its text, so a following editingFinished finds
        // nothing changed and does not complain again.
        showSizeLimit(m_sizeLimit);
        emit choiceForNoRow(QStringLiteral("\"%1\" is no size: give one such as 300 kB, 25 MB "
                                           "or 1.5 GB (k = 1000 bytes), at least 1 kB.")
                                .arg(text));
        return;
    }
    // Done before the rows are looked up, because the limit must be kept for new files even when
    // no row takes it.
    showSizeLimit(*bytes);
    const QList<JobItem *> rows = choiceRows(
        *bytes == 0 ? QStringLiteral("no size limit")
                    : QStringLiteral("the size limit of %1").arg(SizeLimitText(*bytes)));
    if (rows.isEmpty())
        return;
    m_jobs.changeEach(rows, [&](const JobItem &, TStartRecord &record) {
        record.MaxSizeBytes = *bytes;
    });
}

void ProfileArea::sizeLimitTyped() {
    // When the box's own signal has already handled an entry, showSizeLimit() has stored the new
    // text, so the same entry is not applied twice.
    if (m_controls.sizeLimitBox->currentText() != m_sizeLimitText)
        sizeLimitSelect();
}

// Sets the limit that choice() reports and the text that sizeLimitTyped() compares with; no row is
// touched.
void ProfileArea::showSizeLimit(qint64 bytes) {
    m_sizeLimit = bytes;
    QComboBox *box = m_controls.sizeLimitBox;
    const QSignalBlocker block(box);
    const QString text = bytes == 0 ? box->itemText(0) : SizeLimitText(bytes);
    // A limit that matches an item is selected as that item; one the user made up, such as 37 MB,
    // only goes into the edit field.
    const int index = box->findText(text);
    if (index >= 0)
        box->setCurrentIndex(index);
    else
        box->setEditText(text);
    // Read back from the box, so that later comparisons use exactly what it shows.
    m_sizeLimitText = box->currentText();
}

void ProfileArea::showQualities(const QString &videoBitRate, const QString &audioBitRate,
                                const QString &profileFile, const QString &profileText) {
    // The two boxes are judged separately: a readable video rate still sets its box when the audio
    // rate is unreadable.
    const QualityChoice choice =
        QualityFromBitRates(videoBitRate, audioBitRate, profileFile, profileText);
    // A bit rate without a readable number leaves its box as it was.
    if (choice.video) {
        const QSignalBlocker block(m_controls.VQualityBtn);
        m_controls.VQualityBtn->setCurrentIndex(*choice.video);
    }
    if (choice.audio) {
        const QSignalBlocker block(m_controls.AQualityBtn);
        m_controls.AQualityBtn->setCurrentIndex(*choice.audio);
    }
}

// The qualities are worked out against the row's own profile, since a bit rate is matched to a
// quality within one profile's settings.
void ProfileArea::showRowProfile(const TStartRecord &record) {
    const int index = ProfileIndexOf(profiles(), record.ProfileName);
    chooseProfile(index);
    showQualities(record.VideoBitRate, record.AudioBitRate,
                  ProfileFileOf(index, m_context.values), record.ProfileName);
    showSizeLimit(record.MaxSizeBytes);
}

void ProfileArea::chooseProfile(int index) {
    const QSignalBlocker block(m_controls.profileBox);
    // Valid positions end at count - 1: with 12 items, 11 is chosen and 12 becomes -1, which shows
    // no profile.
    m_controls.profileBox->setCurrentIndex(index < m_controls.profileBox->count() ? index : -1);
}

void ProfileArea::replaceProfiles(const QStringList &profiles, int index) {
    {
        const QSignalBlocker block(m_controls.profileBox);
        m_controls.profileBox->clear();
        m_controls.profileBox->addItems(profiles);
    }
    // Qt selects the first item when an emptied box is filled, so the wanted one has to be chosen
    // afterwards.
    chooseProfile(index);
}

// The dialog is created on first use and kept; prepare() fills it anew each time from one target
// row, though the result goes to all target rows.
void ProfileArea::settingBtnClick() {
    if (!m_setting)
        m_setting = new TSettingFrm(m_saveas, m_context.prompter, m_window);
    JobItem *row = m_jobs.targetRow();
    if (!row) {
        m_context.prompter->inform(m_window, QStringLiteral("First select a file(s)!"));
        return;
    }
    SettingOpening opening;
    opening.row = row->record();
    opening.profiles = profiles();
    opening.profileBoxIndex = m_controls.profileBox->currentIndex();
    opening.values = m_context.values;
    if (!m_setting->prepare(opening))
        return;
    // The native window gives the dialog its frame, whose width the
    // centring needs before the dialog is shown for the first time.
    m_setting->winId();
    m_setting->move(DialogTopLeft(*m_window, m_setting->frameGeometry().size()));
    // Lives until the method returns, so the gate is held while the dialog runs and also while
    // applySettings() changes the rows.
    const RowGate::Hold hold(m_gate);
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
    // The index counts in the new list when profiles were added, so the items must be replaced
    // before it is chosen.
    if (outcome.profilesChanged)
        replaceProfiles(outcome.profiles, outcome.profileBoxIndex);
    else
        chooseProfile(outcome.profileBoxIndex);
    const QString folder = m_choices.destinationFolder();
    // The rows are asked for again after the dialog has closed, instead of using a pointer taken
    // before it opened.
    m_jobs.changeEach(m_jobs.targetRows(), [&](const JobItem &, TStartRecord &record) {
        ApplySettingsToRecord(record, outcome.profileText, outcome.texts, folder);
    });
    // Comes after the profile is chosen, because both the file and the profile name are read from
    // the box.
    showQualities(outcome.texts.VideoBitRate, outcome.texts.AudioBitRate, shownProfileFile(),
                  m_controls.profileBox->currentText());
}

#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;
class JobItem;
class ListJobs;
class RowGate;
class SkinButton;
class TSettingFrm;
class TsaveasFrm;
class WindowChoices;
struct AppContext;
struct SettingOutcome;

namespace vidlark {
struct ProfileChoice;
struct TStartRecord;
}

// The profile and quality boxes and the settings button.
struct ProfileControls {
    QComboBox *profileBox = nullptr;
    SkinButton *settingBtn = nullptr;
    QComboBox *VQualityBtn = nullptr;
    QComboBox *AQualityBtn = nullptr;
    QComboBox *sizeLimitBox = nullptr;  // editable; its first item is "no limit"
};

// The profile and quality boxes and the advanced settings dialog.
class ProfileArea : public QObject {
    Q_OBJECT
public:
    ProfileArea(const ProfileControls &controls, ListJobs &jobs, const AppContext &context,
                WindowChoices &choices, RowGate &gate, QWidget *window);

    // The profile and qualities shown: what a new row starts with.
    vidlark::ProfileChoice choice() const;
    // A click on a row shows its profile and the qualities of its bit rates.
    void showRowProfile(const vidlark::TStartRecord &record);

    // The items of the profile box: the built-in profiles, then the user's.
    QStringList profiles() const;
    // The settings dialog once it has been opened; nullptr before.
    TSettingFrm *settingDialog() const { return m_setting; }
    // The Save As dialog the settings dialog asks for a new profile's name.
    TsaveasFrm *saveAsDialog() const { return m_saveas; }

signals:
    // A choice was made while the list has rows but none is selected: it
    // changes no row, only the rows added from now on. `message` says so.
    void choiceForNoRow(const QString &message);

public slots:
    void profileBoxSelect();
    void VQualityBtnSelect();
    void AQualityBtnSelect();
    // The size limit chosen from the box's items or typed: for the
    // selected rows, or the new ones. A text that is no size is refused and
    // the box shows the limit it had; a box left as it was shown is no
    // choice.
    void sizeLimitSelect();
    void sizeLimitTyped();
    void settingBtnClick();

private:
    void listUserProfiles();
    // The rows a choice applies to; none, said on the status line, when
    // the list has rows but none is selected.
    QList<JobItem *> choiceRows(const QString &choice);
    // The profile file of the profile shown in the box.
    QString shownProfileFile() const;
    // Sets the quality boxes to what the bit rates correspond to in the
    // given profile, without running their handlers.
    void showQualities(const QString &videoBitRate, const QString &audioBitRate,
                       const QString &profileFile, const QString &profileText);
    // Chooses a profile in the box, or none with -1, without running the
    // profile handler.
    void chooseProfile(int index);
    // Replaces the profile box's items and chooses `index`, likewise.
    void replaceProfiles(const QStringList &profiles, int index);
    void applySettings(const SettingOutcome &outcome);
    // Shows `bytes` in the size limit box, 0 as its "no limit" item.
    void showSizeLimit(qint64 bytes);

    ProfileControls m_controls;
    ListJobs &m_jobs;
    const AppContext &m_context;
    WindowChoices &m_choices;
    RowGate &m_gate;
    QWidget *m_window;
    TsaveasFrm *m_saveas = nullptr;
    TSettingFrm *m_setting = nullptr;
    qint64 m_sizeLimit = 0;  // the limit the box shows
    QString m_sizeLimitText;  // and its text
};

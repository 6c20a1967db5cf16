#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class TForm1;
class JobItem;
class TSettingFrm;
class TsaveasFrm;
struct SettingOutcome;

namespace vidlark {
struct TStartRecord;
}

// The profile and quality boxes and the advanced settings dialog.
class ProfileArea : public QObject {
    Q_OBJECT
public:
    explicit ProfileArea(TForm1 &form);

    // Fills a new row's profile fields from the profile and qualities shown.
    void fillNewRecord(vidlark::TStartRecord &record) const;
    // A click on a row shows its profile and the qualities of its bit rates.
    void showRowProfile(const vidlark::TStartRecord &record);

    // The items of the profile box: the built-in profiles, then the user's.
    QStringList profiles() const;
    // The settings dialog once it has been opened; nullptr before.
    TSettingFrm *settingDialog() const { return m_setting; }
    // The Save As dialog the settings dialog asks for a new profile's name.
    TsaveasFrm *saveAsDialog() const { return m_saveas; }

public slots:
    void profileBoxSelect();
    void VQualityBtnSelect();
    void AQualityBtnSelect();
    void settingBtnClick();

private:
    void listUserProfiles();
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

    TForm1 &m_form;
    TsaveasFrm *m_saveas = nullptr;
    TSettingFrm *m_setting = nullptr;
};

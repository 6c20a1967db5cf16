#pragma once

#include <QDialog>
#include <QStringList>

#include "record/startrecord.h"
#include "settings/libraryfile.h"
#include "settings/settingtexts.h"
#include "settings/startupvalues.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class Prompter;
class TsaveasFrm;

// What the main window hands the settings dialog when it opens it.
struct SettingOpening {
    vidlark::TStartRecord row;  // the first selected row's record
    QStringList profiles;       // the items of the main profile box
    int profileBoxIndex = -1;   // the main profile box's chosen position
    vidlark::StartupValues values;
};

// What the main window does with the dialog's answer.
struct SettingOutcome {
    bool shown = false;            // false: no library file, the user was told
    bool accepted = false;         // closed with OK
    bool profilesChanged = false;  // a profile was saved: take `profiles`
    QStringList profiles;          // the dialog's profile list
    int profileBoxIndex = -1;      // what the main profile box chooses now
    QString profileText;           // the dialog's chosen profile
    vidlark::SettingTexts texts;   // the eight boxes
};

// The advanced profile settings. Created once and kept: the boxes keep
// their state between openings.
class TSettingFrm : public QDialog {
    Q_OBJECT
public:
    // `mainWindow` is the parent and the anchor of the dialog's placement
    // and of the replace question.
    TSettingFrm(TsaveasFrm *saveas, Prompter *prompter, QWidget *mainWindow);

    // Fills the dialog for a row, loads the row's profile library and
    // chooses the row's own values, places the dialog over the main window,
    // runs it and returns the answer. When the library file is missing or
    // damaged the user is told and the dialog is not shown.
    SettingOutcome open(const SettingOpening &opening);

    // The steps of open() for callers that run the dialog themselves: fill
    // (false when not to be shown) and the answer for a dialog result.
    bool prepare(const SettingOpening &opening);
    SettingOutcome outcome(int result) const;

    vidlark::SettingTexts texts() const;
    vidlark::LibraryState libraryState() const;
    void applyLibrary(const vidlark::LibraryState &state);
    bool profilesChanged() const { return m_profilesChanged; }

    QLabel *profileLabel = nullptr;
    QComboBox *profileComBox = nullptr;
    QPushButton *saveasBtn = nullptr;
    QGroupBox *videoGroup = nullptr;
    QGroupBox *audioGroup = nullptr;
    QComboBox *VresolutionCombox = nullptr;
    QComboBox *VframeRateCombox = nullptr;
    QComboBox *VencoderCombox = nullptr;
    QComboBox *VBitRateCombox = nullptr;
    QComboBox *AsampleRateCombox = nullptr;
    QComboBox *AencoderCombox = nullptr;
    QComboBox *AChannelCombox = nullptr;
    QComboBox *ABitRateCombox = nullptr;
    QPushButton *okBtn = nullptr;
    QPushButton *defaultBtn = nullptr;
    QPushButton *BitBtn3 = nullptr;

public slots:
    void profileComBoxSelect();
    void defaultBtnClick();
    void saveasBtnClick();

private:
    void createControls();
    QComboBox *addBox(QGroupBox *group, const QString &name, const QString &label, QPoint at);
    // The eight boxes in the order a library stores them.
    QList<QComboBox *> libraryBoxes() const;
    QStringList profileItems() const;
    // Loads the library of the profile chosen in profileComBox; false (after
    // the message) when there is none.
    bool loadChosenLibrary();
    QPoint confirmationTopLeft() const;

    TsaveasFrm *m_saveas;
    Prompter *m_prompter;
    QWidget *m_mainWindow;
    vidlark::StartupValues m_values;
    int m_mainProfileIndex = -1;
    bool m_profilesChanged = false;
};

#pragma once

#include "services/appcontext.h"

#include <QList>
#include <QRect>
#include <QWidget>

class QComboBox;
class QFrame;
class QShortcut;
class QSizeGrip;
class QSpinBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSlider;
class QTimer;
class QTreeWidget;
class SkinButton;
class SkinPanel;
class StatusLine;
class StillPanel;
class ListJobs;
class ListArea;
class PreviewArea;
class ProfileArea;
class DestinationArea;
class ConvertArea;
class TlogFrm;
class TaboutFrm;
class DialogArea;
class ListKeeper;
class WindowController;

// The main window. It builds the controls and hands each area of the
// window the controls it owns; the controller connects the areas. Its own
// handlers cover only the window itself.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(const AppContext &context, QWidget *parent = nullptr);
    ~TForm1() override;

    const AppContext &context() const { return m_context; }
    WindowController &controller() const { return *m_controller; }
    ListJobs &jobs() const;
    ListArea &listArea() const { return *m_listArea; }
    PreviewArea &previewArea() const { return *m_previewArea; }
    ProfileArea &profileArea() const { return *m_profileArea; }
    DestinationArea &destinationArea() const { return *m_destinationArea; }
    ConvertArea &convertArea() const { return *m_convertArea; }
    DialogArea &dialogArea() const { return *m_dialogArea; }
    ListKeeper &listKeeper() const { return *m_listKeeper; }

    // Where the Trim, Crop, Effect, settings and About dialogs go:
    // centred over this window, 94 pixels below its top.
    QPoint dialogTopLeft(const QSize &dialogSize) const;

    // Restores, raises and focuses the window (a second start asked for it).
    void bringToFront();
    // Leaves through the normal exit without asking: a running conversion
    // is ended (the program is being ended from outside, nobody may be
    // there to answer). The list stays for the next start.
    void closeWithoutQuestion();
    // The last step when the program is ending without its display (the X
    // connection broke): ends the tools and saves the history and the list,
    // touching no window.
    void saveWithoutDisplay();

    // The log window (created with the main window, kept until the end).
    TlogFrm &logWindow() const { return *m_log; }
    // Appends encoder text to the log; `follow` puts the caret at the end
    // so the newest text stays in view.
    void appendLog(const QString &text, bool follow);

    // Controls, named as the program's handlers and tests know them.
    SkinPanel *suiImagePanel1 = nullptr;
    QLabel *appLabel = nullptr;
    SkinButton *minBtn = nullptr;
    SkinButton *maxBtn = nullptr;
    SkinButton *closeBtn = nullptr;
    SkinButton *addButton = nullptr;
    SkinButton *trimBtn = nullptr;
    SkinButton *CropBtn = nullptr;
    SkinButton *effectBtn = nullptr;
    SkinButton *aboutBtn = nullptr;
    SkinButton *helpBtn = nullptr;
    QLabel *addLabel = nullptr;
    QLabel *trimLabel = nullptr;
    QLabel *cropLabel = nullptr;
    QLabel *effectLabel = nullptr;
    QLabel *aboutLabel = nullptr;
    QLabel *helpLabel = nullptr;
    QFrame *suiImageButton2 = nullptr;
    QFrame *suiImageButton3 = nullptr;
    QFrame *suiImageButton4 = nullptr;
    QFrame *listPanel = nullptr;
    QTreeWidget *listview = nullptr;
    QLineEdit *listEdit = nullptr;
    // What a choice or command did, under the list.
    StatusLine *statusLine = nullptr;
    SkinButton *mUpBtn = nullptr;
    SkinButton *mDownBtn = nullptr;
    SkinButton *delBtn = nullptr;
    SkinButton *clearBtn = nullptr;
    QLabel *videoNamelabel = nullptr;
    StillPanel *playpanel = nullptr;
    QLabel *pretimeLabel = nullptr;
    QLabel *moveEdit = nullptr;
    QSlider *TrackBar1 = nullptr;
    SkinButton *previewBtn = nullptr;
    SkinButton *pauseBtn = nullptr;
    SkinButton *stopBtn = nullptr;
    SkinButton *snapshotBtn = nullptr;
    SkinButton *shotDirButton = nullptr;
    QLabel *Label10 = nullptr;
    QComboBox *profileBox = nullptr;
    SkinButton *settingBtn = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *VQualityBtn = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *AQualityBtn = nullptr;
    QLabel *sizeLimitLabel = nullptr;
    QComboBox *sizeLimitBox = nullptr;
    QLabel *Label13 = nullptr;
    QLineEdit *pathdir = nullptr;
    SkinButton *browseBtn = nullptr;
    SkinButton *OpenBtn = nullptr;
    QLabel *Label14 = nullptr;
    QComboBox *afterDoneBox = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *progressEdit = nullptr;
    QLabel *runLabel = nullptr;
    SkinButton *logBtn = nullptr;
    SkinButton *stopQueueBtn = nullptr;
    SkinButton *startButton = nullptr;
    // Esc stops a running queue.
    QShortcut *escapeStops = nullptr;
    QTimer *Timer1 = nullptr;
    // How many files convert at once.
    QSpinBox *jobsBox = nullptr;
    // Grows the frameless window from its lower right corner.
    QSizeGrip *sizeGrip = nullptr;

    // The smallest size of the window, which is also its first.
    static QSize firstSize() { return QSize(795, 562); }

public slots:
    void closeBtnClick();
    void minBtnClick();
    void maxBtnClick();
    void suiImagePanel1MouseDown();
    void logBtnClick();
    void aboutBtnClick();
    void helpBtnClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void createShortcuts();
    // Keeps where each control stands in the first size, and how it
    // follows the window as the window grows.
    void recordFirstPlaces();
    void placeControls();
    void restorePlace();
    void keepPlace();
    void placeCaptionLabels();
    void applyRoundedOutline();
    void createLogWindow();
    void createAreas();

    // A control's place in the first size and the shares of the window's
    // extra width (dx) and height (dy) that move its edges.
    struct Follow {
        QWidget *widget;
        QRect first;
        double left, top, width, height;
    };
    QList<Follow> m_follows;

    AppContext m_context;
    WindowController *m_controller = nullptr;
    ListArea *m_listArea = nullptr;
    PreviewArea *m_previewArea = nullptr;
    ProfileArea *m_profileArea = nullptr;
    DestinationArea *m_destinationArea = nullptr;
    ConvertArea *m_convertArea = nullptr;
    DialogArea *m_dialogArea = nullptr;
    ListKeeper *m_listKeeper = nullptr;
    TlogFrm *m_log = nullptr;
    TaboutFrm *m_about = nullptr;
    bool m_shutDown = false;
    bool m_askBeforeAbort = true;
};

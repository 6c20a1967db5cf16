/*
 * Builds the main window, lends its controls and the controller's rows to the areas, and routes
 * their log and status text back to the window. The constructor sets the order: controls first,
 * then the log window, then the areas. Ways of closing meet in closeEvent, which asks the
 * controller before shutting down. saveWithoutDisplay is the other way to the end, and m_shutDown,
 * shared by both, lets the shutdown work run once.
 */
#include "mainwindow/mainfrm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPainterPath>
#include <QRegion>
#include <QSlider>
#include <QTreeWidget>
#include <QWindow>

#include "areas/convert/convertarea.h"
#include "areas/destination/destinationarea.h"
#include "areas/editing/dialogarea.h"
#include "areas/list/listarea.h"
#include "areas/preview/previewarea.h"
#include "areas/profile/profilearea.h"
#include "dialogs/log.h"
#include "mainwindow/listkeeper.h"
#include "mainwindow/windowcontroller.h"
#include "model/jobitem.h"
#include "services/windowplacement.h"
#include "skin/skinbutton.h"
#include "skin/skinpanel.h"
#include "skin/statusline.h"

TForm1::TForm1(const AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_context(context)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Vidlark"));
    setMinimumSize(firstSize());
    resize(firstSize());
    // The controls come first because the later steps place them, record their positions and hand
    // their pointers to the areas.
    createControls();
    placeCaptionLabels();
    recordFirstPlaces();
    applyRoundedOutline();
    // Comes before createAreas, which connects the areas' log text to appendLog.
    createLogWindow();
    createAreas();
    createShortcuts();

    connect(suiImagePanel1, &SkinPanel::backgroundPressed, this, &TForm1::suiImagePanel1MouseDown);
    connect(closeBtn, &SkinButton::clicked, this, &TForm1::closeBtnClick);
    connect(minBtn, &SkinButton::clicked, this, &TForm1::minBtnClick);
    connect(maxBtn, &SkinButton::clicked, this, &TForm1::maxBtnClick);
    connect(suiImagePanel1, &SkinPanel::backgroundDoubleClicked, this, &TForm1::maxBtnClick);
    connect(logBtn, &SkinButton::clicked, this, &TForm1::logBtnClick);
    connect(aboutBtn, &SkinButton::clicked, this, &TForm1::aboutBtnClick);
    connect(helpBtn, &SkinButton::clicked, this, &TForm1::helpBtnClick);

    m_destinationArea->loadHistory();
    restorePlace();
}

TForm1::~TForm1()
{
    // The areas and the controller go before the controls they follow: the
    // list's model still speaks while the controls are being deleted.
    delete m_listKeeper;
    delete m_dialogArea;
    delete m_convertArea;
    delete m_listArea;
    delete m_profileArea;
    delete m_previewArea;
    delete m_destinationArea;
    // The controller goes last because the areas were given references to its rows, and some to
    // its scheduler.
    delete m_controller;
}

void TForm1::createAreas()
{
    // Created before the areas, since its rows and scheduler are passed to their constructors.
    m_controller = new WindowController(m_context, listview, this);
    WindowController &controller = *m_controller;
    ListJobs &rows = controller.jobs();
    rows.setRefusalLog([this](const QString &line) { appendLog(line, true); });

    m_destinationArea = new DestinationArea({pathdir, browseBtn, OpenBtn}, rows, m_context, this);
    m_previewArea = new PreviewArea({videoNamelabel, playpanel, pretimeLabel, moveEdit, TrackBar1,
                                     previewBtn, pauseBtn, stopBtn, snapshotBtn, shotDirButton},
                                    rows, m_context, controller, this);
    m_profileArea = new ProfileArea({profileBox, settingBtn, VQualityBtn, AQualityBtn, sizeLimitBox}, rows,
                                    m_context, controller, controller, this);
    m_listArea = new ListArea(
        {addButton, listPanel, listview, listEdit, mUpBtn, mDownBtn, delBtn, clearBtn}, rows,
        m_context, controller, controller, this);
    m_convertArea = new ConvertArea({afterDoneBox, ProgressBar1, progressEdit, runLabel,
                                     stopQueueBtn, startButton, escapeStops, Timer1, jobsBox},
                                    rows, controller.scheduler(), m_context, this);
    m_dialogArea = new DialogArea({trimBtn, CropBtn, effectBtn}, rows, m_context, controller, this);
    m_listKeeper = new ListKeeper(rows, controller.scheduler(), m_context.values.SavedListPath,
                                  m_context.prompter, this);

    connect(m_listArea, &ListArea::logText, this, &TForm1::appendLog);
    connect(m_destinationArea, &DestinationArea::logText, this, &TForm1::appendLog);
    connect(m_convertArea, &ConvertArea::logText, this, &TForm1::appendLog);
    connect(m_listKeeper, &ListKeeper::logText, this, &TForm1::appendLog);
    connect(m_listArea, &ListArea::statusText, statusLine, &StatusLine::showMessage);
    connect(m_previewArea, &PreviewArea::statusText, statusLine,
            [this](const QString &message) { statusLine->showMessage(message); });
    connect(m_profileArea, &ProfileArea::choiceForNoRow, statusLine,
            [this](const QString &message) { statusLine->showMessage(message); });

    // Attached last, when every area exists. The second list is positional and follows the field
    // order of WindowControls; many entries are SkinButton pointers, so two swapped buttons would
    // still compile.
    controller.attach({m_listArea, m_previewArea, m_profileArea, m_destinationArea, m_convertArea,
                       m_dialogArea, m_listKeeper},
                      {trimBtn,     CropBtn,      effectBtn,    listview,     listEdit,
                       mUpBtn,      mDownBtn,     delBtn,       clearBtn,     previewBtn,
                       pauseBtn,    stopBtn,      TrackBar1,    moveEdit,     ProgressBar1,
                       progressEdit, runLabel,    stopQueueBtn, startButton,  escapeStops, jobsBox});
}

ListJobs &TForm1::jobs() const
{
    return m_controller->jobs();
}

QPoint TForm1::dialogTopLeft(const QSize &dialogSize) const
{
    return DialogTopLeft(*this, dialogSize);
}

void TForm1::bringToFront()
{
    // Clears only the minimized bit, so a window that was maximized before it was minimized comes
    // back maximized.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    // show() covers a hidden window, raise() changes the stacking order, and activateWindow() asks
    // for the keyboard focus.
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void TForm1::applyRoundedOutline()
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), 7.5, 7.5);
    // A mask is a fixed region in whole pixels that does not grow with the window. It is rebuilt
    // after each resize, or the old outline would cut off the new area.
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControls();
    applyRoundedOutline();
}

void TForm1::suiImagePanel1MouseDown()
{
    // The window has no system title bar, so the drag is handed to the window system.
    // windowHandle() is null until the native window exists.
    if (QWindow *handle = windowHandle())
        handle->startSystemMove();
}

void TForm1::minBtnClick()
{
    showMinimized();
}

void TForm1::closeBtnClick()
{
    close();
}

void TForm1::closeWithoutQuestion()
{
    // Cleared before close(), because closeEvent runs inside that call and passes the flag to
    // mayClose() and shutDown().
    m_askBeforeAbort = false;
    close();
}

void TForm1::saveWithoutDisplay()
{
    if (m_shutDown)
        return;
    // Set before the saving, so a close event that arrives during or after it is accepted at once
    // and starts no second shutdown.
    m_shutDown = true;
    m_controller->saveWithoutDisplay();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // The shutdown has begun or is over, so the window may go without asking or saving again.
    if (m_shutDown) {
        event->accept();
        return;
    }
    // Every way out passes here, so a conversion is never lost unasked and
    // the history is always saved: the program leaves through its normal
    // exit instead of ending its own process.
    if (!m_controller->mayClose(m_askBeforeAbort)) {
        // An ignored event keeps the window open. m_shutDown is still false here, so the next
        // close asks the controller afresh.
        event->ignore();
        return;
    }
    // Set before shutDown(), so that another close event arriving while it runs takes the early
    // return above.
    m_shutDown = true;
    keepPlace();
    m_controller->shutDown(m_askBeforeAbort);
    event->accept();
}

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
#include "model/jobitem.h"
#include "areas/list/listarea.h"
#include "mainwindow/listkeeper.h"
#include "areas/preview/previewarea.h"
#include "processtable.h"
#include "areas/profile/profilearea.h"
#include "services/prompter.h"
#include "skin/skinbutton.h"
#include "skin/skinpanel.h"
#include "tools/toolcommand.h"

TForm1::TForm1(const AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_context(context)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Vidlark"));
    setFixedSize(795, 562);
    createControls();
    placeCaptionLabels();
    applyRoundedOutline();
    createLogWindow();

    m_destinationArea = new DestinationArea(*this);
    m_previewArea = new PreviewArea(*this);
    m_profileArea = new ProfileArea(*this);
    m_listArea = new ListArea(*this);
    m_convertArea = new ConvertArea(*this);
    m_dialogArea = new DialogArea(*this);
    m_listKeeper = new ListKeeper(*this, context.values.SavedListPath);

    connect(suiImagePanel1, &SkinPanel::backgroundPressed, this, &TForm1::suiImagePanel1MouseDown);
    connect(closeBtn, &SkinButton::clicked, this, &TForm1::closeBtnClick);
    connect(minBtn, &SkinButton::clicked, this, &TForm1::minBtnClick);
    connect(logBtn, &SkinButton::clicked, this, &TForm1::logBtnClick);
    connect(aboutBtn, &SkinButton::clicked, this, &TForm1::aboutBtnClick);
    connect(helpBtn, &SkinButton::clicked, this, &TForm1::helpBtnClick);

    addButton->setEnabled(true);
    m_destinationArea->loadHistory();
}

TForm1::~TForm1()
{
    delete m_jobs;
}

QPoint TForm1::confirmationTopLeft() const
{
    return frameGeometry().topLeft() + QPoint(310, 150);
}

QPoint TForm1::dialogTopLeft(const QSize &dialogSize) const
{
    const QRect frame = frameGeometry();
    return QPoint(frame.left() + (frame.width() - dialogSize.width()) / 2, frame.top() + 94);
}

void TForm1::bringToFront()
{
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void TForm1::applyRoundedOutline()
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), 7.5, 7.5);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyRoundedOutline();
}

void TForm1::suiImagePanel1MouseDown()
{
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
    m_askBeforeAbort = false;
    close();
}

void TForm1::saveWithoutDisplay()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_listKeeper->programEnds(false);
    endTools();
    m_destinationArea->saveHistory();
}

void TForm1::endTools()
{
    if (vidlark::ProcessTable *processes = m_context.processes) {
        processes->endProcessesNamed(vidlark::EncoderToolName());
        processes->endProcessesNamed(vidlark::PreviewToolName());
    }
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (m_shutDown) {
        event->accept();
        return;
    }
    // Every way out passes here, so a conversion is never lost unasked and
    // the history is always saved: the program leaves through its normal
    // exit instead of ending its own process.
    if (m_convertArea->isConverting()) {
        const bool leave = !m_askBeforeAbort ||
                           (m_context.prompter &&
                            m_context.prompter->confirm(
                                this,
                                QStringLiteral("The current conversion will fail if you exit "
                                               "Vidlark now.\r\n\r\nDo you want to continue?"),
                                confirmationTopLeft()));
        if (!leave) {
            event->ignore();
            return;
        }
    }
    m_shutDown = true;
    // Before the run is ended, so that a list kept for the next start still
    // knows which row was being converted.
    m_listKeeper->programEnds(m_askBeforeAbort);
    if (m_convertArea->isConverting())
        m_convertArea->abort();
    m_previewArea->quitPlayer();
    endTools();
    m_destinationArea->saveHistory();
    event->accept();
}

#include "mainwindow/windowcontroller.h"

#include <QAbstractItemModel>
#include <QSessionManager>
#include <QWidget>

#include "areas/convert/convertarea.h"
#include "areas/destination/destinationarea.h"
#include "areas/editing/dialogarea.h"
#include "areas/list/listarea.h"
#include "areas/preview/previewarea.h"
#include "areas/profile/profilearea.h"
#include "convert/convertscheduler.h"
#include "desktop/appinfo.h"
#include "desktopshell.h"
#include "mainwindow/listkeeper.h"
#include "model/jobitem.h"
#include "powerservice.h"
#include "processtable.h"
#include "services/appcontext.h"
#include "services/prompter.h"
#include "services/windowplacement.h"
#include "settings/profilefiles.h"
#include "tools/encodertool.h"
#include "tools/toolcommand.h"

WindowController::WindowController(const AppContext &context, QTreeWidget *listview,
                                   QWidget *window)
    : QObject(window),
      m_context(context),
      m_window(window),
      m_jobs(new ListJobs(listview)),
      m_scheduler(new vidlark::ConvertScheduler(
          *m_jobs, vidlark::EncoderTool{context.values.ProgramDir, context.values.AccessToken},
          this))
{
    // The window converts one file after another.
    m_scheduler->setLimit(1);
}

WindowController::~WindowController()
{
    // The scheduler's jobs speak of the rows until they are gone.
    delete m_scheduler;
    delete m_jobs;
}

void WindowController::attach(const WindowAreas &areas, const WindowControls &controls)
{
    m_areas = areas;
    m_controls = controls;
    ListArea *list = areas.list;
    PreviewArea *preview = areas.preview;
    DestinationArea *destination = areas.destination;

    connect(list, &ListArea::rowClicked, this, &WindowController::onRowClicked);
    connect(list, &ListArea::emptyPlaceClicked, preview, &PreviewArea::showNoSourceUnlessPlaying);
    connect(list, &ListArea::rowsRemoved, preview, &PreviewArea::reset);
    connect(list, &ListArea::renameStored, destination, &DestinationArea::focusOpenButton);
    connect(list, &ListArea::editingChanged, this, &WindowController::updateActions);
    // Play ends an edit of a name first, as a loss of focus would.
    connect(preview, &PreviewArea::aboutToPlay, list, &ListArea::closeEditor);
    connect(preview, &PreviewArea::stateChanged, this, &WindowController::updateActions);
    // One player at a time: the Trim dialog's own replaces the preview's.
    connect(areas.editing, &DialogArea::trimPlayerStarting, preview,
            &PreviewArea::stopForAnotherPlayer);
    connect(areas.convert, &ConvertArea::stateChanged, this, &WindowController::updateActions);
    connect(areas.convert, &ConvertArea::openFolderRequested, destination,
            &DestinationArea::openFolder);
    connect(areas.convert, &ConvertArea::closeRequested, m_window, &QWidget::close);
    if (vidlark::PowerService *power = m_context.power) {
        connect(power, &vidlark::PowerService::sleepOrShutdownAnnounced, this,
                &WindowController::onSleepOrShutdownAnnounced);
    }
    if (vidlark::DesktopShell *desktop = m_context.desktop) {
        connect(desktop, &vidlark::DesktopShell::openFolderRequested, destination,
                &DestinationArea::openFolder);
    }

    QAbstractItemModel *rows = m_jobs->model();
    connect(rows, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { onRowsInserted(first, last); });
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &WindowController::updateActions);
    connect(rows, &QAbstractItemModel::modelReset, this, &WindowController::updateActions);
    updateActions();
}

void WindowController::updateActions()
{
    WindowState state;
    state.rows = m_jobs->rowCount();
    state.converting = m_areas.convert->isConverting();
    state.encoding = m_areas.convert->isEncoding();
    state.runTextShown = m_areas.convert->showsRunText();
    state.renaming = m_areas.list->isRenaming();
    state.preview = m_areas.preview->state();
    SetControlStates(m_controls, state, m_context.values.ProgramDir + QStringLiteral("/skin/"));
}

void WindowController::onRowsInserted(int first, int last)
{
    // The list's first rows: Play may be pressed before a row is clicked.
    if (m_jobs->rowCount() == last - first + 1)
        m_areas.preview->armPlay();
    updateActions();
}

void WindowController::onRowClicked(const JobItem &row)
{
    PreviewArea &preview = *m_areas.preview;
    preview.stopBtnClick();
    preview.loadRow(row);
    m_areas.destination->showFolderOf(row.record());
    m_areas.profile->showRowProfile(row.record());
    preview.setSnapshotDir(m_areas.destination->folder());
}

QString WindowController::destinationFolder() const
{
    return m_areas.destination->folder();
}

QString WindowController::ensuredDestinationFolder()
{
    m_areas.destination->ensureDestinationFolder();
    return m_areas.destination->folder();
}

vidlark::TStartRecord WindowController::newRowRecord() const
{
    return vidlark::NewRowRecord(m_areas.profile->choice());
}

void WindowController::holdNextRow()
{
    m_scheduler->holdNextRow();
}

void WindowController::releaseNextRow()
{
    m_scheduler->releaseNextRow();
}

void WindowController::onSleepOrShutdownAnnounced()
{
    // The inhibitor keeps the machine up while converting; a sleep that is
    // announced anyway happens when nothing runs, so only the preview stops.
    if (!m_scheduler->isRunning())
        m_areas.preview->stopBtnClick();
}

bool WindowController::allowSessionEnd(bool mayInteract)
{
    if (!m_scheduler->isRunning()) {
        m_areas.preview->stopBtnClick();
        m_areas.destination->saveHistory();
        m_areas.keeper->keepForNextStart();
        return true;
    }
    if (mayInteract && m_context.prompter) {
        const int running = m_areas.convert->encodingCount();
        const QString several =
            running > 1 ? QStringLiteral("\r\n\r\n%1 files are being converted.").arg(running)
                        : QString();
        m_context.prompter->inform(m_window,
                                   vidlark::appNameAndVersion() +
                                       QStringLiteral(" is running!\r\n\r\nNO Turning off!") +
                                       several,
                                   QStringLiteral("System Message"));
    }
    return false;
}

void WindowController::commitDataRequest(QSessionManager &manager)
{
    // A box may only be shown while the session manager lets us interact.
    const bool mayInteract = m_scheduler->isRunning() && manager.allowsInteraction();
    const bool allowed = allowSessionEnd(mayInteract);
    if (mayInteract)
        manager.release();
    if (!allowed)
        manager.cancel();
}

bool WindowController::mayClose(bool ask)
{
    // A conversion is never lost unasked.
    if (!m_scheduler->isRunning() || !ask)
        return true;
    const int running = m_areas.convert->encodingCount();
    const QString what = running > 1
                             ? QStringLiteral("The %1 current conversions will fail").arg(running)
                             : QStringLiteral("The current conversion will fail");
    return m_context.prompter &&
           m_context.prompter->confirm(
               m_window,
               what + QStringLiteral(" if you exit Vidlark now.\r\n\r\nDo you want to continue?"),
               ConfirmationTopLeft(*m_window));
}

void WindowController::shutDown(bool byUser)
{
    // Before the run is ended, so that a list kept for the next start still
    // knows which row was being converted.
    m_areas.keeper->programEnds(byUser);
    if (m_scheduler->isRunning())
        m_scheduler->abort();
    m_areas.preview->quitPlayer();
    endTools();
    m_areas.destination->saveHistory();
}

void WindowController::saveWithoutDisplay()
{
    m_areas.keeper->programEnds(false);
    endTools();
    m_areas.destination->saveHistory();
}

void WindowController::endTools()
{
    if (vidlark::ProcessTable *processes = m_context.processes) {
        processes->endProcessesNamed(vidlark::EncoderToolName());
        processes->endProcessesNamed(vidlark::PreviewToolName());
    }
}

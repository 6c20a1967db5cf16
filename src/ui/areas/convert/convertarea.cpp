#include "areas/convert/convertarea.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>

#include "areas/convert/rundisplay.h"
#include "convert/convertscheduler.h"
#include "desktopshell.h"
#include "model/jobitem.h"
#include "powerservice.h"
#include "record/timetext.h"
#include "services/appcontext.h"
#include "services/prompter.h"
#include "skin/skinbutton.h"

namespace {

enum AfterDone { NoAction = 0, BrowseOutput, TurnOff, Hibernate, StandBy };

}  // namespace

ConvertArea::ConvertArea(const ConvertControls &controls, ListJobs &jobs,
                         vidlark::ConvertScheduler &scheduler, const AppContext &context,
                         QWidget *window)
    : QObject(window),
      m_controls(controls),
      m_jobs(jobs),
      m_scheduler(scheduler),
      m_context(context),
      m_window(window),
      m_runDisplay(new RunDisplay(controls.runLabel, window, this))
{
    connect(controls.startButton, &SkinButton::clicked, this, &ConvertArea::startButtonClick);
    connect(controls.stopQueueBtn, &SkinButton::clicked, this, &ConvertArea::stopQueueBtnClick);
    // Only while the main window itself is active: Esc in a dialog or the
    // log window keeps its own meaning there.
    controls.escapeStops->setContext(Qt::WindowShortcut);
    connect(controls.escapeStops, &QShortcut::activated, this, [this] {
        // Esc in a text box (a name being edited, the destination) leaves
        // the edit; it does not stop the queue.
        if (!qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            stopQueueBtnClick();
    });
    connect(m_runDisplay, &RunDisplay::shownChanged, this, &ConvertArea::stateChanged);
    // The encoder's text reaches the log in 100 ms batches: a busy encoder
    // then costs one append per tick, not one per line.
    connect(controls.Timer1, &QTimer::timeout, this, &ConvertArea::flushLog);
    const auto gather = [this](int, const QString &text) { m_pendingLog += text; };
    connect(&m_scheduler, &vidlark::ConvertScheduler::encoderText, this, gather);
    connect(&m_scheduler, &vidlark::ConvertScheduler::rowNote, this, gather);
    connect(&m_scheduler, &vidlark::ConvertScheduler::rowStarted, this, &ConvertArea::onRowStarted);
    connect(&m_scheduler, &vidlark::ConvertScheduler::progressChanged, this,
            [this](int row, int seconds, const QString &) { onProgress(row, seconds); });
    connect(&m_scheduler, &vidlark::ConvertScheduler::rowFinished, this,
            [this](int row, bool ok, const QString &reason) { onRowFinished(row, ok, reason); });
    connect(&m_scheduler, &vidlark::ConvertScheduler::queueFinished, this,
            &ConvertArea::onQueueFinished);
    // The run's summary stays until the list changes.
    QAbstractItemModel *rows = m_jobs.model();
    connect(rows, &QAbstractItemModel::rowsInserted, m_runDisplay, &RunDisplay::clearSummary);
    connect(rows, &QAbstractItemModel::rowsRemoved, m_runDisplay, &RunDisplay::clearSummary);
    connect(rows, &QAbstractItemModel::rowsMoved, m_runDisplay, &RunDisplay::clearSummary);
    connect(rows, &QAbstractItemModel::modelReset, m_runDisplay, &RunDisplay::clearSummary);
}

ConvertArea::~ConvertArea() = default;

bool ConvertArea::isConverting() const
{
    return m_scheduler.isRunning();
}

int ConvertArea::convertingRow() const
{
    return m_scheduler.runningRows().value(0, -1);
}

bool ConvertArea::showsRunText() const
{
    return m_runDisplay->isShown();
}

void ConvertArea::abort()
{
    m_scheduler.abort();
}

QString ConvertArea::skinPicture(const QString &name) const
{
    return m_context.values.ProgramDir + QStringLiteral("/skin/") + name;
}

void ConvertArea::startButtonClick()
{
    if (m_scheduler.isRunning())
        return;
    if (vidlark::PowerService *power = m_context.power)
        power->holdSleepShutdownInhibitor();
    // The rows this run visits: those not converted yet.
    QList<vidlark::RunEstimate::PlannedRow> plan;
    for (int i = 0; i < m_jobs.rowCount(); ++i) {
        if (vidlark::NeedsConverting(m_jobs.rowStatus(i)))
            plan.append({i, vidlark::TimeTextToSeconds(m_jobs.record(i).ClipLength).value_or(0)});
    }
    m_userStopped = false;
    m_runDisplay->begin(plan);
    showRunProgress(0);
    m_scheduler.start();
    emit stateChanged();
}

void ConvertArea::stopQueueBtnClick()
{
    if (!m_scheduler.isRunning())
        return;
    m_userStopped = true;
    m_scheduler.stop();
}

void ConvertArea::showRunProgress(double rowFraction)
{
    vidlark::DesktopShell *desktop = m_context.desktop;
    const vidlark::RunEstimate &run = m_runDisplay->estimate();
    if (!desktop || run.total() == 0)
        return;
    desktop->showQueueProgress((run.ended() + qBound(0.0, rowFraction, 1.0)) / run.total(),
                               run.total() - run.ended());
}

void ConvertArea::onRowStarted(int row, int progressMax)
{
    m_runDisplay->rowStarted(row, progressMax);
    m_controls.Timer1->start();
    // A clip length of 0 seconds would turn the bar into a busy indicator.
    m_controls.ProgressBar1->setRange(0, qMax(1, progressMax));
    m_controls.ProgressBar1->setValue(0);
    m_encoding = true;
    emit stateChanged();
}

void ConvertArea::onProgress(int row, int value)
{
    m_controls.ProgressBar1->setValue(qBound(0, value, m_controls.ProgressBar1->maximum()));
    m_runDisplay->rowProgress(value);
    const int rowSeconds = m_scheduler.progressMax(row);
    if (rowSeconds > 0)
        showRunProgress(double(value) / rowSeconds);
}

void ConvertArea::onRowFinished(int row, bool ok, const QString &reason)
{
    m_runDisplay->rowFinished(row, ok);
    if (!ok)
        m_jobs.setFailureReason(row, reason);
    showRunProgress(0);
    flushLog();
    m_controls.Timer1->stop();
    m_controls.ProgressBar1->setValue(0);
    m_encoding = false;
    emit stateChanged();
}

void ConvertArea::flushLog()
{
    if (m_pendingLog.isEmpty())
        return;
    emit logText(m_pendingLog, true);
    m_pendingLog.clear();
}

void ConvertArea::onQueueFinished(bool aborted)
{
    flushLog();
    m_controls.Timer1->stop();
    m_controls.ProgressBar1->setValue(0);
    m_encoding = false;
    m_runDisplay->end(m_userStopped);
    emit stateChanged();
    if (vidlark::PowerService *power = m_context.power)
        power->releaseInhibitor();
    if (vidlark::DesktopShell *desktop = m_context.desktop)
        desktop->clearQueueProgress();
    // Closing the program ends the run too; then nothing more must happen.
    if (!aborted) {
        announceRunEnd();
        runAfterDoneAction();
    }
    emit queueDone();
}

void ConvertArea::announceRunEnd()
{
    // A user looking at the window sees the list; one who went elsewhere
    // gets word. A row that could not even be started was not converted.
    vidlark::DesktopShell *desktop = m_context.desktop;
    const vidlark::RunEstimate &run = m_runDisplay->estimate();
    if (!desktop || m_window->isActiveWindow() || run.total() == 0)
        return;
    desktop->announceQueueEnd(run.converted(), run.total() - run.converted());
}

void ConvertArea::runAfterDoneAction()
{
    vidlark::PowerService *power = m_context.power;
    Prompter *prompter = m_context.prompter;
    switch (m_controls.afterDoneBox->currentIndex()) {
        case BrowseOutput:
            emit openFolderRequested();
            break;
        case TurnOff:
            emit closeRequested();
            if (power)
                power->powerOff();
            break;
        case Hibernate:
            emit closeRequested();
            if ((!power || !power->hibernate()) && prompter)
                prompter->inform(nullptr, QStringLiteral("Can't  Hiberate !"));
            break;
        case StandBy:
            emit closeRequested();
            if ((!power || !power->suspend()) && prompter)
                prompter->inform(nullptr, QStringLiteral("Can't  StandBy !"));
            break;
        default:
            break;
    }
}

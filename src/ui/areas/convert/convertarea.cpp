#include "areas/convert/convertarea.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

#include "areas/convert/rundisplay.h"
#include "convert/conversionslots.h"
#include "convert/convertscheduler.h"
#include "convert/runlog.h"
#include "desktopshell.h"
#include "model/jobitem.h"
#include "powerservice.h"
#include "record/timetext.h"
#include "services/appcontext.h"
#include "services/prompter.h"
#include "settings/windowsettings.h"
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
      m_runDisplay(new RunDisplay(controls.runLabel, window, this)),
      m_runLog(std::make_unique<vidlark::RunLog>())
{
    // The choice of files at a time is kept for the next start.
    const QString windowSettings = vidlark::WindowSettingsPath(context.values.ProfileDir);
    controls.jobsBox->setValue(vidlark::ReadFilesAtATime(windowSettings));
    connect(controls.jobsBox, &QSpinBox::valueChanged, this,
            [windowSettings](int files) { vidlark::SaveFilesAtATime(windowSettings, files); });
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
    // Several encoders may speak at once: each file's text stays together.
    const auto gather = [this](int row, const QString &text) {
        m_pendingLog += m_runLog->add(row, text);
    };
    connect(&m_scheduler, &vidlark::ConvertScheduler::encoderText, this, gather);
    connect(&m_scheduler, &vidlark::ConvertScheduler::rowNote, this, gather);
    connect(&m_scheduler, &vidlark::ConvertScheduler::rowStarted, this, &ConvertArea::onRowStarted);
    connect(&m_scheduler, &vidlark::ConvertScheduler::progressChanged, this,
            [this](int row, int seconds, const QString &) { onProgress(row, seconds); });
    connect(&m_scheduler, &vidlark::ConvertScheduler::rowFinished, this,
            &ConvertArea::onRowFinished);
    connect(&m_scheduler, &vidlark::ConvertScheduler::rowStopped, this, &ConvertArea::onRowEnded);
    // A row whose encoder could not start was not converted.
    connect(&m_scheduler, &vidlark::ConvertScheduler::rowNotStarted, this, [this](int row) {
        m_runDisplay->rowFinished(row, false);
        onRowEnded(row);
    });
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

int ConvertArea::encodingCount() const
{
    return int(m_scheduler.runningRows().size());
}

int ConvertArea::filesAtATime() const
{
    const int chosen = m_controls.jobsBox->value();
    if (chosen > 0)
        return chosen;
    // The rows may use several profiles: the heaviest encoder among those
    // still to convert decides, so that Auto never crowds the CPUs.
    double cpusPerConversion = 0;
    for (int row = 0; row < m_jobs.rowCount(); ++row) {
        if (vidlark::NeedsConverting(m_jobs.rowStatus(row)))
            cpusPerConversion = qMax(cpusPerConversion,
                                     vidlark::CpusPerConversion(m_jobs.record(row).VideoCodec));
    }
    if (cpusPerConversion <= 0)
        cpusPerConversion = 1.0;
    return qMin(vidlark::MaxFilesAtATime,
                vidlark::AutoConversionCount(vidlark::UsableCpuCount(), cpusPerConversion));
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
    m_runLimit = filesAtATime();
    m_scheduler.setLimit(m_runLimit);
    if (m_runLimit > 1) {
        m_controls.ProgressBar1->setRange(0, 1000);
        m_controls.ProgressBar1->setValue(0);
    }
    m_runDisplay->begin(plan);
    showRunProgress(0);
    m_scheduler.start();
    emit stateChanged();
}

void ConvertArea::stopQueueBtnClick()
{
    if (!m_scheduler.isRunning() || m_scheduler.isFinishing())
        return;
    // One file at a time stops at once, as it always has; with several the
    // user may rather let the running files end.
    if (m_runLimit > 1 && !askHowToStop())
        return;
    if (!m_scheduler.isRunning())
        return;  // the run ended while the question was open
    m_userStopped = true;
    m_scheduler.stop();
}

bool ConvertArea::askHowToStop()
{
    Prompter *prompter = m_context.prompter;
    if (!prompter)
        return true;
    enum { StopNow, AfterRunning, GoOn };
    // No further file starts while the user makes up their mind.
    m_scheduler.holdNextRow();
    const int running = encodingCount();
    const int choice = prompter->choose(
        m_window,
        QStringLiteral("%1 converting now. Stop them now (they go back to \"ready\"), or let "
                       "them finish and start no other file?")
            .arg(running == 1 ? QStringLiteral("1 file is") : QStringLiteral("%1 files are").arg(running)),
        {QStringLiteral("Stop now"), QStringLiteral("Stop after the running files"),
         QStringLiteral("Go on")},
        GoOn);
    if (choice == AfterRunning && m_scheduler.isRunning()) {
        m_userStopped = true;
        m_scheduler.finishRunning();
    }
    m_scheduler.releaseNextRow();
    return choice == StopNow;
}

void ConvertArea::showRunProgress(double rowFraction)
{
    const vidlark::RunEstimate &run = m_runDisplay->estimate();
    // Several files at once: the bar follows the whole run, one file's
    // percentage is in its own Status cell.
    const double done = m_runLimit > 1 ? run.doneFraction()
                                       : (run.ended() + qBound(0.0, rowFraction, 1.0)) /
                                             qMax(1, run.total());
    if (m_runLimit > 1)
        m_controls.ProgressBar1->setValue(int(done * 1000));
    vidlark::DesktopShell *desktop = m_context.desktop;
    if (!desktop || run.total() == 0)
        return;
    desktop->showQueueProgress(done, run.total() - run.ended());
}

void ConvertArea::onRowStarted(int row, int progressMax)
{
    m_runDisplay->rowStarted(row, progressMax);
    m_controls.Timer1->start();
    if (m_runLimit == 1) {
        // A clip length of 0 seconds would turn the bar into a busy indicator.
        m_controls.ProgressBar1->setRange(0, qMax(1, progressMax));
        m_controls.ProgressBar1->setValue(0);
    }
    m_encoding = true;
    emit stateChanged();
}

void ConvertArea::onProgress(int row, int value)
{
    if (m_runLimit == 1)
        m_controls.ProgressBar1->setValue(qBound(0, value, m_controls.ProgressBar1->maximum()));
    m_runDisplay->rowProgress(row, value);
    const int rowSeconds = m_scheduler.progressMax(row);
    if (rowSeconds > 0)
        showRunProgress(double(value) / rowSeconds);
}

void ConvertArea::onRowFinished(int row, bool ok, const QString &reason, const QString &warning)
{
    m_runDisplay->rowFinished(row, ok, ok && !warning.isEmpty());
    if (!ok)
        m_jobs.setFailureReason(row, reason);
    else if (!warning.isEmpty())
        m_jobs.setConversionWarning(row, warning);
    onRowEnded(row);
}

void ConvertArea::onRowEnded(int row)
{
    m_pendingLog += m_runLog->rowEnded(row);
    showRunProgress(0);
    flushLog();
    if (encodingCount() > 0)
        return;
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
    m_pendingLog += m_runLog->drain();
    flushLog();
    m_controls.Timer1->stop();
    m_controls.ProgressBar1->setRange(0, 100);
    m_controls.ProgressBar1->setValue(0);
    m_encoding = false;
    m_runDisplay->end(m_userStopped);
    emit stateChanged();
    if (vidlark::PowerService *power = m_context.power)
        power->releaseInhibitor();
    if (vidlark::DesktopShell *desktop = m_context.desktop)
        desktop->clearQueueProgress();
    // Closing the program ends the run too; then nothing more must happen.
    // A run the user stopped, at once or after its running files, is not
    // done: its after-done action does not follow.
    if (!aborted && !m_userStopped) {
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
    desktop->announceQueueEnd(run.converted(), run.warned(),
                              run.total() - run.converted() - run.warned());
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

#include "convert/convertscheduler.h"

#include <QTimer>
#include <algorithm>

#include "convert/convertcommand.h"
#include "convert/progressparser.h"
#include "record/clipend.h"
#include "record/rowpaths.h"
#include "record/timetext.h"

namespace vidlark {

ConvertScheduler::ConvertScheduler(JobList &rows, const EncoderTool &tool, QObject *parent)
    : QObject(parent), m_rows(rows), m_tool(tool)
{
}

// The jobs are children: their encoders are stopped as they go.
ConvertScheduler::~ConvertScheduler() = default;

void ConvertScheduler::setLimit(int conversions)
{
    m_limit = std::max(1, conversions);
}

bool ConvertScheduler::start()
{
    if (m_running)
        return false;
    // Rows added from now on wait for the next run.
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        if (NeedsConverting(m_rows.rowStatus(row)))
            m_waiting.append(row);
    }
    beginRun();
    return true;
}

void ConvertScheduler::enqueue(int row)
{
    if (m_waiting.contains(row) || runningOf(row) || m_finishing)
        return;
    m_waiting.append(row);
    if (m_running)
        scheduleNextRows();
    else
        beginRun();
}

void ConvertScheduler::beginRun()
{
    m_running = true;
    m_aborted = false;
    m_stopped = false;
    m_finishing = false;
    scheduleNextRows();
}

void ConvertScheduler::abort()
{
    if (!m_running || m_aborted)
        return;
    m_aborted = true;
    for (const Running &running : std::as_const(m_started)) {
        if (running.job)
            running.job->stop();
    }
    // With no encoder to wait for, the run ends at once, held or not.
    if (m_started.isEmpty())
        scheduleNextRows();
}

void ConvertScheduler::stop()
{
    if (!m_running || m_aborted)
        return;
    m_stopped = true;
    abort();
}

void ConvertScheduler::finishRunning()
{
    if (!m_running || m_aborted)
        return;
    m_finishing = true;
    m_waiting.clear();
    scheduleNextRows();
}

QList<int> ConvertScheduler::runningRows() const
{
    QList<int> rows;
    for (const Running &running : m_started)
        rows.append(running.row);
    return rows;
}

int ConvertScheduler::progressMax(int row) const
{
    const Running *running = runningOf(row);
    return running ? running->progressMax : 0;
}

void ConvertScheduler::holdNextRow()
{
    ++m_nextRowHolds;
}

void ConvertScheduler::releaseNextRow()
{
    if (m_nextRowHolds == 0)
        return;
    if (--m_nextRowHolds == 0 && m_running)
        scheduleNextRows();
}

void ConvertScheduler::scheduleNextRows()
{
    // One look at the waiting rows per turn of the event loop, however
    // many ends and releases asked for it.
    if (m_nextRowsScheduled)
        return;
    m_nextRowsScheduled = true;
    QTimer::singleShot(0, this, &ConvertScheduler::startNextRows);
}

void ConvertScheduler::startNextRows()
{
    m_nextRowsScheduled = false;
    if (!m_running)
        return;
    // A dialog that may still change the next rows keeps them waiting; an
    // abort ends the run at once all the same.
    if (m_nextRowHolds > 0 && !m_aborted)
        return;
    while (!m_aborted && m_started.size() < m_limit && !m_waiting.isEmpty()) {
        const int row = m_waiting.takeFirst();
        // A row converted meanwhile, or gone, is passed over.
        if (rowExists(row) && NeedsConverting(m_rows.rowStatus(row)))
            launchRow(row);
    }
    if (!m_started.isEmpty())
        return;
    const bool aborted = m_aborted;
    m_running = false;
    m_finishing = false;
    m_waiting.clear();
    emit queueFinished(aborted);
}

void ConvertScheduler::launchRow(int row)
{
    // Two rows converting at once never write the same name: the outputs
    // of the running rows are not on disk yet, but taken all the same.
    QSet<QString> pathsInUse;
    for (const Running &running : std::as_const(m_started))
        pathsInUse.insert(running.destination);
    const ConvertCommandResult built = BuildConvertCommand(m_tool, m_rows.record(row),
                                                           m_rows.wholeOutputPath(row), pathsInUse);
    if (!built.command || !storeUpdate(row, built.update)) {
        const QString reason =
            built.command ? QStringLiteral("the row is being converted") : built.error;
        noteRow(row, QStringLiteral("not converted: ") + reason);
        m_rows.setRowStatus(row, {RowState::Failed});
        emit rowFinished(row, false, reason, QString());
        return;
    }
    const TStartRecord &record = m_rows.record(row);
    // From here until its encoder has ended, no editor may change the row.
    m_rows.holdRow(row);
    auto *job = new EncoderJob(this);
    job->setStopGracePeriod(m_stopGraceMs);
    m_started.append({row, TimeTextToSeconds(record.ClipLength).value_or(0), built.destination, job});
    connect(job, &EncoderJob::started, this, [this, row] { onJobStarted(row); });
    connect(job, &EncoderJob::failedToStart, this,
            [this, row](const QString &reason) { onJobFailedToStart(row, reason); });
    connect(job, &EncoderJob::textArrived, this,
            [this, row](const QString &text) { emit encoderText(row, text); });
    connect(job, &EncoderJob::progress, this,
            [this, row](int seconds) { onJobProgress(row, seconds); });
    connect(job, &EncoderJob::finished, this,
            [this, row](bool ok, const QString &reason) { onJobFinished(row, ok, reason); });
    // A long log stays readable: each file's encoder text comes after its name.
    emit rowNote(row, QStringLiteral("\nConverting \"%1\" to \"%2\"\n")
                          .arg(record.SourceFile, built.destination));
    job->start(*built.command, built.destination);
}

bool ConvertScheduler::storeUpdate(int row, const RecordUpdate &update)
{
    if (!m_rows.changeRecord(row, [&update](TStartRecord &record) { update.applyTo(record); }))
        return false;
    if (update.renamed)
        m_rows.setDestinationName(row, FileNameOf(update.destination));
    if (m_rows.wholeOutputPath(row))
        m_rows.setWholeOutputPath(row, update.destination);
    return true;
}

void ConvertScheduler::onJobStarted(int row)
{
    const Running *running = runningOf(row);
    if (!running || !rowExists(row))
        return;
    m_rows.setRowStatus(row, Converting(0));
    emit rowStarted(row, running->progressMax);
}

void ConvertScheduler::onJobFailedToStart(int row, const QString &reason)
{
    // The row keeps its state and is tried again by the next run.
    releaseJob(row);
    noteRow(row, reason);
    if (rowExists(row))
        emit rowNotStarted(row, reason);
    scheduleNextRows();
}

void ConvertScheduler::onJobProgress(int row, int encodedSeconds)
{
    const Running *running = runningOf(row);
    if (!running || !rowExists(row))
        return;
    const int seconds = ShownProgressSeconds(m_rows.record(row), encodedSeconds);
    const std::optional<int> percent = ProgressPercent(seconds, running->progressMax);
    if (!percent)
        return;  // a clip of unknown length shows no percentage
    const RowStatus status = Converting(*percent);
    m_rows.setRowStatus(row, status);
    emit progressChanged(row, seconds, StatusText(status));
}

void ConvertScheduler::onJobFinished(int row, bool ok, const QString &reason)
{
    const Running *running = runningOf(row);
    const QString warning = ok && running && running->job ? running->job->warning() : QString();
    releaseJob(row);
    if (rowExists(row) && !ok && m_stopped) {
        m_rows.setRowStatus(row, {RowState::Stopped});
        noteRow(row, QStringLiteral("stopped; not converted"));
        emit rowStopped(row);
    } else if (rowExists(row)) {
        m_rows.setRowStatus(row, {ok ? RowState::Done : RowState::Failed});
        if (!ok)
            noteRow(row, reason);
        emit rowFinished(row, ok, ok ? QString() : reason, warning);
    }
    scheduleNextRows();
}

const ConvertScheduler::Running *ConvertScheduler::runningOf(int row) const
{
    const auto found = std::find_if(m_started.cbegin(), m_started.cend(),
                                    [row](const Running &running) { return running.row == row; });
    return found == m_started.cend() ? nullptr : &*found;
}

void ConvertScheduler::releaseJob(int row)
{
    m_rows.releaseRow(row);
    const auto found = std::find_if(m_started.begin(), m_started.end(),
                                    [row](const Running &running) { return running.row == row; });
    if (found == m_started.end())
        return;
    if (found->job) {
        found->job->disconnect(this);
        found->job->deleteLater();
    }
    m_started.erase(found);
}

bool ConvertScheduler::rowExists(int row) const
{
    // The window keeps rows from being removed during a run; should one go
    // all the same, its job's news has nowhere to go.
    return row >= 0 && row < m_rows.rowCount();
}

void ConvertScheduler::noteRow(int row, const QString &message)
{
    if (!rowExists(row))
        return;
    const QString name = FileNameOf(m_rows.record(row).SourceFile);
    emit rowNote(row, QStringLiteral("\n%1: %2\n").arg(name, message));
}

}  // namespace vidlark

#include "convert/convertqueue.h"

#include <QTimer>

#include "convert/convertcommand.h"
#include "convert/encoderjob.h"
#include "record/clipend.h"
#include "record/listcolumns.h"
#include "record/rowpaths.h"
#include "record/timetext.h"

namespace vidlark {

ConvertQueue::ConvertQueue(JobList &rows, const EncoderTool &tool, QObject *parent)
    : QObject(parent), m_rows(rows), m_tool(tool)
{
}

bool ConvertQueue::start()
{
    if (m_state != State::Idle)
        return false;
    // Rows added from now on wait for the next run.
    m_rowsInRun = m_rows.rowCount();
    m_nextRow = 0;
    m_aborted = false;
    m_stopped = false;
    m_state = State::StartingRow;
    scheduleNextRow();
    return true;
}

void ConvertQueue::abort()
{
    if (m_state == State::Idle || m_aborted)
        return;
    m_aborted = true;
    m_state = State::Aborting;
    if (m_job)
        m_job->stop();
    else if (m_nextRowWaiting)
        scheduleNextRow();
}

void ConvertQueue::stop()
{
    if (m_state == State::Idle || m_aborted)
        return;
    m_stopped = true;
    abort();
}

void ConvertQueue::scheduleNextRow()
{
    QTimer::singleShot(0, this, &ConvertQueue::startNextRow);
}

void ConvertQueue::holdNextRow()
{
    ++m_nextRowHolds;
}

void ConvertQueue::releaseNextRow()
{
    if (m_nextRowHolds == 0)
        return;
    if (--m_nextRowHolds == 0 && m_nextRowWaiting) {
        m_nextRowWaiting = false;
        scheduleNextRow();
    }
}

void ConvertQueue::startNextRow()
{
    // A dialog that may still change the next row keeps it waiting; an
    // abort ends the run at once all the same.
    if (m_nextRowHolds > 0 && !m_aborted) {
        m_nextRowWaiting = true;
        return;
    }
    m_nextRowWaiting = false;
    while (!m_aborted && m_nextRow < m_rowsInRun && m_nextRow < m_rows.rowCount()) {
        const int row = m_nextRow++;
        if (m_rows.status(row) == statusDone())
            continue;
        if (launchRow(row))
            return;
    }
    const bool aborted = m_aborted;
    m_state = State::Idle;
    m_row = -1;
    emit queueFinished(aborted);
}

bool ConvertQueue::launchRow(int row)
{
    const ConvertCommandResult built = BuildConvertCommand(m_tool, row, m_rows);
    if (!built.command) {
        logRowLine(row, QStringLiteral("not converted: ") + built.error);
        m_rows.setStatus(row, statusFailed());
        emit rowFinished(row, false, built.error);
        return false;
    }
    const TStartRecord &record = m_rows.record(row);
    // From here until its encoder has ended, no editor may change the row.
    m_rows.holdRow(row);
    m_row = row;
    m_progressMax = TimeTextToSeconds(record.ClipLength).value_or(0);
    m_state = State::StartingRow;
    m_job = new EncoderJob(this);
    m_job->setStopGracePeriod(m_stopGraceMs);
    connect(m_job, &EncoderJob::started, this, &ConvertQueue::onJobStarted);
    connect(m_job, &EncoderJob::failedToStart, this, &ConvertQueue::onJobFailedToStart);
    connect(m_job, &EncoderJob::textArrived, this, &ConvertQueue::encoderText);
    connect(m_job, &EncoderJob::progress, this, &ConvertQueue::onJobProgress);
    connect(m_job, &EncoderJob::finished, this, &ConvertQueue::onJobFinished);
    // A long log stays readable: each file's encoder text comes after its name.
    emit encoderText(QStringLiteral("\nConverting \"%1\" to \"%2\"\n")
                         .arg(record.SourceFile, record.DestinationFile));
    m_job->start(*built.command, record.DestinationFile);
    return true;
}

void ConvertQueue::onJobStarted()
{
    if (m_state == State::StartingRow)
        m_state = State::Converting;
    if (!rowExists(m_row))
        return;
    m_rows.setStatus(m_row, QStringLiteral("0%"));
    emit rowStarted(m_row, m_progressMax);
}

void ConvertQueue::onJobFailedToStart(const QString &reason)
{
    // The row keeps its Status and is tried again by the next run.
    logRowLine(m_row, reason);
    releaseJob();
    scheduleNextRow();
}

void ConvertQueue::onJobProgress(int encodedSeconds)
{
    if (!rowExists(m_row))
        return;
    const int seconds = ShownProgressSeconds(m_rows.record(m_row), encodedSeconds);
    const QString percent = ProgressPercentText(seconds, m_progressMax);
    if (percent.isEmpty())
        return;  // a clip of unknown length shows no percentage
    m_rows.setStatus(m_row, percent);
    emit progressChanged(seconds, percent);
}

void ConvertQueue::onJobFinished(bool ok, const QString &reason)
{
    const int row = m_row;
    releaseJob();
    if (rowExists(row) && !ok && m_stopped) {
        m_rows.setStatus(row, statusReady());
        logRowLine(row, QStringLiteral("stopped; not converted"));
    } else if (rowExists(row)) {
        m_rows.setStatus(row, ok ? statusDone() : statusFailed());
        if (!ok)
            logRowLine(row, reason);
        emit rowFinished(row, ok, ok ? QString() : reason);
    }
    scheduleNextRow();
}

void ConvertQueue::releaseJob()
{
    m_rows.releaseRow();
    if (m_job) {
        m_job->disconnect(this);
        m_job->deleteLater();
        m_job = nullptr;
    }
}

bool ConvertQueue::rowExists(int row) const
{
    // The window keeps rows from being removed during a run; should one go
    // all the same, its job's news has nowhere to go.
    return row >= 0 && row < m_rows.rowCount();
}

void ConvertQueue::logRowLine(int row, const QString &message)
{
    if (!rowExists(row))
        return;
    const QString name = FileNameOf(m_rows.record(row).SourceFile);
    emit encoderText(QStringLiteral("\n%1: %2\n").arg(name, message));
}

}  // namespace vidlark

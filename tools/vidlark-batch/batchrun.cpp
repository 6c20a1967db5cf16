/*
 * Turns a list of files into conversions and reports how they ended. start() sends the names
 * through a probe queue; an accepted file becomes a record, may wait for a second probe of an
 * output already there, and then enters m_rows and the scheduler. The scheduler's signals lead
 * back here, where a closing line is printed and finishWhenIdle() looks whether anything is left.
 * m_rows and m_follow share their row numbers and must grow together.
 */
#include "batchrun.h"

#include <unistd.h>

#include <QFileInfo>
#include <algorithm>
#include <numeric>

#include "clipselection.h"
#include "probe/probedrecord.h"
#include "record/pathlimits.h"
#include "record/rowpaths.h"
#include "record/timetext.h"
#include "terminaltext.h"

using namespace vidlark;

namespace {

// Reads the first eight characters, so "00:01:30.500" is taken as "00:01:30" and gives 90. Text
// that cannot be read counts as 0, which the live line shows without a percentage.
int SecondsOf(const QString &timeText)
{
    return TimeTextToSeconds(timeText.left(8)).value_or(0);
}

}  // namespace

// The scheduler is built on m_rows, so the class has to declare m_rows before it. Ends are
// connected queued, but rowStarted and progressChanged are not, so clocks and positions are up to
// date when an end is handled.
BatchRun::BatchRun(const BatchSettings &settings, const EncoderTool &tool,
                   const BatchConsole &console, QObject *parent)
    : QObject(parent),
      m_settings(settings),
      m_console(console),
      m_probes(tool),
      m_outputProbes(tool),
      m_scheduler(m_rows, tool),
      m_out(stdout),
      m_err(stderr),
      // The encoder's own text on the same terminal would tear it apart.
      m_liveLine(console.terminal && !settings.echoEncoderText)
{
    // A tool start per file would cost about as much as converting a short
    // clip: the batch's probes share a few tool runs.
    m_probes.setProbeSessions(true);
    m_scheduler.setLimit(settings.jobs);
    m_liveTimer.setInterval(1000);
    connect(&m_liveTimer, &QTimer::timeout, this, &BatchRun::showLiveLine);
    // Ctrl-C on a terminal reaches the encoders together with the batch,
    // so an encoder may report its end before the batch has read its own
    // stop signal (whose handler has run by then). Queued, every end is
    // judged after that signal: the file counts as stopped, not failed.
    connect(&m_probes, &ProbeQueue::accepted, this, &BatchRun::onAccepted, Qt::QueuedConnection);
    // After a stop signal the pending count still falls but no line is printed, so the summary
    // counts the file as not started.
    connect(
        &m_probes, &ProbeQueue::rejected, this,
        [this](const QString &path, const ProbeReport &report) {
            --m_probesPending;
            if (!m_interruptSignal)
                fileEnded(FileOutcome::Failed, path, report.rejection);
        },
        Qt::QueuedConnection);
    connect(
        &m_probes, &ProbeQueue::failedToStart, this,
        [this](const QString &path) {
            --m_probesPending;
            if (!m_interruptSignal)
                fileEnded(FileOutcome::Failed, path,
                          QStringLiteral("the encoder could not be started"));
        },
        Qt::QueuedConnection);
    // A rejected file does not check for the end of the batch itself. When all are rejected no row
    // ever ends, and this handler finishes the batch.
    connect(
        &m_probes, &ProbeQueue::drained, this,
        [this] {
            m_probesDrained = true;
            finishWhenIdle();
        },
        Qt::QueuedConnection);

    // What lies at an output name, for --skip-existing.
    connect(
        &m_outputProbes, &ProbeQueue::accepted, this,
        [this](const QString &path, const ProbeReport &report) { onOutputProbed(path, report); },
        Qt::QueuedConnection);
    connect(&m_outputProbes, &ProbeQueue::rejected, this, &BatchRun::onOutputProbed,
            Qt::QueuedConnection);
    connect(
        &m_outputProbes, &ProbeQueue::failedToStart, this,
        [this](const QString &path) {
            ProbeReport report;
            report.rejection = QStringLiteral("the encoder could not be started");
            onOutputProbed(path, report);
        },
        Qt::QueuedConnection);

    // convert() adds the m_follow entry before it enqueues the row, so at() finds it here. A valid
    // clock later tells that the row's encoder ran.
    connect(&m_scheduler, &ConvertScheduler::rowStarted, this,
            [this](int row) { m_follow.at(std::size_t(row)).clock.start(); });
    connect(&m_scheduler, &ConvertScheduler::progressChanged, this, [this](int row, int seconds) {
        m_follow.at(std::size_t(row)).convertedSeconds = seconds;
        showLiveLine();
    });
    if (m_settings.echoEncoderText)
        connect(&m_scheduler, &ConvertScheduler::encoderText, this,
                [this](int, const QString &text) {
                    m_err << text;
                    m_err.flush();
                });
    connect(&m_scheduler, &ConvertScheduler::rowFinished, this, &BatchRun::onRowFinished,
            Qt::QueuedConnection);
    connect(&m_scheduler, &ConvertScheduler::rowStopped, this, &BatchRun::onRowStopped,
            Qt::QueuedConnection);
    connect(&m_scheduler, &ConvertScheduler::rowNotStarted, this, &BatchRun::onRowNotStarted,
            Qt::QueuedConnection);
    // Queued as well, so that it comes after the ends of the run's rows.
    connect(&m_scheduler, &ConvertScheduler::queueFinished, this, &BatchRun::finishWhenIdle,
            Qt::QueuedConnection);
}

// finished() may be emitted before this returns, when no name needs a probe, so it has to be
// connected beforehand.
void BatchRun::start()
{
    m_batchClock.start();
    if (m_liveLine)
        m_liveTimer.start();
    const TStartRecord draft = NewRowRecord(m_settings.profile);
    for (const QString &file : m_settings.files) {
        if (m_settings.namesThatLostBytes.contains(file)) {
            fileEnded(FileOutcome::Failed, file,
                      LostBytesReason(file, m_settings.namesThatLostBytes.value(file)));
            continue;
        }
        const QFileInfo info(file);
        if (info.isDir()) {
            fileEnded(FileOutcome::Failed, info.absoluteFilePath(),
                      QStringLiteral("is a folder; folders are not searched"));
            continue;
        }
        ++m_probesPending;
        m_probes.enqueue(info.absoluteFilePath(), draft);
    }
    // If the arguments were three folders, for example, nothing was enqueued and no probe answer
    // will follow, so the end is checked from here.
    if (m_probesPending == 0) {
        m_probesDrained = true;
        finishWhenIdle();
    }
}

// The first signal decides the exit status; later ones return at once. The number doubles as the
// flag for stopping, so it must not be 0.
void BatchRun::interrupt(int signalNumber)
{
    if (m_interruptSignal || m_finished)
        return;
    // Set before stop(), because the handlers read it to tell a file that was cut short from one
    // that failed.
    m_interruptSignal = signalNumber;
    m_scheduler.stop();
    // Judged after the ends already on their way, whose lines come first.
    QMetaObject::invokeMethod(this, &BatchRun::finishWhenIdle, Qt::QueuedConnection);
}

void BatchRun::setWidth(int columns)
{
    m_console.width = columns;
    showLiveLine();
}

void BatchRun::onAccepted(const QString &path, const ProbeReport &report, const TStartRecord &draft)
{
    --m_probesPending;
    if (m_interruptSignal)
        return;
    TStartRecord record = RecordOfProbedFile(draft, path, report);
    const QString refusal = ApplyClipSelection(record, m_settings.startSeconds,
                                               m_settings.lengthSeconds, report.seconds);
    if (!refusal.isEmpty()) {
        fileEnded(FileOutcome::Failed, path, refusal);
        return;
    }
    record.Volume = m_settings.volume;
    record.MaxSizeBytes = m_settings.maxSizeBytes;
    if (m_settings.skipExisting) {
        const QString plain =
            PlainOutputPath(FileNameOf(path), record.OutputExt, m_settings.destination);
        const QFileInfo existing(plain);
        if (existing.isFile()) {
            // Skipped only once the probe has found it whole.
            m_outputsToCheck[plain].append(record);
            // Counted again, or the batch could finish while the output is still being probed.
            // Sources such as a/clip.avi and b/clip.avi can share one plain output; each then has
            // its own record in the list and its own probe.
            ++m_probesPending;
            m_outputProbes.enqueue(plain, record);
            return;
        }
        // isSymLink() is needed for a link whose target is gone, as exists() is false for it.
        if (existing.exists() || existing.isSymLink())
            notSkipped(plain, WhyNotAWholeOutput(false, ProbeReport(), 0));
    }
    convert(record);
}

void BatchRun::onOutputProbed(const QString &output, const ProbeReport &report)
{
    --m_probesPending;
    QList<TStartRecord> &waiting = m_outputsToCheck[output];
    // Copied out before the hash entry is removed, because `waiting` refers into the hash and is
    // invalid after remove().
    const TStartRecord record = waiting.takeFirst();
    if (waiting.isEmpty())
        m_outputsToCheck.remove(output);
    // The source probes may have drained by now, so the paths that start no conversion check for
    // the end themselves; after convert() the row's end does it.
    if (m_interruptSignal) {
        finishWhenIdle();
        return;
    }
    const QString why = WhyNotAWholeOutput(true, report, SecondsOf(record.ClipLength));
    if (why.isEmpty()) {
        fileEnded(FileOutcome::Skipped, record.SourceFile, output);
        finishWhenIdle();
        return;
    }
    notSkipped(output, why);
    convert(record);
}

// Goes to standard error, so that standard output keeps to one line per ended file for a script.
// It is a notice and not an end: no count in m_ended changes.
void BatchRun::notSkipped(const QString &output, const QString &why)
{
    clearLiveLine();
    const QString line =
        QStringLiteral("'%1' is not skipped: %2; the file is converted under a new name")
            .arg(output, why);
    m_err << "vidlark-batch: " << TerminalSafeOn(STDERR_FILENO, line) << '\n';
    m_err.flush();
    showLiveLine();
}

// Appends to m_rows and m_follow in step, then enqueues. That order must stay: rowStarted indexes
// m_follow, and at() throws for a row it does not hold.
void BatchRun::convert(TStartRecord record)
{
    // The record's field holds no more than the window's list needs; the
    // row keeps the whole path, and the batch writes any path the system
    // takes. A name taken on disk is never written over.
    const QString output =
        m_outputs.reserve(FileNameOf(record.SourceFile), record.OutputExt, m_settings.destination);
    record.DestinationFile = output;
    ++m_probed;
    m_probedMediaSeconds += SecondsOf(record.ClipLength);
    const int row = m_rows.append(record, FileNameOf(output), output);
    m_follow.emplace_back();
    m_scheduler.enqueue(row);
}

// A finished clip counts with its full length, as the last progress report may fall short of it; a
// failed one counts with what was reported. A 90-second clip that failed after 30 adds 30.
void BatchRun::onRowFinished(int row, bool ok, const QString &reason, const QString &warning)
{
    const RowFollow &follow = m_follow.at(std::size_t(row));
    m_mediaSecondsDone += ok ? clipSecondsOf(row) : follow.convertedSeconds;
    // Only a row whose encoder ran can have been cut short by the signal;
    // one whose command could not be built failed before it.
    if (ok)
        rowEnded(row, FileOutcome::Done, m_rows.wholeOutputPath(row).value_or(QString()), warning);
    else if (m_interruptSignal && follow.clock.isValid())
        rowEnded(row, FileOutcome::Stopped, QString());
    else
        rowEnded(row, FileOutcome::Failed, reason);
}

void BatchRun::onRowStopped(int row)
{
    m_mediaSecondsDone += m_follow.at(std::size_t(row)).convertedSeconds;
    rowEnded(row, FileOutcome::Stopped, QString());
}

void BatchRun::onRowNotStarted(int row, const QString &reason)
{
    rowEnded(row, m_interruptSignal ? FileOutcome::Stopped : FileOutcome::Failed,
             m_interruptSignal ? QString() : reason);
}

// The row is marked first: fileEnded() redraws the live line, whose estimate leaves out ended
// rows, and finishWhenIdle() waits for the mark on all of them.
void BatchRun::rowEnded(int row, FileOutcome outcome, const QString &detail, const QString &warning)
{
    m_follow.at(std::size_t(row)).ended = true;
    fileEnded(outcome, m_rows.record(row).SourceFile, detail, warning);
    finishWhenIdle();
}

// Closing lines are printed and counted here, also for files that never became a row.
void BatchRun::fileEnded(FileOutcome outcome, const QString &source, const QString &detail,
                         const QString &warning)
{
    clearLiveLine();
    m_out << ClosingLine(m_console.terminal, outcome, source, detail, warning) << '\n';
    m_out.flush();
    // The enumerators serve as indexes 0 to 3, so a further FileOutcome needs a larger m_ended.
    // Counted before the redraw, which shows the number of files ended.
    ++m_ended[int(outcome)];
    showLiveLine();
}

int BatchRun::endedAs(FileOutcome outcome) const
{
    return m_ended[int(outcome)];
}

int BatchRun::clipSecondsOf(int row) const
{
    return SecondsOf(m_rows.record(row).ClipLength);
}

// Called after events that may be the last; m_finished lets finished() go out once. A running
// scheduler holds the end back even after a stop signal.
void BatchRun::finishWhenIdle()
{
    if (m_finished || m_scheduler.isRunning())
        return;
    // After a stop signal the rows still waiting are simply not started.
    if (!m_interruptSignal && !(m_probesDrained && m_probesPending == 0 && allRowsEnded()))
        return;
    m_finished = true;
    m_liveTimer.stop();
    clearLiveLine();
    const int total = m_settings.files.size();
    const int done = endedAs(FileOutcome::Done);
    const int failed = endedAs(FileOutcome::Failed);
    const int skipped = endedAs(FileOutcome::Skipped);
    const QString skippedText =
        skipped > 0 ? QStringLiteral(", %1 skipped").arg(skipped) : QString();
    // With 10 files of which 4 were converted, 1 failed, 2 stopped and 1 skipped, 2 are not
    // started. Signal 2 gives exit status 130.
    if (m_interruptSignal) {
        const int stopped = endedAs(FileOutcome::Stopped);
        m_err << QStringLiteral(
                     "vidlark-batch: stopped by signal %1; %2 converted, %3 failed, "
                     "%4 stopped%5, %6 not started")
                     .arg(m_interruptSignal)
                     .arg(done)
                     .arg(failed)
                     .arg(stopped)
                     .arg(skippedText)
                     .arg(total - filesEnded())
              << '\n';
        m_err.flush();
        emit finished(128 + m_interruptSignal);
        return;
    }
    if (m_console.terminal) {
        m_out << QStringLiteral("%1 of %2 converted, %3 failed").arg(done).arg(total).arg(failed)
              << skippedText << '\n';
        m_out.flush();
    }
    // Five files with 3 converted and 2 skipped give 0. The sum is tested too, so a file that
    // ended in another way also gives 1.
    emit finished(failed == 0 && done + skipped == total ? 0 : 1);
}

// True for an empty list too, which lets a batch finish in which no file was accepted.
bool BatchRun::allRowsEnded() const
{
    return std::all_of(m_follow.cbegin(), m_follow.cend(),
                       [](const RowFollow &follow) { return follow.ended; });
}

int BatchRun::filesEnded() const
{
    return std::accumulate(std::begin(m_ended), std::end(m_ended), 0);
}

// A running clip of 100 seconds at 40 leaves 60, a waiting one of 50 leaves 50, and two pending
// probes at the average of 75 add 150: 260 in all.
double BatchRun::mediaSecondsLeft() const
{
    const QList<int> running = m_scheduler.runningRows();
    double left = 0;
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        const RowFollow &follow = m_follow.at(std::size_t(row));
        if (follow.ended)
            continue;
        const int converted = running.contains(row) ? follow.convertedSeconds : 0;
        // Clip lengths are cut to whole seconds, so progress may pass them; a negative rest would
        // shorten the other files' time.
        left += std::max(0, clipSecondsOf(row) - converted);
    }
    // Files not probed yet are taken to be as long as those probed so far.
    if (m_probed > 0)
        left += m_probesPending * m_probedMediaSeconds / m_probed;
    return left;
}

void BatchRun::showLiveLine()
{
    const QList<int> rows = m_scheduler.runningRows();
    // Once stopping, the files' progress is no longer news.
    if (!m_liveLine || rows.isEmpty() || m_finished || m_interruptSignal)
        return;
    QList<FileProgress> running;
    double converted = m_mediaSecondsDone;
    for (const int row : rows) {
        const RowFollow &follow = m_follow.at(std::size_t(row));
        // A clock that was never started has no defined elapsed time; 0 makes SpeedOf() give none.
        const qint64 elapsed = follow.clock.isValid() ? follow.clock.elapsed() : 0;
        running.append({FileNameOf(m_rows.record(row).SourceFile), follow.convertedSeconds,
                        clipSecondsOf(row), elapsed});
        converted += follow.convertedSeconds;
    }
    // The rate is taken over the batch's whole wall time: 120 seconds converted in 40 give 3 per
    // second, so 260 left take 87.
    const auto batchLeft = BatchSecondsLeft(mediaSecondsLeft(), converted, m_batchClock.elapsed());
    // One column stays free, so that a full line does not push the cursor onto the next row. The
    // erase at the end removes what a longer earlier line left behind.
    m_out << '\r'
          << LiveLine(running, filesEnded(), m_settings.files.size(), batchLeft,
                      m_console.width - 1)
          << "\033[K";
    m_out.flush();
    m_liveLineShown = true;
}

// Does nothing unless a live line was drawn, so output to a script gets no control sequences from
// here.
void BatchRun::clearLiveLine()
{
    if (!m_liveLineShown)
        return;
    m_out << "\r\033[K";
    m_liveLineShown = false;
}

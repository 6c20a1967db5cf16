/*
 * Drives a batch through signals on the event loop. start() settles the files that need no probe
 * and queues the others; an accepted file gets an output path and waits in m_waiting until
 * launch() gives it an encoder, and onConversionEnded() frees that place for the next. Each file
 * that ends passes through fileEnded(), which prints its line and counts it in m_ended.
 * finishWhenIdle() is called wherever the work may have run out and emits finished() once. Connect
 * to finished() before calling start(), which can emit it directly.
 */
#include "batchrun.h"

#include <QFileInfo>
#include <numeric>

#include "clipselection.h"
#include "convert/convertcommand.h"
#include "probe/probedrecord.h"
#include "record/clipend.h"
#include "record/pathlimits.h"
#include "record/rowpaths.h"
#include "record/timetext.h"

using namespace vidlark;

namespace {

// Only the first eight characters are read, enough for hh:mm:ss, so a fraction behind them is
// dropped. Text that cannot be read counts as 0, which the live line treats as an unknown length.
int SecondsOf(const QString &timeText)
{
    return TimeTextToSeconds(timeText.left(8)).value_or(0);
}

}  // namespace

BatchRun::BatchRun(const BatchSettings &settings, const EncoderTool &tool,
                   const BatchConsole &console, QObject *parent)
    : QObject(parent),
      m_settings(settings),
      m_tool(tool),
      m_console(console),
      m_probes(tool),
      m_out(stdout),
      m_err(stderr),
      // The encoder's own text on the same terminal would tear it apart.
      m_liveLine(console.terminal && !settings.echoEncoderText)
{
    // A tool start per file would cost about as much as converting a short
    // clip: the batch's probes share a few tool runs.
    m_probes.setProbeSessions(true);
    // Redrawing each second keeps speeds and times left moving even while no encoder reports
    // progress.
    m_liveTimer.setInterval(1000);
    connect(&m_liveTimer, &QTimer::timeout, this, &BatchRun::showLiveLine);
    // Ctrl-C on a terminal reaches the encoders together with the batch,
    // so an encoder may report its end before the batch has read its own
    // stop signal (whose handler has run by then). Queued, every end is
    // judged after that signal: the file counts as stopped, not failed.
    connect(&m_probes, &ProbeQueue::accepted, this, &BatchRun::onAccepted, Qt::QueuedConnection);
    // After an interrupt the file is neither printed nor counted, so the final summary has it
    // among those not started. The pending count goes down in either case.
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
    // Queued calls to one object arrive in the order they were emitted, so an acceptance emitted
    // before this signal has already put its file in m_waiting when the flag is set. A direct
    // connection could end the batch with that file still on its way.
    connect(
        &m_probes, &ProbeQueue::drained, this,
        [this] {
            m_probesDrained = true;
            finishWhenIdle();
        },
        Qt::QueuedConnection);
}

BatchRun::~BatchRun()
{
    // The jobs are children of this object and stop their encoders as they go.
    qDeleteAll(m_running);
}

void BatchRun::start()
{
    m_batchClock.start();
    if (m_liveLine)
        m_liveTimer.start();
    // The profile is read once, and every probe starts from the same draft.
    const TStartRecord draft = BatchDraftRecord(m_settings);
    for (const QString &file : m_settings.files) {
        // This test comes before any look at the disk, because such a name may belong to a
        // different file than the one meant.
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
        // Checked before probing, so a skipped file costs no tool run. Conversions start only from
        // queued calls, after this loop, so an output of this same batch is not mistaken for one
        // that was there already.
        if (m_settings.skipExisting) {
            const QString output =
                PlainOutputPath(info.fileName(), draft.OutputExt, m_settings.destination);
            const QFileInfo existing(output);
            // exists() follows links and is false for one whose target is gone; isSymLink() makes
            // such a link count as an existing output too.
            if (existing.exists() || existing.isSymLink()) {
                fileEnded(FileOutcome::Skipped, info.absoluteFilePath(), output);
                continue;
            }
        }
        ++m_probesPending;
        m_probes.enqueue(info.absoluteFilePath(), draft);
    }
    // Nothing was handed to the probe queue, so the batch does not wait for its drained signal and
    // finishes within this call.
    if (m_probesPending == 0) {
        m_probesDrained = true;
        finishWhenIdle();
    }
}

// Zero means no signal, so only the first one is taken and its number decides the exit status.
// Probes still under way are not waited for.
void BatchRun::interrupt(int signalNumber)
{
    if (m_interruptSignal || m_finished)
        return;
    // Set before the jobs are stopped, because onConversionEnded() reads it to tell a stopped file
    // from a failed one.
    m_interruptSignal = signalNumber;
    m_waiting.clear();
    // The jobs' end signals are queued, so m_running does not change under this loop; each
    // conversion leaves the list later.
    for (Conversion *conversion : std::as_const(m_running))
        conversion->job->stop();
    finishWhenIdle();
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
    // A start or length that does not suit this file fails it alone. That is settled before an
    // output name is reserved, so a refused file takes none.
    const QString refusal =
        ApplyClipSelection(record, m_settings.startSeconds, m_settings.lengthSeconds);
    if (!refusal.isEmpty()) {
        fileEnded(FileOutcome::Failed, path, refusal);
        return;
    }
    record.Volume = m_settings.volume;
    const QString output =
        m_outputs.reserve(FileNameOf(path), record.OutputExt, m_settings.destination);
    record.DestinationFile = output;
    ++m_probed;
    // Taken after the clip selection. The average over the accepted files stands in for the files
    // not probed yet.
    m_probedMediaSeconds += SecondsOf(record.ClipLength);
    m_waiting.append({record, output});
    startWaitingFiles();
}

// Called after each acceptance and each end. A launch() that fails adds nothing to m_running, so
// the loop goes on: with two jobs, one running and A, B, C waiting, a failing A lets B start at
// once and leaves C waiting.
void BatchRun::startWaitingFiles()
{
    while (!m_interruptSignal && m_running.size() < m_settings.jobs && !m_waiting.isEmpty())
        launch(m_waiting.takeFirst());
}

void BatchRun::launch(const ProbedFile &file)
{
    const TStartRecord &record = file.record;
    // Owned through m_running from the append below until onConversionEnded() deletes it; the
    // lambdas hold the bare pointer meanwhile.
    auto *conversion = new Conversion;
    conversion->row.append(record, FileNameOf(file.output));
    const ConvertCommandResult built = BuildConvertCommand(m_tool, 0, conversion->row, file.output);
    if (!built.command) {
        delete conversion;
        fileEnded(FileOutcome::Failed, record.SourceFile, built.error);
        return;
    }
    conversion->output = built.destination;
    conversion->totalSeconds = SecondsOf(record.ClipLength);
    conversion->job = new EncoderJob(this);
    EncoderJob *job = conversion->job;
    // The clock starts with the encoder, not with this call, so start-up time does not lower the
    // shown speed.
    connect(job, &EncoderJob::started, this, [conversion] { conversion->clock.start(); });
    connect(job, &EncoderJob::progress, this, [this, conversion](int seconds) {
        conversion->convertedSeconds = ShownProgressSeconds(conversion->row.record(0), seconds);
        showLiveLine();
    });
    if (m_settings.echoEncoderText)
        connect(job, &EncoderJob::textArrived, this, [this](const QString &text) {
            m_err << text;
            m_err.flush();
        });
    // Queued, so even an end emitted inside start() is handled after launch() has returned, and
    // the conversion is not deleted while still in use here.
    connect(
        job, &EncoderJob::failedToStart, this,
        [this, conversion](const QString &reason) { onConversionEnded(conversion, false, reason); },
        Qt::QueuedConnection);
    connect(
        job, &EncoderJob::finished, this,
        [this, conversion](bool ok, const QString &reason) {
            onConversionEnded(conversion, ok, reason);
        },
        Qt::QueuedConnection);
    m_running.append(conversion);
    job->start(*built.command, conversion->output);
}

void BatchRun::onConversionEnded(Conversion *conversion, bool ok, const QString &reason)
{
    // Removed before its seconds are added to the finished ones; otherwise the redraw in
    // fileEnded() would count them twice.
    m_running.removeOne(conversion);
    // A success counts in full even if its last progress report fell short: 118 of 120 seconds
    // adds 120. A failure at 40 seconds adds 40.
    m_mediaSecondsDone += ok ? conversion->totalSeconds : conversion->convertedSeconds;
    const TStartRecord &record = conversion->row.record(0);
    // Success is tested first, so a file that completed despite the signal still counts as done.
    if (ok)
        fileEnded(FileOutcome::Done, record.SourceFile, conversion->output,
                  conversion->job->warning());
    else if (m_interruptSignal)
        fileEnded(FileOutcome::Stopped, record.SourceFile, QString());
    else
        fileEnded(FileOutcome::Failed, record.SourceFile, reason);
    // The job outlives the conversion until the event loop deletes it, so its connections, which
    // point to the conversion, are cut first. `record` refers into the conversion as well and must
    // not be used after the delete.
    conversion->job->disconnect(this);
    conversion->job->deleteLater();
    delete conversion;
    startWaitingFiles();
    finishWhenIdle();
}

void BatchRun::fileEnded(FileOutcome outcome, const QString &source, const QString &detail,
                         const QString &warning)
{
    // The live line is wiped first so that the closing line takes its place, then drawn again
    // below it.
    clearLiveLine();
    m_out << ClosingLine(m_console.terminal, outcome, source, detail, warning) << '\n';
    m_out.flush();
    // Counted before the redraw, so the live line includes this file. The enum value is the index:
    // a new FileOutcome needs another slot in m_ended.
    ++m_ended[int(outcome)];
    showLiveLine();
}

int BatchRun::endedAs(FileOutcome outcome) const
{
    return m_ended[int(outcome)];
}

void BatchRun::finishWhenIdle()
{
    if (m_finished || !m_running.isEmpty())
        return;
    // An interrupted batch needs only its encoders to have ended; otherwise the probes must be
    // through and no file may be waiting.
    if (!m_interruptSignal && !(m_probesDrained && m_waiting.isEmpty()))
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
    if (m_interruptSignal) {
        const int stopped = endedAs(FileOutcome::Stopped);
        // Written to standard error, so a script reading standard output sees closing lines only.
        // Files not started are the remainder: of 10 files with 4 converted, 1 failed and 2
        // stopped, 3 are left.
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
        // An interrupt signal numbered 2 gives 130, the usual shell convention.
        emit finished(128 + m_interruptSignal);
        return;
    }
    if (m_console.terminal) {
        m_out << QStringLiteral("%1 of %2 converted, %3 failed").arg(done).arg(total).arg(failed)
              << skippedText << '\n';
        m_out.flush();
    }
    // Skipped files count as success: 3 converted and 2 skipped out of 5 give 0.
    emit finished(failed == 0 && done + skipped == total ? 0 : 1);
}

int BatchRun::filesEnded() const
{
    return std::accumulate(std::begin(m_ended), std::end(m_ended), 0);
}

// Adds up waiting files, the rest of the running ones and an estimate for those not probed. With 4
// files probed at 1000 seconds in all and 3 pending, the estimate is 3 times 250, or 750. Before
// the first acceptance, pending files add nothing.
double BatchRun::mediaSecondsLeft() const
{
    double left = 0;
    for (const ProbedFile &file : m_waiting)
        left += SecondsOf(file.record.ClipLength);
    for (const Conversion *conversion : m_running)
        left += std::max(0, conversion->totalSeconds - conversion->convertedSeconds);
    // Files not probed yet are taken to be as long as those probed so far.
    if (m_probed > 0)
        left += m_probesPending * m_probedMediaSeconds / m_probed;
    return left;
}

void BatchRun::showLiveLine()
{
    // Once stopping, the files' progress is no longer news.
    if (!m_liveLine || m_running.isEmpty() || m_finished || m_interruptSignal)
        return;
    QList<FileProgress> running;
    double converted = m_mediaSecondsDone;
    for (const Conversion *conversion : std::as_const(m_running)) {
        // A job whose encoder has not reported its start has no valid clock; zero makes its speed
        // unknown.
        const qint64 elapsed = conversion->clock.isValid() ? conversion->clock.elapsed() : 0;
        running.append({FileNameOf(conversion->row.row(0).record.SourceFile),
                        conversion->convertedSeconds, conversion->totalSeconds, elapsed});
        converted += conversion->convertedSeconds;
    }
    const auto batchLeft = BatchSecondsLeft(mediaSecondsLeft(), converted, m_batchClock.elapsed());
    // The new text overwrites the old from the line's start, and the escape sequence erases what a
    // longer old line leaves behind. One column is kept free so the cursor does not reach the edge
    // and wrap.
    m_out << '\r'
          << LiveLine(running, filesEnded(), m_settings.files.size(), batchLeft,
                      m_console.width - 1)
          << "\033[K";
    m_out.flush();
    m_liveLineShown = true;
}

void BatchRun::clearLiveLine()
{
    if (!m_liveLineShown)
        return;
    // Not flushed here; in fileEnded() the wipe goes out together with the closing line.
    m_out << "\r\033[K";
    m_liveLineShown = false;
}

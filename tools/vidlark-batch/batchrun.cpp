#include "batchrun.h"

#include <QFileInfo>

#include "batchprogress.h"
#include "clipselection.h"
#include "convert/convertcommand.h"
#include "probe/probedrecord.h"
#include "record/clipend.h"
#include "record/rowpaths.h"
#include "record/timetext.h"

using namespace vidlark;

namespace {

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
    m_liveTimer.setInterval(1000);
    connect(&m_liveTimer, &QTimer::timeout, this, &BatchRun::showLiveLine);
    connect(&m_probes, &ProbeQueue::accepted, this, &BatchRun::onAccepted);
    connect(&m_probes, &ProbeQueue::rejected, this,
            [this](const QString &path, const ProbeReport &report) {
                --m_probesPending;
                if (!m_interruptSignal)
                    fileEnded(false, path, report.rejection);
            });
    connect(&m_probes, &ProbeQueue::failedToStart, this, [this](const QString &path) {
        --m_probesPending;
        if (!m_interruptSignal)
            fileEnded(false, path, QStringLiteral("the encoder could not be started"));
    });
    connect(&m_probes, &ProbeQueue::drained, this, [this] {
        m_probesDrained = true;
        finishWhenIdle();
    });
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
    const TStartRecord draft = BatchDraftRecord(m_settings);
    for (const QString &file : m_settings.files) {
        const QFileInfo info(file);
        if (info.isDir()) {
            fileEnded(false, info.absoluteFilePath(),
                      QStringLiteral("is a folder; folders are not searched"));
            continue;
        }
        ++m_probesPending;
        m_probes.enqueue(info.absoluteFilePath(), draft);
    }
    if (m_probesPending == 0) {
        m_probesDrained = true;
        finishWhenIdle();
    }
}

void BatchRun::interrupt(int signalNumber)
{
    if (m_interruptSignal || m_finished)
        return;
    m_interruptSignal = signalNumber;
    m_waiting.clear();
    for (Conversion *conversion : std::as_const(m_running))
        conversion->job->stop();
    finishWhenIdle();
}

void BatchRun::onAccepted(const QString &path, const ProbeReport &report, const TStartRecord &draft)
{
    --m_probesPending;
    if (m_interruptSignal)
        return;
    TStartRecord record = RecordOfProbedFile(draft, path, report);
    const QString refusal =
        ApplyClipSelection(record, m_settings.startSeconds, m_settings.lengthSeconds);
    if (!refusal.isEmpty()) {
        fileEnded(false, path, refusal);
        return;
    }
    record.Volume = m_settings.volume;
    record.DestinationFile =
        m_outputs.reserve(FileNameOf(path), record.OutputExt, m_settings.destination);
    ++m_probed;
    m_probedMediaSeconds += SecondsOf(record.ClipLength);
    m_waiting.append(record);
    startWaitingFiles();
}

void BatchRun::startWaitingFiles()
{
    while (!m_interruptSignal && m_running.size() < m_settings.jobs && !m_waiting.isEmpty())
        launch(m_waiting.takeFirst());
}

void BatchRun::launch(const TStartRecord &record)
{
    auto *conversion = new Conversion;
    conversion->row.append(record, FileNameOf(record.DestinationFile));
    const ConvertCommandResult built = BuildConvertCommand(m_tool, 0, conversion->row);
    if (!built.command) {
        delete conversion;
        fileEnded(false, record.SourceFile, built.error);
        return;
    }
    conversion->totalSeconds = SecondsOf(record.ClipLength);
    conversion->job = new EncoderJob(this);
    EncoderJob *job = conversion->job;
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
    connect(job, &EncoderJob::failedToStart, this, [this, conversion](const QString &reason) {
        onConversionEnded(conversion, false, reason);
    });
    connect(job, &EncoderJob::finished, this, [this, conversion](bool ok, const QString &reason) {
        onConversionEnded(conversion, ok, reason);
    });
    m_running.append(conversion);
    job->start(*built.command, conversion->row.record(0).DestinationFile);
}

void BatchRun::onConversionEnded(Conversion *conversion, bool ok, const QString &reason)
{
    m_running.removeOne(conversion);
    m_mediaSecondsDone += ok ? conversion->totalSeconds : conversion->convertedSeconds;
    const TStartRecord &record = conversion->row.record(0);
    fileEnded(ok, record.SourceFile, ok ? record.DestinationFile.str() : reason,
              conversion->job->warning());
    conversion->job->disconnect(this);
    conversion->job->deleteLater();
    delete conversion;
    startWaitingFiles();
    finishWhenIdle();
}

void BatchRun::fileEnded(bool ok, const QString &source, const QString &outcome,
                         const QString &warning)
{
    clearLiveLine();
    m_out << ClosingLine(m_console.terminal, ok, source, outcome, warning) << '\n';
    m_out.flush();
    ++(ok ? m_done : m_failed);
    showLiveLine();
}

void BatchRun::finishWhenIdle()
{
    if (m_finished || !m_running.isEmpty())
        return;
    if (!m_interruptSignal && !(m_probesDrained && m_waiting.isEmpty()))
        return;
    m_finished = true;
    m_liveTimer.stop();
    clearLiveLine();
    const int total = m_settings.files.size();
    if (m_interruptSignal) {
        m_err << QStringLiteral(
                     "vidlark-batch: stopped by signal %1; %2 converted, %3 failed, "
                     "%4 not converted")
                     .arg(m_interruptSignal)
                     .arg(m_done)
                     .arg(m_failed)
                     .arg(total - m_done - m_failed)
              << '\n';
        m_err.flush();
        emit finished(128 + m_interruptSignal);
        return;
    }
    if (m_console.terminal) {
        m_out
            << QStringLiteral("%1 of %2 converted, %3 failed").arg(m_done).arg(total).arg(m_failed)
            << '\n';
        m_out.flush();
    }
    emit finished(m_failed == 0 && m_done == total ? 0 : 1);
}

double BatchRun::mediaSecondsLeft() const
{
    double left = 0;
    for (const TStartRecord &record : m_waiting)
        left += SecondsOf(record.ClipLength);
    for (const Conversion *conversion : m_running)
        left += std::max(0, conversion->totalSeconds - conversion->convertedSeconds);
    // Files not probed yet are taken to be as long as those probed so far.
    if (m_probed > 0)
        left += m_probesPending * m_probedMediaSeconds / m_probed;
    return left;
}

void BatchRun::showLiveLine()
{
    if (!m_liveLine || m_running.isEmpty() || m_finished)
        return;
    QList<FileProgress> running;
    double converted = m_mediaSecondsDone;
    for (const Conversion *conversion : std::as_const(m_running)) {
        const qint64 elapsed = conversion->clock.isValid() ? conversion->clock.elapsed() : 0;
        running.append({FileNameOf(conversion->row.row(0).record.SourceFile),
                        conversion->convertedSeconds, conversion->totalSeconds, elapsed});
        converted += conversion->convertedSeconds;
    }
    const auto batchLeft = BatchSecondsLeft(mediaSecondsLeft(), converted, m_batchClock.elapsed());
    m_out << '\r'
          << LiveLine(running, m_done + m_failed, m_settings.files.size(), batchLeft,
                      m_console.width - 1)
          << "\033[K";
    m_out.flush();
    m_liveLineShown = true;
}

void BatchRun::clearLiveLine()
{
    if (!m_liveLineShown)
        return;
    m_out << "\r\033[K";
    m_liveLineShown = false;
}

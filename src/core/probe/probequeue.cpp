/*
 * Probes queued files a few at a time and tells the outcomes in the order the files were added.
 * enqueue() fills m_waiting; startProbes() moves files to m_probes and starts a run or uses a
 * session for each; finish() or endOverdue() marks a probe done; deliver() tells one outcome per
 * pass, from the front. Once both lists are empty, the sessions end and drained() is emitted.
 * Starting and delivering go through the event loop, so the queue needs one running.
 */
#include "probe/probequeue.h"

#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "probe/encodercommands.h"
#include "record/pathlimits.h"

namespace vidlark {

namespace {

ProbeReport refusal(const QString &why)
{
    ProbeReport report;
    report.rejection = why;
    return report;
}

// Something that is there but is no regular file (a FIFO, a device, a
// folder): reading it could wait for ever. A missing file is left to the
// tool, whose report says so.
bool isOtherThanRegularFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile();
}

}  // namespace

// One file from its start until its outcome is told. The signal handlers hold it by reference, so
// it lives behind a unique_ptr, whose target stays put while m_probes changes.
struct ProbeQueue::Probe {
    Pending file;
    ProbeRun *run = nullptr;  // owned by the queue as its child
    ProbeSession *session = nullptr;  // the session answering it, if any
    QTimer overdue;
    bool done = false;
    bool startFailed = false;
    QString report;
    std::optional<ProbeReport> verdict;  // set when the queue decided without a report
};

int DefaultParallelProbes()
{
    // Eight threads give 2; a single one gives 1.
    return std::clamp(QThread::idealThreadCount(), 1, 2);
}

ProbeQueue::ProbeQueue(const EncoderTool &tool, QObject *parent)
    : QObject(parent),
      m_tool(tool),
      m_parallel(DefaultParallelProbes()),
      m_timeLimitMs(kProbeTimeLimitMs)
{
}

ProbeQueue::~ProbeQueue() = default;

ProbeSession *ProbeQueue::idleSession()
{
    for (ProbeSession *session : std::as_const(m_probeSessions))
        if (!session->isBusy())
            return session;
    m_probeSessions.append(new ProbeSession(m_tool, this));
    return m_probeSessions.last();
}

void ProbeQueue::endSessions()
{
    // A session ends its run as it goes.
    for (ProbeSession *session : std::as_const(m_probeSessions))
        session->deleteLater();
    m_probeSessions.clear();
}

void ProbeQueue::enqueue(const QString &path, const TStartRecord &draft)
{
    // m_busy notes that a drained() is owed; deliver() clears it, so a batch gets the signal once.
    m_waiting.append({path, draft});
    m_busy = true;
    // Through the event loop: a caller of enqueue() expects no signal
    // before it has returned.
    QTimer::singleShot(0, this, &ProbeQueue::startProbes);
}

int ProbeQueue::running() const
{
    // Done probes that still wait for delivery take no slot, so a slow file at the front does not
    // keep later ones from starting.
    return static_cast<int>(std::count_if(m_probes.cbegin(), m_probes.cend(),
                                          [](const auto &probe) { return !probe->done; }));
}

void ProbeQueue::startProbes()
{
    while (!m_waiting.isEmpty() && running() < m_parallel) {
        m_probes.push_back(std::make_unique<Probe>());
        Probe &probe = *m_probes.back();
        probe.file = m_waiting.takeFirst();
        start(probe);
    }
    // Needed even when nothing was started: this is how finished probes and an emptied queue get
    // noticed.
    scheduleDelivery();
}

void ProbeQueue::start(Probe &probe)
{
    // Files refused here have no timer or run yet, so they are marked done directly and do not
    // pass through finish().
    if (LostBytesOnTheWay(probe.file.path)) {
        probe.verdict = refusal(LostBytesReason(probe.file.path));
        probe.done = true;
        return;
    }
    if (isOtherThanRegularFile(probe.file.path)) {
        probe.verdict = refusal(QStringLiteral("it is not a regular file"));
        probe.done = true;
        return;
    }
    probe.overdue.setSingleShot(true);
    connect(&probe.overdue, &QTimer::timeout, this, [this, &probe] { endOverdue(probe); });
    probe.overdue.start(m_timeLimitMs);
    if (m_sessions) {
        startInSession(probe);
        return;
    }
    probe.run = new ProbeRun(this);
    connect(probe.run, &ProbeRun::finished, this, [this, &probe](const QString &report) {
        probe.report = report;
        finish(probe);
    });
    connect(probe.run, &ProbeRun::failedToStart, this, [this, &probe] {
        probe.startFailed = true;
        finish(probe);
    });
    // Started after the connections are made, so an outcome reported at once is not missed.
    probe.run->start(BuildProbeCommand(m_tool, probe.file.path));
}

void ProbeQueue::startInSession(Probe &probe)
{
    probe.session = idleSession();
    connect(probe.session, &ProbeSession::answered, this, [this, &probe](const QString &report) {
        probe.report = report;
        finish(probe);
    });
    connect(probe.session, &ProbeSession::failedToStart, this, [this, &probe] {
        probe.startFailed = true;
        finish(probe);
    });
    probe.session->probe(probe.file.path);
}

void ProbeQueue::finish(Probe &probe)
{
    // Stopped first, so that endOverdue() cannot run for a probe that has its outcome.
    probe.overdue.stop();
    probe.done = true;
    if (probe.session) {
        // The session goes on to other files; without this, its next answer would also be written
        // into this probe.
        probe.session->disconnect(this);
        probe.session = nullptr;
    } else {
        probe.run->disconnect(this);
        // Deleted later because this code runs inside a signal of the run itself.
        probe.run->deleteLater();
        probe.run = nullptr;
    }
    startProbes();
}

void ProbeQueue::endOverdue(Probe &probe)
{
    // The run is ended in steps and goes once it has; its file is refused now.
    if (probe.session) {
        // Off the list, so idleSession() cannot give it to the next file.
        m_probeSessions.removeOne(probe.session);
        probe.session->discard();
        probe.session = nullptr;
    } else {
        ProbeRun *run = probe.run;
        // Cuts the handlers that refer to the probe, which may be gone before the run ends; the
        // run then deletes itself.
        run->disconnect(this);
        connect(run, &ProbeRun::finished, run, &QObject::deleteLater);
        connect(run, &ProbeRun::failedToStart, run, &QObject::deleteLater);
        run->stop();
        probe.run = nullptr;
    }
    probe.done = true;
    // Dividing by 1000.0 keeps fractions: 2500 ms reads as 2.5 seconds.
    probe.verdict =
        refusal(QStringLiteral("no answer within %1 seconds").arg(m_timeLimitMs / 1000.0));
    startProbes();
}

void ProbeQueue::scheduleDelivery()
{
    // Several requests before the next pass share one delivery.
    if (m_deliveryScheduled)
        return;
    m_deliveryScheduled = true;
    QTimer::singleShot(0, this, &ProbeQueue::deliver);
}

void ProbeQueue::deliver()
{
    m_deliveryScheduled = false;
    // A handler's modal message runs the event loop: the next outcome waits
    // until that handler has returned.
    if (m_telling)
        return;
    // Only the front is looked at: a second file that is done waits until the first is.
    if (!m_probes.empty() && m_probes.front()->done) {
        // Taken out before telling, since a handler may run the event loop and change m_probes
        // meanwhile.
        const std::unique_ptr<Probe> probe = std::move(m_probes.front());
        m_probes.pop_front();
        m_telling = true;
        tell(*probe);
        m_telling = false;
        // Also schedules the next pass, which tells the next outcome.
        startProbes();
        return;
    }
    if (m_probes.empty() && m_waiting.isEmpty() && m_busy) {
        // Cleared before the signal, so a handler of drained() can enqueue again and get a new
        // drained().
        m_busy = false;
        endSessions();
        emit drained();
    }
}

void ProbeQueue::tell(const Probe &probe)
{
    const Pending &file = probe.file;
    if (probe.startFailed) {
        emit failedToStart(file.path);
        return;
    }
    // A verdict of the queue goes before the report, which is not read in that case.
    if (probe.verdict) {
        emit rejected(file.path, *probe.verdict);
        return;
    }
    if (!probe.report.isEmpty())
        emit reportArrived(probe.report);
    const ProbeReport report = ReadProbeReport(probe.report);
    if (report.accepted)
        emit accepted(file.path, report, file.draft);
    else
        emit rejected(file.path, report);
}

}  // namespace vidlark

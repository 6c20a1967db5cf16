#include "probequeue.h"

#include <QTimer>

#include "encodercommands.h"

namespace vidlark {

ProbeQueue::ProbeQueue(const EncoderTool &tool, QObject *parent)
    : QObject(parent), m_tool(tool), m_run(this) {
    connect(&m_run, &ProbeRun::finished, this, &ProbeQueue::onFinished);
    connect(&m_run, &ProbeRun::failedToStart, this, &ProbeQueue::onFailedToStart);
}

void ProbeQueue::enqueue(const QString &path, const TStartRecord &draft) {
    m_waiting.append({path, draft});
    if (!m_busy) {
        m_busy = true;
        scheduleNext();
    }
}

void ProbeQueue::scheduleNext() {
    // Through the event loop: the run that just ended is still inside its
    // own signal, and a caller of enqueue() expects no signal before it
    // has returned.
    QTimer::singleShot(0, this, &ProbeQueue::probeNext);
}

void ProbeQueue::probeNext() {
    if (m_waiting.isEmpty()) {
        m_busy = false;
        emit drained();
        return;
    }
    m_current = m_waiting.takeFirst();
    m_run.start(BuildProbeCommand(m_tool, m_current.path));
}

void ProbeQueue::onFinished(const QString &reportText) {
    const QString text = reportText;  // the run's buffer is reused by the next start
    const Pending current = m_current;
    if (!text.isEmpty())
        emit reportArrived(text);
    const ProbeReport report = ReadProbeReport(text);
    if (report.accepted)
        emit accepted(current.path, report, current.draft);
    else
        emit rejected(current.path, report);
    scheduleNext();
}

void ProbeQueue::onFailedToStart() {
    emit failedToStart(m_current.path);
    scheduleNext();
}

}  // namespace vidlark

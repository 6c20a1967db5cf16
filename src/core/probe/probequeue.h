#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <algorithm>
#include <deque>
#include <memory>

#include "probe/probereport.h"
#include "probe/proberun.h"
#include "probe/probesession.h"
#include "record/startrecord.h"
#include "tools/encodertool.h"

namespace vidlark {

// Files waiting to be probed, probed a few at a time without blocking.
// Each file travels with the record it was queued with (the profile fields
// chosen when the user added it) and comes back with its report. Outcomes
// are told in the order the files were queued, each as soon as it and every
// file before it are done, and never while a handler of the previous
// outcome is still running, so a handler may show a modal message without
// a later file overtaking it.
//
// A probe that has not answered within the time limit (a stalled mount, a
// source that keeps the decoder waiting) is ended and its file refused, so
// the files after it still come through. What is not a regular file (a
// FIFO, a device, a folder) is refused without starting the tool at all:
// reading it could wait for ever.
class ProbeQueue : public QObject {
    Q_OBJECT
public:
    explicit ProbeQueue(const EncoderTool &tool, QObject *parent = nullptr);
    ~ProbeQueue() override;

    void enqueue(const QString &path, const TStartRecord &draft);
    bool isBusy() const { return m_busy; }
    int waiting() const { return m_waiting.size(); }

    void setTimeLimit(int milliseconds) { m_timeLimitMs = milliseconds; }
    void setParallelProbes(int count) { m_parallel = std::max(1, count); }
    // Files go to tool runs that answer many probes each (ProbeSession)
    // instead of a tool run per file: for a long list, where the tool's
    // start would cost more than the probe. Set before the first file.
    void setProbeSessions(bool on) { m_sessions = on; }

signals:
    // The tool's whole report, before the outcome is told (never empty).
    void reportArrived(const QString &report);
    void accepted(const QString &path, const vidlark::ProbeReport &report,
                  const vidlark::TStartRecord &draft);
    void rejected(const QString &path, const vidlark::ProbeReport &report);
    void failedToStart(const QString &path);
    // The last queued file has been handled.
    void drained();

private:
    struct Pending {
        QString path;
        TStartRecord draft;
    };
    struct Probe;

    void startProbes();
    void start(Probe &probe);
    void startInSession(Probe &probe);
    ProbeSession *idleSession();
    void endSessions();
    void finish(Probe &probe);
    void endOverdue(Probe &probe);
    void scheduleDelivery();
    void deliver();
    void tell(const Probe &probe);
    int running() const;

    EncoderTool m_tool;
    QList<Pending> m_waiting;
    std::deque<std::unique_ptr<Probe>> m_probes;  // started, in queue order
    QList<ProbeSession *> m_probeSessions;  // children of the queue
    int m_parallel;
    int m_timeLimitMs;
    bool m_sessions = false;
    bool m_busy = false;
    bool m_deliveryScheduled = false;
    bool m_telling = false;
};

// Probes at a time by default: one per core, at most two (each probe is
// mostly the tool's start and its decoding, bound by the processor).
int DefaultParallelProbes();

// How long a probe may take before its file is refused.
constexpr int kProbeTimeLimitMs = 30000;

}  // namespace vidlark

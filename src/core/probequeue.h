#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "encodertool.h"
#include "probereport.h"
#include "proberun.h"
#include "startrecord.h"

namespace vidlark {

// Files waiting to be probed, probed one after another without blocking.
// Each file travels with the record it was queued with (the profile fields
// chosen when the user added it) and comes back with its report. The next
// probe starts only after the handlers of the previous outcome have
// returned, so a handler may show a modal message without a second probe
// overtaking it; files come out in the order they were queued.
class ProbeQueue : public QObject {
    Q_OBJECT
public:
    explicit ProbeQueue(const EncoderTool &tool, QObject *parent = nullptr);

    void enqueue(const QString &path, const TStartRecord &draft);
    bool isBusy() const { return m_busy; }
    int waiting() const { return m_waiting.size(); }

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

    void probeNext();
    void onFinished(const QString &report);
    void onFailedToStart();
    void scheduleNext();

    EncoderTool m_tool;
    ProbeRun m_run;
    QList<Pending> m_waiting;
    Pending m_current;
    bool m_busy = false;
};

}  // namespace vidlark

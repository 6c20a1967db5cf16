#pragma once

#include <QObject>
#include <QString>

#include "tools/toolcommand.h"
#include "tools/toolprocess.h"

namespace vidlark {

// Runs a probe command to its end and hands over its whole report. The
// report is gathered while the tool runs, so a report larger than a pipe's
// buffer cannot leave the tool and the program waiting on each other.
class ProbeRun : public QObject {
    Q_OBJECT
public:
    explicit ProbeRun(QObject *parent = nullptr);

    void start(const ToolCommand &probeCommand);
    void stop() { m_process.stop(); }
    bool isRunning() const { return m_process.isRunning(); }

signals:
    void finished(const QString &report);
    void failedToStart(const QString &reason);

private:
    ToolProcess m_process;
    QString m_report;
};

}  // namespace vidlark

/*
 * Gathers the text of a tool run piece by piece and passes it on whole when the run ends, or
 * forwards the reason when it could not start.
 */
#include "probe/proberun.h"

namespace vidlark {

ProbeRun::ProbeRun(QObject *parent) : QObject(parent)
{
    connect(&m_process, &ToolProcess::textArrived, this,
            [this](const QString &text) { m_report += text; });
    connect(&m_process, &ToolProcess::ended, this, [this] { emit finished(m_report); });
    connect(&m_process, &ToolProcess::failedToStart, this, &ProbeRun::failedToStart);
}

void ProbeRun::start(const ToolCommand &probeCommand)
{
    // Keeps the text of an earlier run out of this report.
    m_report.clear();
    m_process.start(probeCommand);
}

}  // namespace vidlark

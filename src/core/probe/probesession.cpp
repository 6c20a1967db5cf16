/*
 * Sends paths to one long-lived tool run and cuts its output into reports, with a zero character
 * ending each path and each report. m_busy is set by probe() and cleared by whichever comes first,
 * a complete report, the end of the run or a failed start, so a probe gets one outcome at most.
 */
#include "probe/probesession.h"

#include <QFile>

#include "probe/encodercommands.h"

namespace vidlark {

ProbeSession::ProbeSession(const EncoderTool &tool, QObject *parent)
    : QObject(parent), m_tool(tool)
{
    m_process.setKeepsInput(true);
    connect(&m_process, &ToolProcess::textArrived, this, [this](const QString &text) {
        m_text += text;
        const qsizetype end = m_text.indexOf(QChar(0));
        if (end < 0 || !m_busy)
            return;
        const QString report = m_text.left(end);
        // Taken out before the report is told, because a handler that calls probe() clears m_text.
        m_text.remove(0, end + 1);
        answer(report);
    });
    connect(&m_process, &ToolProcess::ended, this, [this] {
        if (m_busy)
            answer(m_text);
        m_text.clear();
    });
    connect(&m_process, &ToolProcess::failedToStart, this, [this](const QString &reason) {
        if (!m_busy)
            return;
        m_busy = false;
        emit failedToStart(reason);
    });
}

void ProbeSession::probe(const QString &path)
{
    if (m_busy)
        return;
    m_busy = true;
    m_text.clear();
    if (!m_process.isRunning())
        m_process.start(BuildProbeSessionCommand(m_tool));
    m_process.sendInput(QFile::encodeName(path) + '\0');
}

void ProbeSession::answer(const QString &report)
{
    m_busy = false;
    emit answered(report);
}

void ProbeSession::discard()
{
    disconnect(this, nullptr, nullptr, nullptr);
    // Cuts the handlers set up in the constructor, so the stopped run can no longer reach
    // answer().
    disconnect(&m_process, nullptr, this, nullptr);
    if (!m_process.isRunning()) {
        deleteLater();
        return;
    }
    // The object owns the process and so must outlive it; deletion waits for its end.
    connect(&m_process, &ToolProcess::ended, this, &QObject::deleteLater);
    connect(&m_process, &ToolProcess::failedToStart, this, &QObject::deleteLater);
    m_process.stop();
}

}  // namespace vidlark

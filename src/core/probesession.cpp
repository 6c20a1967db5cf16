/*
 * Keeps one encoder process open, writes paths to its input and splits its merged output into
 * reports at zero bytes. A probe ends in readAvailable(), onFinished() or onError(), and m_busy
 * lets only the first of them tell an outcome. discard() ends a run without blocking, while the
 * destructor waits for it.
 */
#include "probesession.h"

#include <QFile>

#include "encodercommands.h"
#include "toolowner.h"

namespace vidlark {

ProbeSession::ProbeSession(const EncoderTool &tool, QObject *parent)
    : QObject(parent), m_tool(tool)
{
    // The same text as a probe run's: whatever the tool says is the report.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    MarkAsToolOfThisInstance(m_process);
    m_killTimer.setSingleShot(true);
    m_killTimer.setInterval(3000);
    connect(&m_killTimer, &QTimer::timeout, &m_process, &QProcess::kill);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &ProbeSession::readAvailable);
    connect(&m_process, &QProcess::finished, this, &ProbeSession::onFinished);
    connect(&m_process, &QProcess::errorOccurred, this, &ProbeSession::onError);
}

ProbeSession::~ProbeSession()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The waits below can still emit process signals, which must not reach a session that is being
    // destroyed.
    disconnect(&m_process, nullptr, this, nullptr);
    // Closing the input lets the tool see the end of its list and leave by itself; it is killed
    // only after a second without doing so.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(1000)) {
        m_process.kill();
        m_process.waitForFinished(1000);
    }
}

void ProbeSession::probe(const QString &path)
{
    if (m_busy)
        return;
    m_busy = true;
    m_pending.clear();
    if (m_process.state() == QProcess::NotRunning) {
        const ToolCommand command = BuildProbeSessionCommand(m_tool);
        m_process.start(command.program, command.arguments);
    }
    // Written before the run has started, the path waits in the buffer.
    m_process.write(QFile::encodeName(path) + '\0');
}

void ProbeSession::discard()
{
    disconnect(this, nullptr, nullptr, nullptr);
    if (m_process.state() == QProcess::NotRunning) {
        deleteLater();
        return;
    }
    // The kill timer's connection survives this, as it runs from the timer to the process and not
    // to this object.
    disconnect(&m_process, nullptr, this, nullptr);
    connect(&m_process, &QProcess::finished, this, &QObject::deleteLater);
    m_process.terminate();
    // Kills the process if it is still there 3 seconds after terminate().
    m_killTimer.start();
}

void ProbeSession::readAvailable()
{
    m_pending += m_process.readAllStandardOutput();
    const qsizetype end = m_pending.indexOf('\0');
    if (end < 0 || !m_busy)
        return;
    // Decoded only once the report is complete, so a UTF-8 character split between two reads stays
    // whole.
    const QString report = QString::fromUtf8(m_pending.left(end));
    m_pending.remove(0, end + 1);
    // Cleared before the signal, so a handler may call probe() for the next file straight away.
    m_busy = false;
    emit answered(report);
}

void ProbeSession::onFinished()
{
    // Picks up output that arrived with the end of the run; without a closing zero byte, all of it
    // is the report.
    m_pending += m_process.readAllStandardOutput();
    if (!m_busy)
        return;
    m_busy = false;
    const QString report = QString::fromUtf8(m_pending);
    m_pending.clear();
    emit answered(report);
}

void ProbeSession::onError(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart || !m_busy)
        return;  // crashes end in finished() as well
    m_busy = false;
    emit failedToStart(QStringLiteral("%1 could not be started: %2")
                           .arg(m_tool.program(), m_process.errorString()));
}

}  // namespace vidlark

/*
 * Runs one tool at a time through QProcess and turns its events into signals. start() records the
 * command and launch() starts it from the event loop; output then passes through readAvailable()
 * and the decoder until onFinished() reports the end. stop() works in each phase by setting a flag
 * that launch() and onFinished() read, and by arming the kill timer when a process exists. A run
 * that never starts reports failedToStart() instead of ended().
 */
#include "tools/toolprocess.h"

#include "tools/toolowner.h"

namespace vidlark {

ToolProcess::ToolProcess(QObject *parent) : QObject(parent)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setInputChannelMode(QProcess::ManagedInputChannel);
    MarkAsToolOfThisInstance(m_process);
    m_killTimer.setSingleShot(true);
    m_killTimer.setInterval(3000);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &ToolProcess::readAvailable);
    connect(&m_process, &QProcess::finished, this, &ToolProcess::onFinished);
    connect(&m_process, &QProcess::errorOccurred, this, &ToolProcess::onError);
    connect(&m_process, &QProcess::started, this, [this] {
        // Most tools read nothing: an open input would only keep a tool
        // that waits for a key from ever ending.
        if (m_keepsInput)
            m_process.write(m_inputBeforeStart);
        else
            m_process.closeWriteChannel();
        m_inputBeforeStart.clear();
        emit started();
    });
    connect(&m_killTimer, &QTimer::timeout, this, [this] {
        if (m_process.state() != QProcess::NotRunning)
            m_process.kill();
    });
}

ToolProcess::~ToolProcess()
{
    // Only reached with a live child when the owner goes away mid-run (the
    // program is closing): the child must not outlive it.
    // It is asked first, so that it can remove what it was writing.
    if (m_process.state() != QProcess::NotRunning) {
        // Otherwise the waits below would deliver finished() and emit ended() from an object that
        // is being destroyed.
        disconnect(&m_process, nullptr, this, nullptr);
        m_process.terminate();
        if (!m_process.waitForFinished(1000)) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }
}

void ToolProcess::start(const ToolCommand &command)
{
    // m_pending covers the gap before launch(), when QProcess still reports NotRunning; a second
    // start() is ignored.
    if (m_pending || m_process.state() != QProcess::NotRunning)
        return;
    m_command = command;
    m_pending = true;
    m_stopRequested = false;
    m_endedAbnormally = false;
    m_exitCode = -1;
    // Input queued earlier is dropped here, so sendInput() belongs after start().
    m_inputBeforeStart.clear();
    m_decoder.resetState();
    QTimer::singleShot(0, this, &ToolProcess::launch);
}

void ToolProcess::launch()
{
    m_pending = false;
    // A stop() before the launch found no process to end and left only this flag.
    if (m_stopRequested) {
        emit failedToStart(QStringLiteral("stopped before it started"));
        return;
    }
    m_process.start(m_command.program, m_command.arguments, QIODevice::ReadWrite);
}

void ToolProcess::sendInput(const QByteArray &bytes)
{
    if (m_process.state() == QProcess::Running)
        m_process.write(bytes);
    else
        m_inputBeforeStart += bytes;
}

void ToolProcess::stop()
{
    m_stopRequested = true;
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // Calling stop() again restarts the grace period.
    m_killTimer.start();
}

void ToolProcess::setStopGracePeriod(int milliseconds)
{
    m_killTimer.setInterval(milliseconds);
}

bool ToolProcess::isRunning() const
{
    return m_pending || m_process.state() != QProcess::NotRunning;
}

void ToolProcess::readAvailable()
{
    const QByteArray bytes = m_process.readAllStandardOutput();
    if (bytes.isEmpty())
        return;
    const QString text = m_decoder.decode(bytes);
    if (!text.isEmpty())
        emit textArrived(text);
}

void ToolProcess::onFinished(int exitCode, QProcess::ExitStatus status)
{
    m_killTimer.stop();
    // Output still in the buffer must go out before ended() is emitted.
    readAvailable();
    m_exitCode = exitCode;
    // A tool that exits with code 0 after stop() still counts as ended abnormally.
    m_endedAbnormally = m_stopRequested || status == QProcess::CrashExit;
    emit ended();
}

void ToolProcess::onError(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart)
        return;  // crashes and read errors end in finished() as well
    // The timer may be running if stop() came while the process was starting.
    m_killTimer.stop();
    emit failedToStart(QStringLiteral("%1 could not be started: %2")
                           .arg(m_command.program, m_process.errorString()));
}

}  // namespace vidlark

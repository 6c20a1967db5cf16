#pragma once

#include <QObject>
#include <QProcess>
#include <QStringDecoder>
#include <QTimer>

#include "tools/toolcommand.h"

namespace vidlark {

// One run of a bundled tool as a child process: started from the command's
// program and argument list (never a shell), standard output and error
// merged, text handed on as it arrives and decoded as UTF-8 (invalid bytes
// become replacement characters, a character cut between two reads is
// joined). The start is deferred to the event loop, so every signal comes
// after start() has returned. Nothing here blocks.
class ToolProcess : public QObject {
    Q_OBJECT
public:
    explicit ToolProcess(QObject *parent = nullptr);
    ~ToolProcess() override;

    void start(const ToolCommand &command);
    // A tool that reads its standard input (a probe session) keeps it open;
    // every other tool gets it closed as it starts. Set before start().
    void setKeepsInput(bool keeps) { m_keepsInput = keeps; }
    // Sends bytes to a tool that keeps its input; bytes sent before the
    // tool has started wait for its start.
    void sendInput(const QByteArray &bytes);
    // Ends the run in steps: asks the tool to terminate, and kills it if it
    // is still there after the grace period. Returns at once.
    void stop();
    void setStopGracePeriod(int milliseconds);

    bool isRunning() const;
    // True when the run ended by stop(), a signal or a crash.
    bool endedAbnormally() const { return m_endedAbnormally; }
    int exitCode() const { return m_exitCode; }

signals:
    void started();
    void failedToStart(const QString &reason);
    void textArrived(const QString &text);
    // The tool has ended and all of its text has been handed on.
    void ended();

private:
    void launch();
    void readAvailable();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);

    QProcess m_process;
    QTimer m_killTimer;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    ToolCommand m_command;
    QByteArray m_inputBeforeStart;
    bool m_keepsInput = false;
    bool m_pending = false;
    bool m_stopRequested = false;
    bool m_endedAbnormally = false;
    int m_exitCode = -1;
};

}  // namespace vidlark

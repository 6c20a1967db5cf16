#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vidlark::tools {

// Makes SIGTERM, SIGINT, SIGHUP and SIGPIPE (the tool's reader is gone) end
// the tool's running child at once and remembers which signal came. The tool then finishes its own report and
// leaves through RaiseStopSignal(). Call once, before the first start.
void InstallStopHandlers();

// The stop signal received so far, 0 while none came.
int StopSignalReceived();

// Ends the tool the way the stop signal asked for (default action), so a
// parent sees the usual "killed by signal" status. The file named by
// RemoveOnStop() is removed first.
[[noreturn]] void RaiseStopSignal();

// The one unfinished file the tool is writing, removed when a stop signal
// ends the tool; an empty path forgets it.
void RemoveOnStop(const QString &path);

// Starts `process` as the tool's one child: the kernel kills the child when
// the tool dies in any way (even by SIGKILL), and a stop signal kills it as
// well. Returns false when the program could not be started or a stop signal
// had already come.
bool StartGuarded(QProcess &process, const QString &program, const QStringList &arguments);

// Waits until the child has ended (it is killed on a stop signal), calling
// `onTick` about every `tickMs` milliseconds and once more at the end, so the
// caller can pass on what the child has written so far.
template <typename Tick>
void WaitGuarded(QProcess &process, int tickMs, Tick onTick) {
    while (process.state() != QProcess::NotRunning) {
        process.waitForFinished(tickMs);
        onTick();
    }
    onTick();
}

// Forgets the finished child so a later stop signal does not aim at its pid.
void ReleaseGuarded();

}  // namespace vidlark::tools

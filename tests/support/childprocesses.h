#pragma once

#include <QList>

namespace testsupport {

// Process ids whose parent is `parent`, read from /proc.
QList<qint64> ChildProcesses(qint64 parent);

// True when `pid` has ended: no such process, or only a zombie left for
// its (new) parent to collect.
bool ProcessEnded(qint64 pid);

// Waits up to `timeoutMs` for ProcessEnded(pid).
bool WaitUntilProcessEnded(qint64 pid, int timeoutMs);

}  // namespace testsupport

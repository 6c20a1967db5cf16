#pragma once

#include <QString>

class QProcess;

namespace vidlark {

// Every tool a program instance starts carries the instance's mark in its
// environment: "<pid>:<start time>" of the starting process. At close the
// instance ends only its own tools, plus those whose starter has ended (the
// orphans of a crashed instance); the tools of another running instance
// or batch run keep running.
QString ToolOwnerVariable();

// The mark of a running process; empty when it does not run.
QString OwnerMarkOf(qint64 pid);

// True when `mark` names a process that has ended. A pid given to a new
// process since then does not count as the same one: the start time
// differs.
bool OwnerHasEnded(const QString &mark);

// Prepares `process` to start a tool of this instance: the mark goes into
// its environment, and the kernel sends it SIGTERM when this process dies
// without ending it, so that the tool cleans up and ends as well.
void MarkAsToolOfThisInstance(QProcess &process);

}  // namespace vidlark

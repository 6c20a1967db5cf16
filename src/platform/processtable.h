#pragma once

#include <QList>
#include <QString>

namespace vidlark {

// Processes of the current user that run a given program of ours. Only
// executables lying directly in the program folder count, so a same-named
// program elsewhere (another copy, another product) is never touched, and
// the calling process is always left out: the program leaves through its own
// exit so that what it must save is saved.
QList<qint64> FindProcessesByName(const QString &programDir, const QString &name);

// Of the processes FindProcessesByName finds, those this program instance
// started (its descendants) and the orphans of an instance that has ended
// (their owner mark names a process that no longer runs). The tools of
// another running instance or batch run, and tools started by hand, are
// not among them.
QList<qint64> ToolsOfThisInstance(const QString &programDir, const QString &name);

// Asks every process found by ToolsOfThisInstance to end (SIGTERM), gives
// them `graceMs` to do so and kills those still running. Returns how many
// were found. Blocks at most about `graceMs`; well-behaved tools end at once.
int KillProcessesByName(const QString &programDir, const QString &name, int graceMs = 500);

// Parent of a process from /proc, 0 when it cannot be read.
qint64 ParentProcessId(qint64 pid);

// True when `pid` is `ancestor` or one of its descendants.
bool IsSameOrDescendant(qint64 pid, qint64 ancestor);

// The program table as the windows use it: ends this instance's bundled
// tools by name.
// Tests of the windows hand in a fake so that nothing real is ended.
class ProcessTable {
public:
    virtual ~ProcessTable() = default;
    virtual int endProcessesNamed(const QString &name) = 0;
};

// Ends tools that lie in one program folder, through KillProcessesByName.
class ProcProcessTable final : public ProcessTable {
public:
    explicit ProcProcessTable(const QString &programDir) : m_programDir(programDir) {}
    int endProcessesNamed(const QString &name) override;

private:
    QString m_programDir;
};

}  // namespace vidlark

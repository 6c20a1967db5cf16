#include "processtable.h"

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <climits>

#include "tools/toolowner.h"

namespace vidlark {

namespace {

// How long a killed process is given to be gone.
constexpr int kKilledEndMs = 2000;

QString ProcPath(qint64 pid, const char *entry)
{
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry));
}

// The executable a process runs. The kernel marks a file that was replaced
// or removed since the start with " (deleted)"; the process still runs it.
QString ExecutableOf(qint64 pid)
{
    char buffer[PATH_MAX];
    const QByteArray link = ProcPath(pid, "exe").toLocal8Bit();
    const ssize_t length = readlink(link.constData(), buffer, sizeof buffer - 1);
    if (length <= 0)
        return QString();
    QString path = QFile::decodeName(QByteArray(buffer, int(length)));
    const QLatin1String deleted(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

// Real user id from /proc/<pid>/status ("Uid:\treal\teffective\t...").
bool BelongsToCurrentUser(qint64 pid)
{
    QFile status(ProcPath(pid, "status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith("Uid:"))
            continue;
        const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
        bool ok = false;
        const uint uid = fields.value(0).toUInt(&ok);
        return ok && uid == getuid();
    }
    return false;
}

// The fields after the command name in /proc/<pid>/stat; the name is in
// parentheses and may itself hold blanks and parentheses.
QList<QByteArray> StatFields(qint64 pid)
{
    QFile stat(ProcPath(pid, "stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    if (close < 0)
        return {};
    return text.mid(close + 1).simplified().split(' ');
}

// A process that has exited but was not reaped yet is a zombie: it no
// longer runs anything, so it counts as ended.
bool IsRunning(qint64 pid)
{
    const QList<QByteArray> fields = StatFields(pid);
    return !fields.isEmpty() && fields.first() != "Z" && fields.first() != "X";
}

// Those of `pids` that still run after waiting up to `ms` for them to end.
QList<qint64> StillRunningAfter(QList<qint64> pids, int ms)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        pids.erase(std::remove_if(pids.begin(), pids.end(),
                                  [](qint64 pid) { return !IsRunning(pid); }),
                   pids.end());
        if (pids.isEmpty() || waited.elapsed() >= ms)
            return pids;
        QThread::msleep(10);
    }
}

// Tool names compare like file names on the original platform: ASCII
// letters without regard to case, every other character exactly.
bool EqualsIgnoringAsciiCase(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        const auto upper = [](char16_t c) { return c >= 'a' && c <= 'z' ? char16_t(c - 32) : c; };
        if (upper(x) != upper(y))
            return false;
    }
    return true;
}

bool MatchesProgram(qint64 pid, const QString &programDir, const QString &name)
{
    const QString executable = ExecutableOf(pid);
    if (executable.isEmpty())
        return false;
    const QFileInfo info(executable);
    return info.path() == programDir && EqualsIgnoringAsciiCase(info.fileName(), name);
}

// The owner mark in a process's environment; empty without one.
QString OwnerMarkInEnvironment(qint64 pid)
{
    QFile environ(ProcPath(pid, "environ"));
    if (!environ.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray prefix = ToolOwnerVariable().toLatin1() + '=';
    const QList<QByteArray> entries = environ.readAll().split('\0');
    for (const QByteArray &entry : entries) {
        if (entry.startsWith(prefix))
            return QString::fromLatin1(entry.mid(prefix.size()));
    }
    return QString();
}

}  // namespace

QList<qint64> FindProcessesByName(const QString &programDir, const QString &name)
{
    QList<qint64> found;
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return found;
    const QString folder = QFileInfo(programDir).canonicalFilePath();
    if (folder.isEmpty())
        return found;
    const qint64 self = getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok || pid <= 0 || pid == self)
            continue;
        if (BelongsToCurrentUser(pid) && MatchesProgram(pid, folder, name))
            found.append(pid);
    }
    return found;
}

QList<qint64> ToolsOfThisInstance(const QString &programDir, const QString &name)
{
    QList<qint64> tools = FindProcessesByName(programDir, name);
    const qint64 self = getpid();
    tools.erase(std::remove_if(tools.begin(), tools.end(),
                               [self](qint64 pid) {
                                   if (IsSameOrDescendant(pid, self))
                                       return false;
                                   const QString owner = OwnerMarkInEnvironment(pid);
                                   return owner.isEmpty() || !OwnerHasEnded(owner);
                               }),
                tools.end());
    return tools;
}

int KillProcessesByName(const QString &programDir, const QString &name, int graceMs)
{
    const QList<qint64> found = ToolsOfThisInstance(programDir, name);
    for (const qint64 pid : found)
        kill(pid_t(pid), SIGTERM);

    const QList<qint64> running = StillRunningAfter(found, graceMs);
    // Check again before the kill: the number may have been given to a new
    // process of someone else since the scan.
    const QString folder = QFileInfo(programDir).canonicalFilePath();
    QList<qint64> killed;
    for (const qint64 pid : running) {
        if (BelongsToCurrentUser(pid) && MatchesProgram(pid, folder, name)) {
            kill(pid_t(pid), SIGKILL);
            killed.append(pid);
        }
    }
    // A kill is delivered, not done: on a busy machine the process may
    // still be there a moment later, where a caller that goes on (a new
    // player, a closing window) would meet it. Wait, bounded, for its end.
    StillRunningAfter(killed, kKilledEndMs);
    return int(found.size());
}

qint64 ParentProcessId(qint64 pid)
{
    const QList<QByteArray> fields = StatFields(pid);
    return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
}

bool IsSameOrDescendant(qint64 pid, qint64 ancestor)
{
    if (pid <= 0 || ancestor <= 0)
        return false;
    // A bounded walk: process trees are shallow, and a bound keeps a
    // changing table from making the walk run long.
    for (int depth = 0; depth < 64 && pid > 1; ++depth) {
        if (pid == ancestor)
            return true;
        pid = ParentProcessId(pid);
    }
    return pid == ancestor;
}

int ProcProcessTable::endProcessesNamed(const QString &name)
{
    return KillProcessesByName(m_programDir, name);
}

}  // namespace vidlark

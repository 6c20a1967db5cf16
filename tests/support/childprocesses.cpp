/*
 * Looks up processes through /proc, which also works for those this program did not start itself.
 * One helper reads a process's stat line, and the searches for children and for ended processes
 * both build on it.
 */
#include "childprocesses.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace testsupport {

namespace {

// The fields of /proc/<pid>/stat after the command name, which may itself
// hold blanks and parentheses: state, parent id, ...
QList<QByteArray> statFieldsAfterName(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    // The last parenthesis ends the name whatever it holds: "42 (a) b) S 7" gives "S" and "7".
    const qsizetype nameEnd = text.lastIndexOf(')');
    if (nameEnd < 0)
        return {};
    return text.mid(nameEnd + 2).split(' ');
}

}  // namespace

QList<qint64> ChildProcesses(qint64 parent) {
    QList<qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QList<QByteArray> fields = statFieldsAfterName(pid);
        // A process that vanished since the listing gives no fields and is skipped.
        if (fields.size() > 1 && fields.at(1).toLongLong() == parent)
            children << pid;
    }
    return children;
}

bool ProcessEnded(qint64 pid) {
    const QList<QByteArray> fields = statFieldsAfterName(pid);
    // No fields means that the stat file could not be read, as for a process already collected.
    return fields.isEmpty() || fields.first() == "Z" || fields.first() == "X";
}

bool WaitUntilProcessEnded(qint64 pid, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!ProcessEnded(pid)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

}  // namespace testsupport

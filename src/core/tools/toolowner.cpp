#include "tools/toolowner.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>

namespace vidlark {

namespace {

// Field 22 of /proc/<pid>/stat, counted after the command name in
// parentheses (which may hold blanks), is the start time in clock ticks.
QByteArray StartTimeOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return QByteArray();
    const QList<QByteArray> fields = text.mid(close + 1).simplified().split(' ');
    // Fields from the state (3rd) on; the start time is the 22nd.
    return fields.size() > 19 ? fields.at(19) : QByteArray();
}

}  // namespace

QString ToolOwnerVariable()
{
    return QStringLiteral("VIDLARK_TOOL_OWNER");
}

QString OwnerMarkOf(qint64 pid)
{
    const QByteArray started = StartTimeOf(pid);
    if (started.isEmpty())
        return QString();
    return QString::number(pid) + QLatin1Char(':') + QString::fromLatin1(started);
}

bool OwnerHasEnded(const QString &mark)
{
    const qsizetype colon = mark.indexOf(QLatin1Char(':'));
    bool ok = false;
    const qint64 pid = mark.left(colon).toLongLong(&ok);
    if (colon <= 0 || !ok || pid <= 0)
        return false;
    return OwnerMarkOf(pid) != mark;
}

void MarkAsToolOfThisInstance(QProcess &process)
{
    QProcessEnvironment environment = process.processEnvironment();
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ToolOwnerVariable(), OwnerMarkOf(getpid()));
    process.setProcessEnvironment(environment);
    const pid_t starter = getpid();
    process.setChildProcessModifier([starter] {
        // Runs in the child between fork and exec. If the starter died
        // before the signal was armed, nobody would ever end this tool.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != starter)
            _exit(127);
    });
}

}  // namespace vidlark

#include "guardedchild.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <QFile>
#include <csignal>

namespace vidlark::tools {

namespace {

// A signal handler can reach nothing but process-wide state; these two
// values are all it needs and are only ever written atomically.
volatile sig_atomic_t g_childPid = 0;
volatile sig_atomic_t g_stopSignal = 0;
// Only the main flow reads and writes it.
QByteArray g_unfinishedFile;

void onStopSignal(int signalNumber) {
    g_stopSignal = signalNumber;
    const pid_t child = g_childPid;
    if (child > 0)
        kill(child, SIGKILL);
}

}  // namespace

void InstallStopHandlers() {
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A reader that went away (the program was killed) is a stop as well:
    // by default the next console line would end the tool by SIGPIPE on the
    // spot, before it could end its child and remove what it was writing.
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
        sigaction(signalNumber, &action, nullptr);
}

int StopSignalReceived() {
    return g_stopSignal;
}

void RemoveOnStop(const QString &path) {
    g_unfinishedFile = QFile::encodeName(path);
}

void RaiseStopSignal() {
    if (!g_unfinishedFile.isEmpty())
        unlink(g_unfinishedFile.constData());
    const int signalNumber = g_stopSignal != 0 ? g_stopSignal : SIGTERM;
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
    _exit(128 + signalNumber);
}

bool StartGuarded(QProcess &process, const QString &program, const QStringList &arguments) {
    if (g_stopSignal != 0)
        return false;
    const pid_t tool = getpid();
    process.setChildProcessModifier([tool] {
        // Runs in the child between fork and exec. If the tool died before
        // the death signal was armed, nobody would ever end this child.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != tool)
            _exit(127);
    });
    process.start(program, arguments);
    if (!process.waitForStarted())
        return false;
    g_childPid = static_cast<pid_t>(process.processId());
    // A stop signal that came between fork and the line above found no pid.
    if (g_stopSignal != 0)
        process.kill();
    return true;
}

void ReleaseGuarded() {
    g_childPid = 0;
}

}  // namespace vidlark::tools

#include "terminationsignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace vidlark {

namespace {

// The handler may only do what is safe inside a signal handler: it writes
// the signal number into a socket that the event loop watches.
int g_signalPipe[2] = {-1, -1};
const int kHandledSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

extern "C" void WriteSignalToPipe(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full socket means a request is already waiting: nothing is lost.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
    errno = savedErrno;
}

bool SetHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(signalNumber, &action, nullptr) == 0;
}

void ClosePipe()
{
    for (int &fd : g_signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

}  // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    if (g_signalPipe[0] >= 0) {
        qWarning("TerminationSignals: only one may exist at a time");
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_signalPipe) != 0) {
        qWarning("TerminationSignals: no socket pair: %s", strerror(errno));
        return;
    }
    m_notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPendingSignals);
    for (int signalNumber : kHandledSignals)
        SetHandler(signalNumber, WriteSignalToPipe);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    for (int signalNumber : kHandledSignals)
        SetHandler(signalNumber, SIG_DFL);
    delete m_notifier;
    ClosePipe();
}

void LeaveEveryEventLoop()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QCoreApplication::exit(0);
    // exit() ends only the loops that run now; a loop opened later would
    // wait for an answer nobody gives.
    auto *again = new QTimer(app);
    again->setInterval(50);
    QObject::connect(again, &QTimer::timeout, app, [] { QCoreApplication::exit(0); });
    again->start();
}

void TerminationSignals::readPendingSignals()
{
    unsigned char byte = 0;
    while (::read(g_signalPipe[1], &byte, 1) == 1)
        emit terminationRequested(byte);
}

}  // namespace vidlark

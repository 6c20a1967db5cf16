/*
 * Reports terminal resizes through the event loop. The signal handler writes a byte to one end of
 * a socket pair; a notifier on the other end calls readPendingResizes, which empties the socket,
 * asks for the width and emits changed. The pair is global because a signal handler gets no
 * object.
 */
#include "terminalwidth.h"

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace {

// The handler only wakes the event loop; the width is asked for there.
int g_resizePipe[2] = {-1, -1};

extern "C" void NoteResize(int)
{
    // The signal can arrive between a failed call and the reading of its errno, so the interrupted
    // code must find the value unchanged.
    const int savedErrno = errno;
    const char byte = 0;
    // A full socket means a redraw is already due.
    [[maybe_unused]] const ssize_t written = ::write(g_resizePipe[0], &byte, 1);
    errno = savedErrno;
}

void SetResizeHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
}

}  // namespace

TerminalWidth::TerminalWidth(QObject *parent) : QObject(parent)
{
    // While another object holds the pair, or if none can be made, this one stays without a
    // notifier: it emits nothing and its destructor leaves the handler alone.
    if (g_resizePipe[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_resizePipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_resizePipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminalWidth::readPendingResizes);
    SetResizeHandler(NoteResize);
}

TerminalWidth::~TerminalWidth()
{
    if (!m_notifier)
        return;
    // The handler goes first, so that no resize writes to a closed descriptor, and the notifier
    // goes before the descriptor it watches.
    SetResizeHandler(SIG_DFL);
    delete m_notifier;
    for (int &fd : g_resizePipe) {
        ::close(fd);
        fd = -1;
    }
}

std::optional<int> TerminalWidth::Columns()
{
    winsize size = {};
    if (::isatty(STDOUT_FILENO) != 1 || ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 ||
        size.ws_col == 0)
        return std::nullopt;
    return size.ws_col;
}

void TerminalWidth::readPendingResizes()
{
    char bytes[64];
    // The socket does not block, so read fails once it is empty and ends the loop. Several waiting
    // resizes thus give one changed signal.
    while (::read(g_resizePipe[1], bytes, sizeof bytes) > 0) {
    }
    if (const auto columns = Columns())
        emit changed(*columns);
}

#include "singleinstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <cerrno>
#include <memory>

#include "desktop/handover.h"

namespace vidlark {

namespace {

// The socket's own name and the names tried after it when something that
// is not a socket lies in the way.
constexpr int kSocketNames = 8;

enum class Lying { Nothing, Socket, SomethingElse };

Lying WhatLiesAt(const QString &path)
{
    struct stat info = {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT ? Lying::Nothing : Lying::SomethingElse;
    return S_ISSOCK(info.st_mode) ? Lying::Socket : Lying::SomethingElse;
}

// A folder of this user that no other user may enter, and not a link
// that could lead somewhere else.
bool IsPrivateFolderOfThisUser(const QString &path)
{
    struct stat info = {};
    if (path.isEmpty() || lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// Only an instance of this user counts: a socket that another user's
// process answers is not ours to hand over to.
bool AnotherInstanceAnswers(const QString &serverName)
{
    QLocalSocket probe;
    probe.connectToServer(serverName);
    const bool answers = probe.waitForConnected(1000) && PeerIsThisUser(probe.socketDescriptor());
    probe.abort();
    return answers;
}

// Reads one request from a later start; anything else drops the connection.
void ServeConnection(QLocalSocket *socket, SingleInstance *instance)
{
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsThisUser(socket->socketDescriptor())) {
        socket->abort();
        return;
    }
    auto received = std::make_shared<QByteArray>();
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, instance, received] {
        *received += socket->read(MaxHandOverBytes + 1 - received->size());
        const HandOverRequest request = ParseHandOver(*received);
        switch (request.state) {
            case HandOverRequest::Incomplete:
                return;
            case HandOverRequest::Invalid:
                socket->abort();
                return;
            case HandOverRequest::Complete:
                socket->disconnectFromServer();
                if (!request.files.isEmpty())
                    emit instance->filesHandedOver(request.files);
                emit instance->raiseRequested();
                return;
        }
    });
}

}  // namespace

QString PrivateRuntimeFolder(const QString &runtimeDir, const QString &fallbackParent)
{
    if (IsPrivateFolderOfThisUser(runtimeDir))
        return runtimeDir;
    const QString own = fallbackParent + QStringLiteral("/vidlark-") + QString::number(geteuid());
    // An existing folder is fine only when it passes the same check: a
    // folder of that name made by someone else is never used.
    mkdir(QFile::encodeName(own).constData(), 0700);
    return IsPrivateFolderOfThisUser(own) ? own : QString();
}

bool PeerIsThisUser(qintptr socketDescriptor)
{
    ucred peer = {};
    socklen_t length = sizeof peer;
    if (getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return false;
    return length == sizeof peer && peer.uid == geteuid();
}

QString SingleInstance::DefaultServerName()
{
    const QString folder =
        PrivateRuntimeFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Vidlark");
}

SingleInstance::SingleInstance(const QString &serverName, QObject *parent)
    : QObject(parent), m_serverName(serverName)
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    if (m_server && m_server->isListening())
        return true;
    if (m_serverName.isEmpty()) {
        qWarning("Single instance: no private folder for the socket; running alone");
        return true;
    }
    if (!m_server) {
        // No socket options: with them Qt binds elsewhere and renames the
        // socket into place, which silently replaces a running instance's
        // socket instead of failing. The private folder keeps other users
        // out; each connection is checked all the same.
        m_server = new QLocalServer(this);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    }
    // Two starts at the same moment must not both find the socket dead and
    // each put up its own: the check and the take-over happen under a lock.
    // Without the lock (a full folder) the start goes on unguarded.
    const QString givenName = m_serverName;
    QLockFile lock(givenName + QStringLiteral(".lock"));
    lock.tryLock(5000);
    // Every start walks the same names in the same order, so a later start
    // finds the instance that had to move past something in the way.
    for (int number = 1; number <= kSocketNames; ++number) {
        const QString name = number == 1 ? givenName
                                         : givenName + QLatin1Char('-') + QString::number(number);
        switch (WhatLiesAt(name)) {
            case Lying::Nothing:
                break;
            case Lying::Socket:
                if (AnotherInstanceAnswers(name)) {
                    m_serverName = name;
                    return false;
                }
                // Nobody of this user listens behind it: an instance was
                // killed and left its socket.
                QFile::remove(name);
                break;
            case Lying::SomethingElse:
                // Not ours to remove: a folder or a file may hold what
                // someone wants to keep.
                qWarning("Single instance: %s is not a socket; it is left as it is",
                         qPrintable(name));
                continue;
        }
        if (m_server->listen(name)) {
            m_serverName = name;
            if (number > 1)
                qWarning("Single instance: listening on %s instead", qPrintable(name));
            return true;
        }
    }
    qWarning("Single instance: cannot listen on %s: %s", qPrintable(givenName),
             qPrintable(m_server->errorString()));
    return true;
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

bool SingleInstance::notifyRunningInstance(const QStringList &files, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    if (!PeerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    socket.write(EncodeHandOver(files));
    const bool written = socket.bytesToWrite() == 0 || socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return written;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection())
        ServeConnection(socket, this);
}

}  // namespace vidlark

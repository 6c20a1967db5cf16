#include "singleinstance.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>

namespace vidlark {

namespace {

const QByteArray kRaiseRequest = QByteArrayLiteral("raise\n");
// Anything longer than a request is not one of ours.
const qint64 kMaxRequestBytes = 64;

bool AnotherInstanceAnswers(const QString &serverName)
{
    QLocalSocket probe;
    probe.connectToServer(serverName);
    const bool answers = probe.waitForConnected(1000);
    probe.abort();
    return answers;
}

// Reads one request line from a later start; everything else is ignored.
void ServeConnection(QLocalSocket *socket, SingleInstance *instance)
{
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, instance] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxRequestBytes)
                socket->abort();
            return;
        }
        const QByteArray line = socket->readLine(kMaxRequestBytes + 1);
        socket->disconnectFromServer();
        if (line == kRaiseRequest)
            emit instance->raiseRequested();
    });
}

}  // namespace

QString SingleInstance::DefaultServerName()
{
    return QStringLiteral("Vidlark") + QString::number(getuid());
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
    if (!m_server) {
        // No socket options: with them Qt binds elsewhere and renames the
        // socket into place, which silently replaces a running instance's
        // socket instead of failing. The plain socket file follows the
        // user's umask; with the usual one other users cannot connect.
        m_server = new QLocalServer(this);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    }
    if (m_server->listen(m_serverName))
        return true;
    if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
        if (AnotherInstanceAnswers(m_serverName))
            return false;
        // Nobody listens behind the name: an instance crashed and left its
        // socket. Take it over.
        QLocalServer::removeServer(m_serverName);
        if (m_server->listen(m_serverName))
            return true;
    }
    qWarning("Single instance: cannot listen on %s: %s", qPrintable(m_serverName),
             qPrintable(m_server->errorString()));
    return true;
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

bool SingleInstance::notifyRunningInstance(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRaiseRequest);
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

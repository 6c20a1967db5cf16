#include "singleinstance.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <memory>

#include "handover.h"

namespace vidlark {

namespace {


bool AnotherInstanceAnswers(const QString &serverName)
{
    QLocalSocket probe;
    probe.connectToServer(serverName);
    const bool answers = probe.waitForConnected(1000);
    probe.abort();
    return answers;
}

// Reads one request from a later start; anything else drops the connection.
void ServeConnection(QLocalSocket *socket, SingleInstance *instance)
{
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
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

bool SingleInstance::notifyRunningInstance(const QStringList &files, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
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

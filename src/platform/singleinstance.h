#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace vidlark {

// Only one instance of the program runs per user. The first start listens
// on a local socket; a later start finds it there, asks it to come to the
// front and ends without a window of its own.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket "Vidlark" in the user's private runtime folder: the one of
    // the session ($XDG_RUNTIME_DIR) when it is safe, else a folder of this
    // user alone (mode 0700) in the temporary folder. Every login of the user
    // finds the same socket, and no other user can put one in its place.
    // Empty when no private folder can be had.
    static QString DefaultServerName();

    // Tests pass a path of their own so they never meet a real instance.
    explicit SingleInstance(const QString &serverName = DefaultServerName(),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the one that runs: it now listens for later
    // starts. A socket left behind by a killed instance, or one that another
    // user's process answers, is replaced; anything else at the name (a
    // folder, a file) is left as it is and the next name ("Vidlark-2", ...)
    // is taken, where later starts look too. When listening fails for
    // another reason the program still runs, alone and unreachable: true,
    // with isListening() false. False only while an instance of this user
    // answers; serverName() is then the name it answers at.
    bool claim();
    bool isListening() const;

    // Asks the running instance to add `files` (absolute paths) to its list
    // and to come to the front. False when no instance of this user
    // answered.
    bool notifyRunningInstance(const QStringList &files = {}, int timeoutMs = 2000);

    QString serverName() const { return m_serverName; }

signals:
    // A later start asked this instance to restore, raise and focus its
    // main window.
    void raiseRequested();
    // A later start handed over files to open; raiseRequested follows.
    void filesHandedOver(const QStringList &files);

private:
    void acceptConnections();

    QString m_serverName;
    QLocalServer *m_server = nullptr;
};

// The folder for the program's sockets: `runtimeDir` when it is a folder of
// this user that nobody else may enter, else `fallbackParent`/vidlark-<uid>,
// created with mode 0700 and checked the same way. Empty when neither is
// private. Made public for the tests.
QString PrivateRuntimeFolder(const QString &runtimeDir, const QString &fallbackParent);

// True when the process at the other end of a connected local socket runs
// as this user.
bool PeerIsThisUser(qintptr socketDescriptor);

}  // namespace vidlark

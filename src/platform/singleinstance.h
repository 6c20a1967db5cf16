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
    // "Vidlark" followed by the user id: each user has an instance of his own.
    static QString DefaultServerName();

    // Tests pass a name of their own so they never meet a real instance.
    explicit SingleInstance(const QString &serverName = DefaultServerName(),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the one that runs: it now listens for later
    // starts. A socket left behind by a crashed instance is taken over. When
    // listening fails for another reason (a foreign file in the way) the
    // program still runs, alone and unreachable: true, with isListening()
    // false. False only while another instance answers.
    bool claim();
    bool isListening() const;

    // Asks the running instance to add `files` (absolute paths) to its list
    // and to come to the front. False when none answered.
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

}  // namespace vidlark

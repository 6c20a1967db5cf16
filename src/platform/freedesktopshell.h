#pragma once

#include <QDBusConnection>
#include <QList>
#include <QPair>
#include <QSet>

#include "desktopshell.h"

namespace vidlark {

// The desktop services on the session bus: org.freedesktop.Notifications
// for the notification and the com.canonical.Unity.LauncherEntry signal,
// which KDE Plasma and the common docks show on the program's entry.
// Nothing waits for an answer: a desktop without a notification service
// costs one failed asynchronous call.
class FreedesktopShell final : public DesktopShell {
    Q_OBJECT
public:
    // `desktopId` names the program's desktop entry (without ".desktop").
    FreedesktopShell(const QDBusConnection &bus, const QString &desktopId,
                     QObject *parent = nullptr);

    void showQueueProgress(double fraction, int rowsLeft) override;
    void clearQueueProgress() override;
    void announceQueueEnd(int converted, int warned, int failed) override;

    // The notification's texts.
    static QString QueueEndSummary();
    static QString QueueEndBody(int converted, int warned, int failed);

private slots:
    void onActionInvoked(uint id, const QString &action);
    void onNotificationClosed(uint id);

private:
    void sendLauncherUpdate(const QVariantMap &properties);

    QDBusConnection m_bus;
    QString m_desktopId;
    // Our notifications still on screen; actions of others are not ours.
    QSet<uint> m_shown;
    uint m_lastId = 0;
    // While a notification's number is on its way back, an action the
    // daemon reports (its signal may be handled before our reply) waits
    // here to be judged once the number is known.
    int m_notifiesPending = 0;
    QList<QPair<uint, QString>> m_earlyActions;
};

}  // namespace vidlark

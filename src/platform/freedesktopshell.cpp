/*
 * Turns queue events into two kinds of session bus traffic. Progress calls become a broadcast
 * signal carrying a property map for docks, while the end of a run becomes a Notify call whose
 * reply supplies the notification's id. That id links everything after it: it admits the user's
 * click, lets the next run replace the notification, and is dropped when the daemon reports the
 * notification closed. Since the daemon's signals reach every listener, clicks are filtered by id
 * before they become openFolderRequested.
 */
#include "freedesktopshell.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <utility>

#include "desktop/appinfo.h"

namespace vidlark {

namespace {

const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kOpenFolderAction = QStringLiteral("open-folder");
const QString kLauncherPath = QStringLiteral("/io/github/zolt/Vidlark/LauncherEntry");
const QString kLauncherInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");

QString Files(int count)
{
    return count == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(count);
}

}  // namespace

FreedesktopShell::FreedesktopShell(const QDBusConnection &bus, const QString &desktopId,
                                   QObject *parent)
    : DesktopShell(parent), m_bus(bus), m_desktopId(desktopId)
{
    if (!m_bus.isConnected())
        return;
    // The SLOT text must match the slot's declared signature, as it is looked up by name at run
    // time.
    m_bus.connect(kNotifications, kNotificationsPath, kNotifications,
                  QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    // The signal also carries a reason after the id; Qt lets a slot take fewer arguments than the
    // signal has.
    m_bus.connect(kNotifications, kNotificationsPath, kNotifications,
                  QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint)));
}

QString FreedesktopShell::QueueEndSummary()
{
    return QStringLiteral("Conversion finished");
}

QString FreedesktopShell::QueueEndBody(int converted, int warned, int failed)
{
    const QString warnings =
        warned > 0 ? QStringLiteral("%1 with a warning, ").arg(warned) : QString();
    // The first arg() fills %1 and %2 together and leaves %3 for the count. So 3, 1, 0 gives "3
    // files converted, 1 with a warning, 0 failed." and 1, 0, 2 gives "1 file converted, 2
    // failed."
    return QStringLiteral("%1 converted, %2%3 failed.").arg(Files(converted), warnings).arg(failed);
}

void FreedesktopShell::sendLauncherUpdate(const QVariantMap &properties)
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage update =
        QDBusMessage::createSignal(kLauncherPath, kLauncherInterface, QStringLiteral("Update"));
    // Docks match the update to their entry by this URI, so the id is stored without the
    // ".desktop" suffix.
    update << QStringLiteral("application://%1.desktop").arg(m_desktopId) << properties;
    m_bus.send(update);
}

void FreedesktopShell::showQueueProgress(double fraction, int rowsLeft)
{
    // Each value's C++ type decides its D-Bus type, hence the explicit qint64 for the count. A
    // fraction of 1.2 is sent as 1.0, and at 0 rows the number is hidden while the bar stays.
    sendLauncherUpdate({{QStringLiteral("progress"), qBound(0.0, fraction, 1.0)},
                        {QStringLiteral("progress-visible"), true},
                        {QStringLiteral("count"), qint64(rowsLeft)},
                        {QStringLiteral("count-visible"), rowsLeft > 0}});
}

void FreedesktopShell::clearQueueProgress()
{
    sendLauncherUpdate({{QStringLiteral("progress"), 0.0},
                        {QStringLiteral("progress-visible"), false},
                        {QStringLiteral("count"), qint64(0)},
                        {QStringLiteral("count-visible"), false}});
}

void FreedesktopShell::announceQueueEnd(int converted, int warned, int failed)
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage notify = QDBusMessage::createMethodCall(kNotifications, kNotificationsPath,
                                                         kNotifications, QStringLiteral("Notify"));
    // The previous run's notification, if still there, gives way to this one.
    const QStringList actions{QStringLiteral("default"), QStringLiteral("Open folder"),
                              kOpenFolderAction, QStringLiteral("Open folder")};
    const QVariantMap hints{{QStringLiteral("desktop-entry"), m_desktopId},
                            {QStringLiteral("category"), QStringLiteral("transfer.complete")}};
    // The order and types follow the Notify signature. An m_lastId of 0 asks for a new
    // notification, and -1 leaves the display time to the daemon.
    notify << appName() << m_lastId << QStringLiteral("vidlark") << QueueEndSummary()
           << QueueEndBody(converted, warned, failed) << actions << hints << int(-1);
    // A counter, not a flag, because a second run may end before the first reply is in.
    ++m_notifiesPending;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                --m_notifiesPending;
                const QDBusPendingReply<uint> reply = *call;
                // No notification service: the word is simply not given.
                if (!reply.isError()) {
                    m_lastId = reply.value();
                    m_shown.insert(m_lastId);
                }
                // Parked clicks are judged only once the last outstanding reply is in. If the
                // click on 7 overtakes the reply naming 7, it is parked, 7 enters m_shown above,
                // and the replay then emits the signal. Ids still unknown are dropped, since
                // nothing is pending by then.
                const QList<QPair<uint, QString>> early =
                    m_notifiesPending == 0 ? std::exchange(m_earlyActions, {})
                                           : QList<QPair<uint, QString>>();
                for (const auto &[id, action] : early)
                    onActionInvoked(id, action);
            });
}

void FreedesktopShell::onActionInvoked(uint id, const QString &action)
{
    if (!m_shown.contains(id)) {
        if (m_notifiesPending > 0)
            m_earlyActions.append({id, action});
        return;
    }
    // "default" is the key sent for a click on the notification itself, so the click and the
    // button do the same.
    if (action == kOpenFolderAction || action == QLatin1String("default"))
        emit openFolderRequested();
}

void FreedesktopShell::onNotificationClosed(uint id)
{
    m_shown.remove(id);
    // A closed notification cannot be replaced, so the next run starts a new one; closing an older
    // one leaves the latest id in place.
    if (id == m_lastId)
        m_lastId = 0;
}

}  // namespace vidlark

/*
 * Sends power requests to logind and guards a conversion with an inhibitor lock. The requests and
 * the taking of the lock are blocking calls bounded by one timeout, and failures are logged and
 * returned as false. The lock's whole state is the descriptor in m_inhibitor: storing it holds the
 * lock, and replacing it with an empty one lets go.
 */
#include "logindpowerservice.h"

#include <QDBusMessage>
#include <QDBusReply>

#include "desktop/appinfo.h"

namespace vidlark {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
// Long enough for a loaded machine, short enough that a hung logind does
// not freeze the window for the default 25 seconds.
const int kCallTimeoutMs = 10000;

}  // namespace

LogindPowerService::LogindPowerService(const QDBusConnection &bus, QObject *parent)
    : PowerService(parent), m_bus(bus)
{
    // Both signals carry one bool, so a single slot serves them.
    for (const char *signal : {"PrepareForSleep", "PrepareForShutdown"}) {
        m_bus.connect(kService, kPath, kManager, QLatin1String(signal), this,
                      SLOT(onPrepareFor(bool)));
    }
}

LogindPowerService::~LogindPowerService() = default;

bool LogindPowerService::powerOff()
{
    // The false is logind's "interactive" argument: polkit may not ask the user for a password, so
    // a request needing one fails.
    return callManager(QStringLiteral("PowerOff"), {false});
}

bool LogindPowerService::hibernate()
{
    return callManager(QStringLiteral("Hibernate"), {false});
}

bool LogindPowerService::suspend()
{
    return callManager(QStringLiteral("Suspend"), {false});
}

bool LogindPowerService::holdSleepShutdownInhibitor()
{
    // A second Inhibit call would take another lock for nothing.
    if (inhibitorHeld())
        return true;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
    // In order: what is blocked, who blocks it, why, and the mode. "block" forbids the action
    // until release, where "delay" would only postpone it briefly.
    call << QStringLiteral("sleep:shutdown") << appName()
         << appNameAndVersion() + QStringLiteral(" is running!") << QStringLiteral("block");
    const QDBusReply<QDBusUnixFileDescriptor> reply =
        m_bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid()) {
        qWarning("logind Inhibit failed: %s", qPrintable(reply.error().message()));
        return false;
    }
    m_inhibitor = reply.value();
    // A valid reply is not enough; the descriptor in it must be usable too.
    return inhibitorHeld();
}

void LogindPowerService::releaseInhibitor()
{
    // Dropping the last copy closes the descriptor, which is the release itself; no call to logind
    // is needed.
    m_inhibitor = QDBusUnixFileDescriptor();
}

bool LogindPowerService::inhibitorHeld() const
{
    return m_inhibitor.isValid();
}

void LogindPowerService::onPrepareFor(bool starting)
{
    // The same signal with false announces the return from sleep.
    if (starting)
        emit sleepOrShutdownAnnounced();
}

bool LogindPowerService::callManager(const QString &method, const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, method);
    call.setArguments(arguments);
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kCallTimeoutMs);
    // Anything but a proper reply counts as failure, a timeout included, as Qt reports that as an
    // error message.
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    qWarning("logind %s failed: %s", qPrintable(method), qPrintable(reply.errorMessage()));
    return false;
}

}  // namespace vidlark

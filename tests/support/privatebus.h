#pragma once

// A D-Bus daemon of a test's own, for python3-dbusmock to play the desktop's
// or the system's services on, so that no test reaches a real bus.
// Header only: the support library itself does not link Qt's D-Bus module.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>

namespace testsupport {

// The Debian python that has python3-dbusmock; a python of its own on PATH
// (pyenv and the like) does not.
inline QString dbusmockPython()
{
    return QStringLiteral("/usr/bin/python3");
}

// Starts `daemon` as a private bus; its address, or empty when it failed.
inline QString StartPrivateBus(QProcess &daemon)
{
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                  QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted() || !daemon.waitForReadyRead(10000))
        return QString();
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    return address.startsWith(QLatin1String("unix:")) ? address : QString();
}

// The arguments of every call of `method` that a dbusmock object received,
// in order, each argument taken out of its variant.
inline QList<QVariantList> MockMethodCalls(const QDBusConnection &bus, const QString &service,
                                           const QString &path, const QString &method)
{
    QList<QVariantList> calls;
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Mock"),
                                       QStringLiteral("GetMethodCalls"));
    call << method;
    const QDBusMessage reply = bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return calls;
    const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        quint64 timestamp = 0;
        QVariantList arguments;
        list.beginStructure();
        list >> timestamp >> arguments;
        list.endStructure();
        for (QVariant &argument : arguments) {
            if (argument.canConvert<QDBusVariant>())
                argument = argument.value<QDBusVariant>().variant();
        }
        calls.append(arguments);
    }
    list.endArray();
    return calls;
}

}  // namespace testsupport

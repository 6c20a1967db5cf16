/*
 * Checks FreedesktopShell by what arrives on a D-Bus session: the Notify calls a mock daemon has
 * recorded, and the launcher-entry signals a listener receives. Two connections to one private bus
 * keep the sides apart. The shell sends through the program side, while the test side reads the
 * mock's log, makes it emit signals and listens. Tests that need a notification service call
 * startDaemon first, and cleanup ends it after each test, so every daemon starts with an empty log
 * and counts its ids from 1 again.
 */
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "desktop/appinfo.h"
#include "freedesktopshell.h"
#include "privatebus.h"

using namespace vidlark;

namespace {

const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
// Set before main runs, so dbusmockPython has to work without an application object.
const QString kPython = testsupport::dbusmockPython();

// A map or list argument as plain Qt values.
QVariant Plain(const QVariant &value)
{
    // Containers that Qt has not decoded arrive wrapped in a QDBusArgument, on which toMap or
    // toStringList would give nothing. Other values are returned unchanged.
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentType() == QDBusArgument::MapType) {
            QVariantMap map;
            argument >> map;
            // Takes the inner value out of entries that are still wrapped as D-Bus variants, so
            // that toString and the like work on them. Only this one level is unwrapped.
            for (QVariant &entry : map) {
                if (entry.canConvert<QDBusVariant>())
                    entry = entry.value<QDBusVariant>().variant();
            }
            return map;
        }
        if (argument.currentType() == QDBusArgument::ArrayType) {
            // An array is read as a list of strings, which suits the actions of a Notify call.
            QStringList list;
            argument >> list;
            return list;
        }
    }
    return value;
}

}  // namespace

// Records the launcher-entry signals that reach a bus.
class LauncherListener : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival, so an index tells which call of the shell caused an update.
    QList<QPair<QString, QVariantMap>> updates;
public slots:
    // The parameter types have to match the signal's signature, a string and a map of variants, or
    // QtDBus does not deliver it here.
    void onUpdate(const QString &appUri, const QVariantMap &properties)
    {
        updates.append({appUri, properties});
    }
};

// Everything runs against a private session bus of this test, with
// python3-dbusmock's notification daemon; the user's bus is never reached.
class FreedesktopShellTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips all tests of the class.
        if (!QFile::exists(kPython))
            QSKIP("No /usr/bin/python3 for python3-dbusmock");
        m_address = testsupport::StartPrivateBus(m_bus);
        QVERIFY2(!m_address.isEmpty(), "no private bus (is dbus-daemon missing?)");
        // The two names must differ: connectToBus returns the existing connection when a name is
        // already in use, and both sides would then be one.
        m_test = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_address, QStringLiteral("test-side")));
        m_program = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_address, QStringLiteral("program-side")));
        QVERIFY(m_test->isConnected() && m_program->isConnected());
    }

    void cleanupTestCase()
    {
        // A connection stays open as long as a QDBusConnection object refers to it, so the objects
        // go first, then the names, and the bus itself last.
        m_test.reset();
        m_program.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("test-side"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program-side"));
        m_bus.terminate();
        m_bus.waitForFinished();
    }

    void cleanup()
    {
        // Not every test starts the daemon.
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished();
        }
        // The bus may notice the end of the daemon a little later. Without this wait, the next
        // startDaemon could take the old registration for its own, or withoutServiceNothingHappens
        // could still find a service.
        QTRY_VERIFY(!m_test->interface()->isServiceRegistered(kNotifications));
    }

    // The rows cover the wording: "1 file" in the singular, and a warning part that appears only
    // when the count is not zero.
    void notificationSaysHowTheRunWent_data()
    {
        QTest::addColumn<int>("converted");
        QTest::addColumn<int>("warned");
        QTest::addColumn<int>("failed");
        QTest::addColumn<QString>("body");
        QTest::newRow("all converted") << 3 << 0 << 0 << "3 files converted, 0 failed.";
        QTest::newRow("one converted, some failed") << 1 << 0 << 2 << "1 file converted, 2 failed.";
        QTest::newRow("a source ended early")
            << 5 << 1 << 0 << "5 files converted, 1 with a warning, 0 failed.";
    }
    void notificationSaysHowTheRunWent()
    {
        QFETCH(int, converted);
        QFETCH(int, warned);
        QFETCH(int, failed);
        QFETCH(QString, body);
        startDaemon();
        FreedesktopShell shell(*m_program, appDesktopId());
        shell.announceQueueEnd(converted, warned, failed);
        // Each try asks the mock for its log again, until the call has arrived.
        QTRY_COMPARE(notifyCalls().size(), 1);
        const QVariantList call = notifyCalls().first();
        // The checks below use the positions of Notify's arguments: 0 is the application name, 3
        // the title, 4 the text, 5 the actions and 6 the hints.
        QCOMPARE(call.size(), 8);
        QCOMPARE(call.at(0).toString(), QStringLiteral("Vidlark"));
        QCOMPARE(call.at(3).toString(), QStringLiteral("Conversion finished"));
        QCOMPARE(call.at(4).toString(), body);
        // Actions come as pairs of key and label, hence the even number.
        const QStringList actions = call.at(5).toStringList();
        QVERIFY2(actions.size() % 2 == 0 && actions.contains(QStringLiteral("open-folder")),
                 qPrintable(actions.join(',')));
        QCOMPARE(call.at(6).toMap().value(QStringLiteral("desktop-entry")).toString(),
                 appDesktopId());
    }

    // Only the action of our own notification opens the folder.
    void actionOpensTheFolder()
    {
        startDaemon();
        FreedesktopShell shell(*m_program, appDesktopId());
        QSignalSpy open(&shell, &DesktopShell::openFolderRequested);
        shell.announceQueueEnd(2, 0, 0);
        QTRY_COMPARE(notifyCalls().size(), 1);
        // The daemon numbers its notifications from 1; ours is the first.
        emitFromDaemon(QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                       {77u, QStringLiteral("open-folder")});
        // Id 77 was never given out, so only this second signal may count. If both did, the last
        // comparison would find 2.
        emitFromDaemon(QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                       {1u, QStringLiteral("open-folder")});
        QTRY_COMPARE(open.size(), 1);
        // Once it is closed, its id may name someone else's notification.
        emitFromDaemon(QStringLiteral("NotificationClosed"), QStringLiteral("uu"), {1u, 2u});
        emitFromDaemon(QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                       {1u, QStringLiteral("open-folder")});
        // There is no event to wait for when nothing should happen, so a fixed pause gives a wrong
        // request time to show up.
        QTest::qWait(300);
        QCOMPARE(open.size(), 1);
    }

    // A desktop without a notification service: no word, no complaint.
    void withoutServiceNothingHappens()
    {
        // Turns any warning printed during this test into a failure.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        FreedesktopShell shell(*m_program, appDesktopId());
        QSignalSpy open(&shell, &DesktopShell::openFolderRequested);
        shell.announceQueueEnd(1, 0, 1);
        // Leaves time for a late error reply from the bus, which must not cause a warning either.
        QTest::qWait(500);
        QCOMPARE(open.size(), 0);

        // The second case is a session without any bus: all three calls have to return quietly on
        // a connection that was never made.
        QDBusConnection none = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-bus"));
        QVERIFY(!none.isConnected());
        FreedesktopShell unconnected(none, appDesktopId());
        unconnected.showQueueProgress(0.5, 1);
        unconnected.announceQueueEnd(1, 0, 0);
        unconnected.clearQueueProgress();
        QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
    }

    void dockShowsProgressAndRowsLeft()
    {
        LauncherListener listener;
        // Empty service and path accept the signal from any sender and object. The signal is
        // broadcast, so this test needs no daemon.
        QVERIFY(m_test->connect(
            QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
            QStringLiteral("Update"), &listener, SLOT(onUpdate(QString, QVariantMap))));
        FreedesktopShell shell(*m_program, appDesktopId());
        shell.showQueueProgress(0.25, 3);
        shell.showQueueProgress(1.0, 0);
        shell.clearQueueProgress();
        // Signals of one sender arrive in the order sent, so updates 0, 1 and 2 belong to the
        // three calls above.
        QTRY_COMPARE(listener.updates.size(), 3);
        // Written out instead of built from appDesktopId(), so a changed id is noticed here.
        const QString uri = QStringLiteral("application://io.github.zolt.Vidlark.desktop");
        for (const auto &update : listener.updates)
            QCOMPARE(update.first, uri);
        const QVariantMap first = listener.updates.at(0).second;
        QCOMPARE(first.value(QStringLiteral("progress")).toDouble(), 0.25);
        QCOMPARE(first.value(QStringLiteral("progress-visible")).toBool(), true);
        QCOMPARE(first.value(QStringLiteral("count")).toLongLong(), 3);
        QCOMPARE(first.value(QStringLiteral("count-visible")).toBool(), true);
        // With no rows left the count is hidden, although the progress is at 1.0.
        const QVariantMap last = listener.updates.at(1).second;
        QCOMPARE(last.value(QStringLiteral("progress")).toDouble(), 1.0);
        QCOMPARE(last.value(QStringLiteral("count-visible")).toBool(), false);
        const QVariantMap cleared = listener.updates.at(2).second;
        QCOMPARE(cleared.value(QStringLiteral("progress-visible")).toBool(), false);
        QCOMPARE(cleared.value(QStringLiteral("count-visible")).toBool(), false);
        // m_test outlives the local listener, so the connection is undone with the same arguments
        // that made it.
        m_test->disconnect(
            QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
            QStringLiteral("Update"), &listener, SLOT(onUpdate(QString, QVariantMap)));
    }

private:
    void startDaemon()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without this address the mock would look for the user's session bus and claim the
        // notification name there.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        m_daemon.setProcessEnvironment(environment);
        // Sends the daemon's error output to that of the test, where a Python failure can be read.
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.start(kPython,
                       {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                        QStringLiteral("--template"), QStringLiteral("notification_daemon")});
        QVERIFY(m_daemon.waitForStarted());
        // A started process is not yet a service: Python first has to load the template and claim
        // the name, so the test waits for the name.
        QTRY_VERIFY_WITH_TIMEOUT(m_test->interface()->isServiceRegistered(kNotifications), 20000);
    }

    // Calls the mock's control interface, which sits on the same object as the notification
    // service. The call blocks until the reply or an error message is there.
    QDBusMessage callMock(const QString &method, const QVariantList &arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kNotifications, kPath, kMock, method);
        call.setArguments(arguments);
        return m_test->call(call);
    }

    // The signature describes the arguments in D-Bus type letters: "us" is an unsigned number and
    // a string, which is why callers write 1u. The mock emits the signal from its own connection,
    // so it reaches the shell as one from the real service would.
    void emitFromDaemon(const QString &name, const QString &signature,
                        const QVariantList &arguments)
    {
        const QDBusMessage reply =
            callMock(QStringLiteral("EmitSignal"), {kNotifications, name, signature, arguments});
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }

    QList<QVariantList> notifyCalls()
    {
        QList<QVariantList> calls =
            testsupport::MockMethodCalls(*m_test, kNotifications, kPath, QStringLiteral("Notify"));
        // Converts the arguments in place, so that the tests can use toMap and toStringList on
        // them.
        for (QVariantList &arguments : calls) {
            for (QVariant &argument : arguments)
                argument = Plain(argument);
        }
        return calls;
    }

    // The bus lives for the whole class, whereas m_daemon is started anew by the tests that need
    // it.
    QProcess m_bus;
    QString m_address;
    QProcess m_daemon;
    // Held by pointer because the connections can only be made once initTestCase knows the
    // address.
    std::unique_ptr<QDBusConnection> m_test;
    std::unique_ptr<QDBusConnection> m_program;
};

QTEST_GUILESS_MAIN(FreedesktopShellTest)
#include "tst_freedesktopshell.moc"

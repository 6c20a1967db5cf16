/*
 * Exercises LogindPowerService over real D-Bus traffic and judges it by its return values, its
 * signal and what the mock logind recorded. One named connection, opened in initTestCase, is
 * shared by the service under test and the helpers that question the mock. Tests that need logind
 * call startLogind() first, and cleanup() stops it again, so each of them begins with an empty
 * call record and no inhibitors.
 */
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "logindpowerservice.h"
#include "privatebus.h"

using namespace vidlark;

namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
const QString kPython = testsupport::dbusmockPython();

// The text fields of one entry in logind's inhibitor list; the uid and pid that follow them on the
// wire are not kept.
struct Inhibitor {
    QString what, who, why, mode;
};

}  // namespace

// Everything runs against a private bus of this test with python3-dbusmock
// playing logind; the machine's system bus is never reached.
class TestLogindPower : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void powerRequestsCallLogind_data();
    void powerRequestsCallLogind();
    void refusedRequestReportsFailure_data();
    void refusedRequestReportsFailure();
    void withoutLogindEverythingFails();
    void inhibitorIsHeldUntilReleased();
    void announcementsOfSleepAndShutdown_data();
    void announcementsOfSleepAndShutdown();

private:
    void startLogind();
    QDBusMessage callMock(const QString &method, const QVariantList &arguments = {});
    QList<QVariantList> callsOf(const QString &method);
    QList<Inhibitor> inhibitors();

    QProcess m_bus;
    QString m_address;
    // Runs from startLogind() until the next cleanup(), so no two tests see the same instance.
    QProcess m_logind;
    std::unique_ptr<QDBusConnection> m_connection;
};

void TestLogindPower::initTestCase()
{
    if (!QFile::exists(kPython))
        QSKIP("No /usr/bin/python3 for python3-dbusmock");
    m_address = testsupport::StartPrivateBus(m_bus);
    QVERIFY2(!m_address.isEmpty(), "no private bus (is dbus-daemon missing?)");
    m_connection = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(m_address, QStringLiteral("vidlark-test-bus")));
    QVERIFY2(m_connection->isConnected(), qPrintable(m_connection->lastError().message()));
}

void TestLogindPower::cleanupTestCase()
{
    // A named connection closes only when its last QDBusConnection object is gone, so ours goes
    // before the name is given up. This also runs after initTestCase skipped, when the pointer is
    // still null and no bus process was started.
    m_connection.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("vidlark-test-bus"));
    m_bus.terminate();
    m_bus.waitForFinished();
}

void TestLogindPower::cleanup()
{
    if (m_logind.state() != QProcess::NotRunning) {
        m_logind.terminate();
        m_logind.waitForFinished();
    }
    // The bus may drop the name a little after the process ends. Without this wait the next
    // startLogind() could take the old registration for the new one, and
    // withoutLogindEverythingFails() could still see a logind.
    QTRY_VERIFY(!m_connection->interface()->isServiceRegistered(kLogind));
}

void TestLogindPower::startLogind()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The template serves the system bus; here that is our private bus.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
    m_logind.setProcessEnvironment(environment);
    m_logind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_logind.start(kPython, {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                             QStringLiteral("--template"), QStringLiteral("logind")});
    QVERIFY(m_logind.waitForStarted());
    // A started interpreter is not yet a logind: the name appears only once dbusmock has loaded
    // its template, so calls made earlier would find no service.
    QTRY_VERIFY_WITH_TIMEOUT(m_connection->interface()->isServiceRegistered(kLogind), 20000);
}

// Talks to the mock's control interface, not to the Manager interface the service uses. The call
// blocks, and a failure comes back as an error message, so callers for whom it matters check
// type().
QDBusMessage TestLogindPower::callMock(const QString &method, const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kLogind, kPath, kMock, method);
    call.setArguments(arguments);
    return m_connection->call(call);
}

// The arguments of every call of `method` that logind received, in order.
QList<QVariantList> TestLogindPower::callsOf(const QString &method)
{
    return testsupport::MockMethodCalls(*m_connection, kLogind, kPath, method);
}

// Asks logind itself rather than the service, so it shows which locks really exist on the other
// side.
QList<Inhibitor> TestLogindPower::inhibitors()
{
    QList<Inhibitor> held;
    const QDBusMessage reply = m_connection->call(
        QDBusMessage::createMethodCall(kLogind, kPath, kManager, QStringLiteral("ListInhibitors")));
    const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        Inhibitor inhibitor;
        uint uid = 0, pid = 0;
        list.beginStructure();
        // The fields carry no names on the wire, so they have to be read in exactly this order;
        // uid and pid are read just to reach the end of the structure.
        list >> inhibitor.what >> inhibitor.who >> inhibitor.why >> inhibitor.mode >> uid >> pid;
        list.endStructure();
        held.append(inhibitor);
    }
    list.endArray();
    return held;
}

void TestLogindPower::powerRequestsCallLogind_data()
{
    QTest::addColumn<QString>("method");
    QTest::newRow("turn off") << "PowerOff";
    QTest::newRow("hibernate") << "Hibernate";
    QTest::newRow("stand by") << "Suspend";
}

// The name doubles as the D-Bus method and as the choice of call here. Anything but the first two
// ends in suspend(), so a new data row needs its own branch.
static bool Request(PowerService &power, const QString &method)
{
    if (method == QLatin1String("PowerOff"))
        return power.powerOff();
    if (method == QLatin1String("Hibernate"))
        return power.hibernate();
    return power.suspend();
}

void TestLogindPower::powerRequestsCallLogind()
{
    QFETCH(QString, method);
    startLogind();
    LogindPowerService power(*m_connection);

    QVERIFY(Request(power, method));
    // Exactly the one request, never interactive (polkit must not prompt).
    const QList<QVariantList> calls = callsOf(method);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first(), QVariantList{false});
    // For "Hibernate", for example, the records of PowerOff and Suspend must both be empty.
    for (const QString &other :
         {QStringLiteral("PowerOff"), QStringLiteral("Hibernate"), QStringLiteral("Suspend")}) {
        if (other != method)
            QVERIFY(callsOf(other).isEmpty());
    }
}

void TestLogindPower::refusedRequestReportsFailure_data()
{
    powerRequestsCallLogind_data();
}

void TestLogindPower::refusedRequestReportsFailure()
{
    QFETCH(QString, method);
    startLogind();
    // As logind answers when polkit says no.
    const QDBusMessage replaced =
        callMock(QStringLiteral("AddMethod"),
                 {kManager, method, QStringLiteral("b"), QString(),
                  QStringLiteral("raise dbus.exceptions.DBusException('Access denied', "
                                 "name='org.freedesktop.DBus.Error.AccessDenied')")});
    // Had the replacement failed, the template's own method would accept the request and the
    // checks below would fail for a misleading reason.
    QCOMPARE(replaced.type(), QDBusMessage::ReplyMessage);
    LogindPowerService power(*m_connection);

    QVERIFY(!Request(power, method));
    // Shows that the failure came from logind's answer and not from a request that was never sent,
    // and that the request was not repeated.
    QCOMPARE(callsOf(method).size(), 1);
}

void TestLogindPower::withoutLogindEverythingFails()
{
    // No startLogind() here: the test relies on cleanup() having waited until the name was gone.
    LogindPowerService power(*m_connection);
    QVERIFY(!power.powerOff());
    QVERIFY(!power.hibernate());
    QVERIFY(!power.suspend());
    QVERIFY(!power.holdSleepShutdownInhibitor());
    QVERIFY(!power.inhibitorHeld());
}

void TestLogindPower::inhibitorIsHeldUntilReleased()
{
    startLogind();
    LogindPowerService power(*m_connection);
    QVERIFY(!power.inhibitorHeld());

    QVERIFY(power.holdSleepShutdownInhibitor());
    QVERIFY(power.inhibitorHeld());
    // Holding again keeps the one lock rather than stacking a second.
    QVERIFY(power.holdSleepShutdownInhibitor());
    const QList<Inhibitor> held = inhibitors();
    QCOMPARE(held.size(), 1);
    QCOMPARE(held.first().what, QStringLiteral("sleep:shutdown"));
    QCOMPARE(held.first().who, QStringLiteral("Vidlark"));
    // Compared letter by letter, both spaces included, so a change to the service's text has to be
    // made here too.
    QCOMPARE(held.first().why, QStringLiteral("Vidlark  2.58.12 is running!"));
    QCOMPARE(held.first().mode, QStringLiteral("block"));
    // Still held a while later: the lock lives as long as our descriptor.
    QTest::qWait(300);
    QCOMPARE(inhibitors().size(), 1);

    power.releaseInhibitor();
    QVERIFY(!power.inhibitorHeld());
    // The service reports the release at once, but the mock is another process and drops its entry
    // some time after the descriptor closes, hence the polling.
    QTRY_VERIFY(inhibitors().isEmpty());

    // And it can be taken again for the next queue.
    QVERIFY(power.holdSleepShutdownInhibitor());
    QTRY_COMPARE(inhibitors().size(), 1);
}

void TestLogindPower::announcementsOfSleepAndShutdown_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("starting");
    QTest::addColumn<int>("announced");

    QTest::newRow("going to sleep") << "PrepareForSleep" << true << 1;
    QTest::newRow("back from sleep") << "PrepareForSleep" << false << 0;
    QTest::newRow("shutting down") << "PrepareForShutdown" << true << 1;
    QTest::newRow("shutdown called off") << "PrepareForShutdown" << false << 0;
}

void TestLogindPower::announcementsOfSleepAndShutdown()
{
    QFETCH(QString, signal);
    QFETCH(bool, starting);
    QFETCH(int, announced);
    startLogind();
    LogindPowerService power(*m_connection);
    // Connected before the first signal is emitted, as a spy does not see earlier ones.
    QSignalSpy spy(&power, &PowerService::sleepOrShutdownAnnounced);

    // EmitSignal takes the signal's values as one list, so the bool is wrapped in a list of its
    // own instead of being passed as a plain fourth argument.
    const auto emitManagerSignal = [this](const QString &name, bool value) {
        return callMock(QStringLiteral("EmitSignal"),
                        {kManager, name, QStringLiteral("b"), QVariant(QVariantList{value})})
            .type();
    };
    QCOMPARE(emitManagerSignal(signal, starting), QDBusMessage::ReplyMessage);
    // Then an announcement that surely counts: signals keep their order, so
    // once it has arrived the first one has been handled too.
    QCOMPARE(emitManagerSignal(QStringLiteral("PrepareForSleep"), true),
             QDBusMessage::ReplyMessage);
    // "going to sleep" expects 1 + 1 = 2 announcements, "back from sleep" 0 + 1 = 1. The polling
    // stops at the first match, so the short wait and second comparison catch a surplus one that
    // arrives late.
    QTRY_COMPARE(spy.count(), announced + 1);
    QTest::qWait(50);
    QCOMPARE(spy.count(), announced + 1);
}

QTEST_GUILESS_MAIN(TestLogindPower)

#include "tst_logindpower.moc"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <cstring>

#include "singleinstance.h"

using namespace vidlark;

namespace {

// This test starts itself with this argument to play the later start.
const char kSecondStartArgument[] = "--second-start";
// Exit codes of the later start.
const int kHandedOver = 0;
const int kClaimedItself = 10;
const int kNotDelivered = 11;

int RunSecondStart(const QString &serverName)
{
    SingleInstance instance(serverName);
    if (instance.claim())
        return kClaimedItself;
    return instance.notifyRunningInstance() ? kHandedOver : kNotDelivered;
}

// A socket file with nobody behind it, as a killed instance leaves it.
bool LeaveStaleSocket(const QString &path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
    const bool bound = bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

}  // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaultNameIsPerUser();
    void firstStartClaims();
    void secondStartHandsOverAndRaisesFirst();
    void secondStartInSameProcessIsRefused();
    void staleSocketIsTakenOver();
    void nameIsFreeAgainAfterFirstEnds();
    void ignoresAnythingButARaiseRequest_data();
    void ignoresAnythingButARaiseRequest();
    void notifyWithoutRunningInstanceFails();
    void handsOverFilesThenRaises();

private:
    QString m_name;
};

void TestSingleInstance::init()
{
    static int counter = 0;
    // A name of this test alone, so no real instance is ever reached.
    m_name = QStringLiteral("VidlarkTest-%1-%2").arg(getpid()).arg(++counter);
}

void TestSingleInstance::cleanup()
{
    QLocalServer::removeServer(m_name);
}

void TestSingleInstance::defaultNameIsPerUser()
{
    QCOMPARE(SingleInstance::DefaultServerName(), QStringLiteral("Vidlark%1").arg(getuid()));
}

void TestSingleInstance::firstStartClaims()
{
    SingleInstance first(m_name);
    QVERIFY(first.claim());
    QVERIFY(first.isListening());
}

void TestSingleInstance::secondStartHandsOverAndRaisesFirst()
{
    SingleInstance first(m_name);
    QVERIFY(first.claim());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);

    QProcess second;
    second.start(QCoreApplication::applicationFilePath(),
                 {QLatin1String(kSecondStartArgument), m_name});
    QVERIFY(second.waitForStarted());
    // The first instance serves the request from its event loop while the
    // second one waits for its write to go through.
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), kHandedOver);
    QTRY_COMPARE(raised.count(), 1);
    QVERIFY(first.isListening());
}

void TestSingleInstance::secondStartInSameProcessIsRefused()
{
    SingleInstance first(m_name);
    QVERIFY(first.claim());
    SingleInstance second(m_name);
    QVERIFY(!second.claim());
    QVERIFY(!second.isListening());
}

void TestSingleInstance::staleSocketIsTakenOver()
{
    QLocalServer probe;
    QVERIFY(probe.listen(m_name));
    const QString path = probe.fullServerName();
    probe.close();
    QVERIFY(LeaveStaleSocket(path));

    SingleInstance first(m_name);
    QVERIFY(first.claim());
    QVERIFY(first.isListening());

    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    SingleInstance second(m_name);
    QVERIFY(!second.claim());
    // The request is written before anyone reads it: the running instance
    // picks it up from its event loop.
    QVERIFY(second.notifyRunningInstance());
    QTRY_COMPARE(raised.count(), 1);
}

void TestSingleInstance::nameIsFreeAgainAfterFirstEnds()
{
    {
        SingleInstance first(m_name);
        QVERIFY(first.claim());
    }
    SingleInstance next(m_name);
    QVERIFY(next.claim());
    QVERIFY(next.isListening());
}

void TestSingleInstance::ignoresAnythingButARaiseRequest_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("raises");

    QTest::newRow("raise") << QByteArray("raise\n") << 1;
    QTest::newRow("other word") << QByteArray("quit\n") << 0;
    QTest::newRow("no line end") << QByteArray("raise") << 0;
    QTest::newRow("trailing blank") << QByteArray("raise \n") << 0;
    QTest::newRow("long garbage") << QByteArray(4096, 'x') << 0;
    QTest::newRow("only the first line counts") << QByteArray("hello\nraise\n") << 0;
    QTest::newRow("files") << QByteArray("open\n/tmp/a.flv\n\n") << 1;
    QTest::newRow("files without their end") << QByteArray("open\n/tmp/a.flv\n") << 0;
    QTest::newRow("relative file") << QByteArray("open\na.flv\n\n") << 0;
}

void TestSingleInstance::ignoresAnythingButARaiseRequest()
{
    QFETCH(QByteArray, sent);
    QFETCH(int, raises);

    SingleInstance first(m_name);
    QVERIFY(first.claim());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);

    QLocalSocket client;
    client.connectToServer(m_name);
    QVERIFY(client.waitForConnected(5000));
    client.write(sent);
    QVERIFY(client.waitForBytesWritten(5000));
    // Let the server read what came; it closes the connection after a
    // line or on too much text, and the client's own close ends the rest.
    QTest::qWait(200);
    client.disconnectFromServer();
    QTest::qWait(200);
    QCOMPARE(raised.count(), raises);
    QVERIFY(first.isListening());
}

void TestSingleInstance::notifyWithoutRunningInstanceFails()
{
    SingleInstance lone(m_name);
    QVERIFY(!lone.notifyRunningInstance({}, 500));
}

void TestSingleInstance::handsOverFilesThenRaises()
{
    SingleInstance first(m_name);
    QVERIFY(first.claim());
    QStringList order;
    QList<QStringList> handedOver;
    connect(&first, &SingleInstance::filesHandedOver, this, [&](const QStringList &files) {
        order << QStringLiteral("files");
        handedOver << files;
    });
    connect(&first, &SingleInstance::raiseRequested, this,
            [&] { order << QStringLiteral("raise"); });

    const QStringList files{QStringLiteral("/home/u/My Videos/a.flv"),
                            QStringLiteral("/tmp/line\nbreak.mp4")};
    SingleInstance second(m_name);
    QVERIFY(!second.claim());
    QVERIFY(second.notifyRunningInstance(files));
    QTRY_COMPARE(order, (QStringList{QStringLiteral("files"), QStringLiteral("raise")}));
    QCOMPARE(handedOver, QList<QStringList>{files});
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kSecondStartArgument) == 0)
        return RunSecondStart(QString::fromLocal8Bit(argv[2]));
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"

/*
 * Checks that the first start on a name claims it and that later starts hand over to it, through a
 * socket file in a temporary folder. Where two processes are needed, the program starts its own
 * executable again: main() looks at the arguments first and then plays a later start or a foreign
 * listener instead of running the tests. init() gives each test and data row a fresh name in
 * m_name, and cleanup() removes what is left there. Signals from the running instance arrive
 * through this process's event loop, so the tests wait for them with QTRY macros or qWait().
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "singleinstance.h"

using namespace vidlark;

namespace {

// This test starts itself with this argument to play the later start.
const char kSecondStartArgument[] = "--second-start";
// ... and with this one, as another user, to listen on a socket.
const char kForeignListenerArgument[] = "--foreign-listener";
const uid_t kOtherUser = 65534;  // nobody
// Exit codes of the later start.
const int kHandedOver = 0;
// Distinct from 0, from the 1 of a listener that fails and from the 3 of a failed change of user,
// so an exit code names one outcome.
const int kClaimedItself = 10;
const int kNotDelivered = 11;

// claim() comes first because a hand-over only makes sense once the name is found taken. The exit
// code is all that the parent sees of this process.
int RunSecondStart(const QString &serverName)
{
    SingleInstance instance(serverName);
    if (instance.claim())
        return kClaimedItself;
    return instance.notifyRunningInstance() ? kHandedOver : kNotDelivered;
}

int RunForeignListener(const QString &path)
{
    QLocalServer server;
    if (!server.listen(path))
        return 1;
    // Answers until the test ends it.
    return QCoreApplication::exec();
}

// A socket file with nobody behind it, as a killed instance leaves it.
bool LeaveStaleSocket(const QString &path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // Zeroing the whole address keeps the path terminated: strncpy() copies at most one byte less
    // than the field holds.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
    // bind() creates the file and close() does not remove it. As listen() is never called and the
    // descriptor is gone, connecting to the file is refused.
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
    void defaultNameLiesInAPrivateFolder_data();
    void defaultNameLiesInAPrivateFolder();
    void socketOfAnotherUserIsNotAnInstance();
    void anythingButASocketIsLeftAlone_data();
    void anythingButASocketIsLeftAlone();

private:
    QTemporaryDir m_folder;
    QString m_name;
};

void TestSingleInstance::init()
{
    // Static, so it grows over all tests and data rows: QTest calls init() before each one. A name
    // such as Vidlark-3 is not used twice, and a folder or FIFO left at an earlier name cannot
    // disturb a later test.
    static int counter = 0;
    // A path of this test alone, so no real instance is ever reached.
    QVERIFY(m_folder.isValid());
    m_name = m_folder.filePath(QStringLiteral("Vidlark-%1").arg(++counter));
}

// Runs after a failed test too. It removes a file or socket at the name; a folder left there goes
// with m_folder.
void TestSingleInstance::cleanup()
{
    QLocalServer::removeServer(m_name);
}

void TestSingleInstance::defaultNameIsPerUser()
{
    // Every login of the user shares the session's runtime folder, whatever
    // its temporary folder.
    QTemporaryDir runtime;
    QVERIFY(QFile::setPermissions(
        runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const QString name = SingleInstance::DefaultServerName();
    // Unset before the comparison, because QCOMPARE returns from the test on failure and would
    // leave the variable set for the tests that follow.
    qunsetenv("XDG_RUNTIME_DIR");
    QCOMPARE(name, runtime.path() + QStringLiteral("/Vidlark"));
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
    // The spy must exist before the second process starts, or an early raise would go uncounted.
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
    // Has to come before the first claim: the file then exists at the name with nothing listening.
    QVERIFY(LeaveStaleSocket(m_name));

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
        // The inner block destroys the first instance before the next one claims, which is what
        // frees the name.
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
    // The first line, "hello", decides; the valid request after it must not be acted on.
    QTest::newRow("only the first line counts") << QByteArray("hello\nraise\n") << 0;
    QTest::newRow("files") << QByteArray("open\n/tmp/a.flv\n\n") << 1;
    // An empty line ends the file list. Here it is missing, so the list may be cut short and
    // nothing is raised.
    QTest::newRow("files without their end") << QByteArray("open\n/tmp/a.flv\n") << 0;
    // A relative name would depend on the working folder of the process that reads it.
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
    // Most rows expect 0, and waiting for a condition cannot prove that nothing comes, so the
    // count is read after fixed pauses.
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
    // Both signals write into one list, so their relative order can be compared; two separate
    // spies would not show it.
    QStringList order;
    QList<QStringList> handedOver;
    connect(&first, &SingleInstance::filesHandedOver, this, [&](const QStringList &files) {
        order << QStringLiteral("files");
        handedOver << files;
    });
    connect(&first, &SingleInstance::raiseRequested, this,
            [&] { order << QStringLiteral("raise"); });

    // The names hold a blank and a line break on purpose: the request is made of lines, so a break
    // inside a name must not split it in two.
    const QStringList files{QStringLiteral("/home/u/My Videos/a.flv"),
                            QStringLiteral("/tmp/line\nbreak.mp4")};
    SingleInstance second(m_name);
    QVERIFY(!second.claim());
    QVERIFY(second.notifyRunningInstance(files));
    QTRY_COMPARE(order, (QStringList{QStringLiteral("files"), QStringLiteral("raise")}));
    QCOMPARE(handedOver, QList<QStringList>{files});
}

void TestSingleInstance::anythingButASocketIsLeftAlone_data()
{
    QTest::addColumn<QString>("thing");
    QTest::newRow("folder") << "folder";
    QTest::newRow("file with content") << "file";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to a file") << "link";
}

// Whatever lies at the name and is not a socket stays as it was; the first
// start listens at the next name, where a later start finds it and hands
// over its files: never two instances, never a lost hand-over.
void TestSingleInstance::anythingButASocketIsLeftAlone()
{
    QFETCH(QString, thing);
    // Each row makes this file; it is copied, linked to or just left beside the thing, and must
    // read the same at the end.
    const QString target = m_folder.filePath(QStringLiteral("target-") + thing);
    QFile targetFile(target);
    QVERIFY(targetFile.open(QIODevice::WriteOnly));
    targetFile.write("keep me");
    targetFile.close();
    if (thing == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(m_name));
        QVERIFY(QFile::copy(target, m_name + QStringLiteral("/inside")));
    } else if (thing == QLatin1String("file")) {
        QVERIFY(QFile::copy(target, m_name));
    } else if (thing == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(m_name).constData(), 0600), 0);
    } else {
        QVERIFY(QFile::link(target, m_name));
    }
    const auto contentAt = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    SingleInstance first(m_name);
    QVERIFY(first.claim());
    QVERIFY(first.isListening());
    // With the name taken by something else, Vidlark-7 becomes Vidlark-7-2 here.
    QCOMPARE(first.serverName(), m_name + QStringLiteral("-2"));
    QSignalSpy handedOver(&first, &SingleInstance::filesHandedOver);

    QProcess second;
    // This start is given the original name, not the one with the suffix, so it must find its own
    // way to the second name.
    second.start(QCoreApplication::applicationFilePath(),
                 {QLatin1String(kSecondStartArgument), m_name});
    QVERIFY(second.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
    QCOMPARE(second.exitCode(), kHandedOver);

    SingleInstance third(m_name);
    QVERIFY(!third.claim());
    QVERIFY(third.notifyRunningInstance({QStringLiteral("/v/a b.flv")}));
    // The process above handed over no files, so the one entry must come from the third start.
    QTRY_COMPARE(handedOver.count(), 1);
    QCOMPARE(handedOver.first().first().toStringList(), QStringList{QStringLiteral("/v/a b.flv")});

    QFileInfo info(m_name);
    if (thing == QLatin1String("folder")) {
        QVERIFY(info.isDir());
        QCOMPARE(contentAt(m_name + QStringLiteral("/inside")), QByteArray("keep me"));
    } else if (thing == QLatin1String("file")) {
        // isFile() follows links, so a link put in the file's place is ruled out separately.
        QVERIFY(info.isFile() && !info.isSymLink());
        QCOMPARE(contentAt(m_name), QByteArray("keep me"));
    } else if (thing == QLatin1String("link")) {
        QCOMPARE(info.symLinkTarget(), target);
    } else {
        // Reading a FIFO with no writer would block, so only its type is checked, with lstat().
        struct stat st = {};
        QCOMPARE(::lstat(QFile::encodeName(m_name).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }
    QCOMPARE(contentAt(target), QByteArray("keep me"));
}

void TestSingleInstance::defaultNameLiesInAPrivateFolder_data()
{
    QTest::addColumn<QString>("runtime");   // "" unset, "open" readable by all
    QTest::addColumn<QString>("fallback");  // "" none yet, "foreign" another user's
    QTest::addColumn<QString>("expected");  // "runtime", "fallback" or ""

    QTest::newRow("private runtime folder") << "private"
                                            << ""
                                            << "runtime";
    QTest::newRow("no runtime folder") << ""
                                       << ""
                                       << "fallback";
    QTest::newRow("runtime folder open to others") << "open"
                                                   << ""
                                                   << "fallback";
    // The link's target is itself a private folder, so the link alone is the ground for refusal.
    QTest::newRow("runtime folder is a link") << "link"
                                              << ""
                                              << "fallback";
    QTest::newRow("fallback made by another user") << ""
                                                   << "foreign"
                                                   << "";
}

void TestSingleInstance::defaultNameLiesInAPrivateFolder()
{
    QFETCH(QString, runtime);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    if (fallback == QLatin1String("foreign") && geteuid() != 0)
        QSKIP("needs root to make a folder of another user");

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString runtimeDir = root.filePath(QStringLiteral("run"));
    const QString tmp = root.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmp));
    const QString own = tmp + QStringLiteral("/vidlark-%1").arg(geteuid());
    if (runtime == QLatin1String("private") || runtime == QLatin1String("open"))
        QCOMPARE(mkdir(QFile::encodeName(runtimeDir).constData(),
                       runtime == QLatin1String("open") ? 0755 : 0700),
                 0);
    if (runtime == QLatin1String("link")) {
        const QString target = root.filePath(QStringLiteral("elsewhere"));
        QCOMPARE(mkdir(QFile::encodeName(target).constData(), 0700), 0);
        QVERIFY(QFile::link(target, runtimeDir));
    }
    if (fallback == QLatin1String("foreign")) {
        // Rights are already owner-only, so the owner is the one thing wrong with this folder.
        QCOMPARE(mkdir(QFile::encodeName(own).constData(), 0700), 0);
        QCOMPARE(chown(QFile::encodeName(own).constData(), kOtherUser, kOtherUser), 0);
    }

    const QString found = PrivateRuntimeFolder(runtime.isEmpty() ? QString() : runtimeDir, tmp);
    const QString wanted = expected == QLatin1String("runtime")    ? runtimeDir
                           : expected == QLatin1String("fallback") ? own
                                                                   : QString();
    QCOMPARE(found, wanted);
    if (expected == QLatin1String("fallback")) {
        // The test never made this folder in these rows, so its presence and its 0700 rights come
        // from PrivateRuntimeFolder(). The mask drops the file type bits.
        struct stat info = {};
        QCOMPARE(lstat(QFile::encodeName(own).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0700);
    }
}

// Only root can play another user. A listener of that user behind the
// name is neither handed over to nor allowed to keep the program out.
void TestSingleInstance::socketOfAnotherUserIsNotAnInstance()
{
    if (geteuid() != 0)
        QSKIP("needs root to run a listener as another user");
    // The temporary folder is private to root; the other user needs write and search rights to
    // create the socket in it.
    QVERIFY(QFile::setPermissions(
        m_folder.path(), QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser |
                             QFileDevice::ReadOther | QFileDevice::WriteOther |
                             QFileDevice::ExeOther));
    QProcess foreign;
    foreign.setChildProcessModifier([] {
        // Runs in the child between fork and exec. The group goes first, because after setuid()
        // the process may no longer change it. _exit() leaves without running the parent's exit
        // handlers.
        if (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0)
            _exit(3);
    });
    foreign.start(QCoreApplication::applicationFilePath(),
                  {QLatin1String(kForeignListenerArgument), m_name});
    QVERIFY(foreign.waitForStarted());
    // waitForStarted() tells only that the process runs; the file shows that it has got as far as
    // binding its socket.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(m_name).exists(), 10000);
    struct stat info = {};
    QCOMPARE(lstat(QFile::encodeName(m_name).constData(), &info), 0);
    // Confirms the setup: without the change of user, the checks below would test nothing.
    QCOMPARE(info.st_uid, kOtherUser);

    SingleInstance later(m_name);
    QVERIFY(!later.notifyRunningInstance({}, 2000));
    QVERIFY(later.claim());
    QVERIFY(later.isListening());
    // The listener's event loop has no end of its own; waiting collects the process before its
    // QProcess goes out of scope.
    foreign.kill();
    foreign.waitForFinished();
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The helper roles are picked before qExec(), which would take these arguments for its own
    // options.
    if (argc == 3 && qstrcmp(argv[1], kSecondStartArgument) == 0)
        return RunSecondStart(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], kForeignListenerArgument) == 0)
        return RunForeignListener(QString::fromLocal8Bit(argv[2]));
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"

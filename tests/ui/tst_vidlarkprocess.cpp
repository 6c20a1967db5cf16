// The built program as a user starts it: one instance per user, the user's
// folder tree, and leaving through the normal exit when it is ended.
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include "testpaths.h"

namespace {

QString ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A private world for the program: its own home, XDG folders and
// temporary folder (where the single-instance socket lies), no display,
// and D-Bus addresses that lead nowhere so that nothing reaches the
// machine's real session or power functions.
struct ProgramWorld {
    QTemporaryDir root;
    QString home;

    explicit ProgramWorld(const QString &homeOverride = QString())
    {
        home = homeOverride.isEmpty() ? root.filePath(QStringLiteral("home/tester")) : homeOverride;
        if (homeOverride.isEmpty())
            QDir().mkpath(home);
        for (const char *dir : {"tmp", "tmp2", "run"})
            QDir().mkpath(root.filePath(QLatin1String(dir)));
        QFile::setPermissions(root.filePath(QStringLiteral("run")), QFileDevice::ReadOwner |
                                                                        QFileDevice::WriteOwner |
                                                                        QFileDevice::ExeOwner);
    }

    // `tmp` names the temporary folder: two logins of one user may have
    // different ones.
    QProcessEnvironment environment(const QString &tmp = QStringLiteral("tmp")) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                 "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR", "SESSION_MANAGER"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("TMPDIR"), root.filePath(tmp));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString nowhere =
            QStringLiteral("unix:path=") + root.filePath(QStringLiteral("no-bus"));
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), nowhere);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), nowhere);
        return env;
    }

    void start(QProcess &process, const QString &tmp = QStringLiteral("tmp")) const
    {
        process.setProcessEnvironment(environment(tmp));
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(testsupport::programDir() + QStringLiteral("/vidlark"), {});
    }

    QString instanceSocket() const { return root.filePath(QStringLiteral("run/Vidlark")); }

    QString destinationIni() const
    {
        return home + QStringLiteral("/Documents/ZOLT/Vidlark/profile/destination.ini");
    }
};

// Ends a program the test started, whatever happened to it.
struct Reaper {
    QProcess &process;
    ~Reaper()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

// A later start with the temporary folder `tmp` ends at once, without a
// window, handing over to the running instance.
void VerifySecondStartHandsOver(const ProgramWorld &world, const QString &tmp)
{
    QProcess second;
    Reaper reapSecond{second};
    world.start(second, tmp);
    QVERIFY(second.waitForStarted());
    QVERIFY2(second.waitForFinished(20000), "the second start did not end");
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
}

}  // namespace

class VidlarkProcessTest : public QObject {
    Q_OBJECT
private slots:
    // The first start builds the user's tree and stays; a second start hands
    // over to it and ends at once without a window, also from a login with
    // another temporary folder (both share the session's runtime folder);
    // ending the first from outside still saves the destination history.
    void secondStartHandsOverAndEndSaves_data()
    {
        QTest::addColumn<QString>("secondTmp");
        QTest::newRow("same temporary folder") << QStringLiteral("tmp");
        QTest::newRow("other temporary folder") << QStringLiteral("tmp2");
    }
    void secondStartHandsOverAndEndSaves()
    {
        QFETCH(QString, secondTmp);
        ProgramWorld world;
        QVERIFY(world.root.isValid());
        QProcess first;
        Reaper reapFirst{first};
        world.start(first);
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(world.destinationIni()), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(world.instanceSocket()), 10000);
        // Created empty; the history is written when the program ends.
        QCOMPARE(ReadFile(world.destinationIni()), QString());

        VerifySecondStartHandsOver(world, secondTmp);
        QCOMPARE(first.state(), QProcess::Running);
        for (const char *tmp : {"tmp", "tmp2"})
            QCOMPARE(QDir(world.root.filePath(QLatin1String(tmp)))
                         .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System |
                                    QDir::Hidden),
                     QStringList());

        QCOMPARE(::kill(first.processId(), SIGTERM), 0);
        QVERIFY2(first.waitForFinished(20000), "SIGTERM did not end the program");
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(ReadFile(world.destinationIni()), world.home + QStringLiteral("/ZOLT\r\n"));
    }

    // A new user finds the MP4 starter profile; a user who has profiles
    // of his own keeps his file exactly as it was.
    void starterProfileOnlyForANewUser_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new user") << false;
        QTest::newRow("user with profiles") << true;
    }
    void starterProfileOnlyForANewUser()
    {
        QFETCH(bool, existing);
        ProgramWorld world;
        const QString profileDir = world.home + QStringLiteral("/Documents/ZOLT/Vidlark/profile");
        const QString userProfiles = profileDir + QStringLiteral("/userprofile.ini");
        const QByteArray own("[Mine (*.3gp)]\nVBRN=99 kbps\n\n; kept as typed\n");
        if (existing) {
            QVERIFY(QDir().mkpath(profileDir));
            QFile file(userProfiles);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(own), own.size());
        }
        QProcess program;
        Reaper reap{program};
        world.start(program);
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(world.destinationIni()), 30000);
        QCOMPARE(::kill(program.processId(), SIGTERM), 0);
        QVERIFY(program.waitForFinished(20000));

        const QString starterLibrary = profileDir + QStringLiteral("/MP4 - H.264 Video");
        if (existing) {
            QCOMPARE(ReadFile(userProfiles).toUtf8(), own);
            QVERIFY(!QFileInfo::exists(starterLibrary));
        } else {
            QVERIFY2(ReadFile(userProfiles).startsWith(
                         QStringLiteral("[MP4 - H.264 Video (*.mp4)]\r\nVBRH=2000 kbps\r\n")),
                     qPrintable(ReadFile(userProfiles)));
            QVERIFY(QFileInfo(starterLibrary).isFile());
        }
    }

    // A socket left by a killed instance does not keep the next start out.
    void killedInstanceLeavesNoObstacle()
    {
        ProgramWorld world;
        QVERIFY(world.root.isValid());
        QProcess killed;
        Reaper reapKilled{killed};
        world.start(killed);
        QVERIFY(killed.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(world.instanceSocket()), 30000);
        killed.kill();
        QVERIFY(killed.waitForFinished(10000));
        QVERIFY(QFileInfo::exists(world.instanceSocket()));

        QProcess next;
        Reaper reapNext{next};
        world.start(next);
        QVERIFY(next.waitForStarted());
        QVERIFY2(!next.waitForFinished(3000), "the start after a killed instance ended");
        QCOMPARE(::kill(next.processId(), SIGTERM), 0);
        QVERIFY(next.waitForFinished(20000));
        QCOMPARE(next.exitCode(), 0);
    }

    // A home folder whose parent does not exist leaves no place for the
    // user's tree: the program tells so and ends without serving the user
    // (here the message box is ended from outside) and with a failure code.
    void unusableUserPathEndsAfterTheMessage()
    {
        QTemporaryDir parent;
        const QString missingRoot = parent.filePath(QStringLiteral("no-users"));
        ProgramWorld world(missingRoot + QStringLiteral("/tester"));
        QProcess program;
        Reaper reap{program};
        world.start(program);
        QVERIFY(program.waitForStarted());
        // The socket appears once the termination handlers are in place;
        // the message box then waits for an answer that nobody gives.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(world.instanceSocket()), 30000);
        QVERIFY(!program.waitForFinished(1500));

        QCOMPARE(::kill(program.processId(), SIGTERM), 0);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QVERIFY(!QFileInfo::exists(missingRoot));
    }
};

QTEST_GUILESS_MAIN(VidlarkProcessTest)
#include "tst_vidlarkprocess.moc"

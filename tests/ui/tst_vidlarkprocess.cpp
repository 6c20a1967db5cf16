// The built program as a user starts it: one instance per user, the user's
// folder tree, and leaving through the normal exit when it is ended.
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include "childprocesses.h"
#include "programfolder.h"
#include "reaper.h"
#include "testmedia.h"
#include "testpaths.h"
#include "xview.h"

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

using testsupport::Reaper;

// Starts a private X server (-displayfd 1: it writes its display number
// on its standard output once it accepts clients). Its display (":N"), or
// nothing when it did not come up.
QString StartXServer(QProcess &xserver)
{
    xserver.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QDeadlineTimer deadline(20000);
    while (!xserver.canReadLine() && !deadline.hasExpired())
        xserver.waitForReadyRead(int(deadline.remainingTime()));
    if (!xserver.canReadLine())
        return QString();
    return QLatin1Char(':') + QString::fromLatin1(xserver.readLine()).trimmed();
}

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

    // `vidlark FILE` with a name whose bytes are not UTF-8 (Latin-1 "café"):
    // it arrives as the text "caf\uFFFD.flv", and a real file of that
    // text lies beside it. The start hands over the good file only and says
    // which name it refused, by its bytes; the decoy is never added in its
    // stead.
    void nameThatIsNotUtf8IsRefusedByName()
    {
        ProgramWorld world;
        QVERIFY(world.root.isValid());
        const QString media = world.root.filePath(QStringLiteral("media"));
        QVERIFY(QDir().mkpath(media));
        testsupport::ClipSpec clip;
        clip.seconds = 2;
        const QString good = media + QStringLiteral("/good.flv");
        QVERIFY(testsupport::makeClip(good, clip));
        const QString decoy = media + QStringLiteral("/caf\uFFFD.flv");
        QVERIFY(QFile::copy(good, decoy));
        const QByteArray latin1 = QFile::encodeName(media) + "/caf\xe9.flv";
        QCOMPARE(::link(QFile::encodeName(good).constData(), latin1.constData()), 0);
        // The temporary folder's own clean-up cannot name it.
        const auto removeLatin1 = qScopeGuard([&] { ::unlink(latin1.constData()); });

        QProcess first;
        Reaper reapFirst{first};
        world.start(first);
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(world.instanceSocket()), 30000);

        // The name's bytes cannot pass through a QString: a shell turns
        // the escape into the byte on the way.
        QProcess second;
        Reaper reapSecond{second};
        QProcessEnvironment env = world.environment();
        env.insert(QStringLiteral("MEDIA"), media);
        second.setProcessEnvironment(env);
        second.start(QStringLiteral("/bin/sh"),
                     {QStringLiteral("-c"),
                      QStringLiteral("exec \"$0\" \"$MEDIA/$(printf 'caf\\351.flv')\" "
                                     "\"$MEDIA/good.flv\""),
                      testsupport::programDir() + QStringLiteral("/vidlark")});
        QVERIFY(second.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += second.readAllStandardError()).contains("not UTF-8"),
                                 20000);
        QVERIFY2(said.contains(QFile::encodeName(media) + "/caf\\xE9.flv"), said.constData());
        // Its message waits for an answer; the start is ended from outside.
        QCOMPARE(::kill(second.processId(), SIGTERM), 0);
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);

        // The running window added the good file and kept its list: the
        // decoy is not in it.
        const QString savedList =
            world.home + QStringLiteral("/Documents/ZOLT/Vidlark/profile/filelist.json");
        QTRY_VERIFY_WITH_TIMEOUT(ReadFile(savedList).contains(QStringLiteral("good.flv")), 30000);
        QCOMPARE(::kill(first.processId(), SIGTERM), 0);
        QVERIFY(first.waitForFinished(20000));
        const QString list = ReadFile(savedList);
        QVERIFY2(list.contains(QStringLiteral("good.flv")) && !list.contains(QStringLiteral("caf")),
                 qPrintable(list));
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
            QVERIFY2(
                ReadFile(userProfiles)
                    .startsWith(QStringLiteral("[MP4 - H.264 Video (*.mp4)]\r\nVBRH=CRF 20\r\n")),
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

    // Closing the window ends this instance's tools only: a batch run of
    // the same user, converting at that moment, finishes its row.
    void batchConversionSurvivesTheWindowsClose()
    {
        ProgramWorld world;
        QVERIFY(world.root.isValid());
        // Ten minutes: still converting when the window has taken its
        // time to close, even on a fast machine.
        const QString clip = world.root.filePath(QStringLiteral("long.flv"));
        testsupport::ClipSpec clipSpec;
        clipSpec.seconds = 120;
        QVERIFY(testsupport::makeRepeatedClip(clip, clipSpec, 5));
        QProcess program;
        Reaper reapProgram{program};
        world.start(program);
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(world.instanceSocket()), 30000);

        QProcess batch;
        Reaper reapBatch{batch};
        batch.setProcessEnvironment(world.environment());
        batch.setProcessChannelMode(QProcess::MergedChannels);
        batch.start(testsupport::programDir() + QStringLiteral("/vidlark-batch"),
                    {QStringLiteral("--out"), world.root.filePath(QStringLiteral("out")), clip});
        QVERIFY(batch.waitForStarted());
        // The batch's encoder is at work once a conversion (not a probe)
        // has made its temporary output.
        QTRY_VERIFY_WITH_TIMEOUT(
            !QDir(world.root.filePath(QStringLiteral("out")))
                 .entryList({QStringLiteral(".vidlark-*.part")}, QDir::Hidden | QDir::Files)
                 .isEmpty(),
            60000);
        const QList<qint64> encoders = testsupport::ChildProcesses(batch.processId());
        QCOMPARE(encoders.size(), 1);

        QCOMPARE(::kill(program.processId(), SIGTERM), 0);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(!testsupport::ProcessEnded(encoders.first()),
                 "the batch's encoder ended with the window");

        QVERIFY(batch.waitForFinished(120000));
        const QString text = QString::fromUtf8(batch.readAll());
        QCOMPARE(batch.exitCode(), 0);
        QVERIFY2(text.contains(QStringLiteral("done\t") + clip + QLatin1Char('\t')), qPrintable(text));
        QVERIFY(QFileInfo::exists(world.root.filePath(QStringLiteral("out/long.3gp"))));
    }

    // Every way out that the program can see saves the history: the
    // signals of the session and the terminal, and the X server going away.
    void everyWayOutSaves_data()
    {
        QTest::addColumn<int>("signalNumber");  // 0: the X server ends
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGQUIT") << int(SIGQUIT);
        QTest::newRow("X connection lost") << 0;
    }
    void everyWayOutSaves()
    {
        QFETCH(int, signalNumber);
        ProgramWorld world;
        QVERIFY(world.root.isValid());
        QProcess xserver;
        Reaper reapX{xserver};
        QProcess program;
        Reaper reapProgram{program};
        QProcessEnvironment environment = world.environment();
        if (signalNumber == 0) {
            const QString display = StartXServer(xserver);
            QVERIFY(!display.isEmpty());
            environment.insert(QStringLiteral("DISPLAY"), display);
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(testsupport::programDir() + QStringLiteral("/vidlark"), {});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(world.instanceSocket()), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(world.destinationIni()), 30000);
        QCOMPARE(ReadFile(world.destinationIni()), QString());

        if (signalNumber != 0) {
            QCOMPARE(::kill(program.processId(), signalNumber), 0);
        } else {
            xserver.kill();
            QVERIFY(xserver.waitForFinished(10000));
        }
        QVERIFY2(program.waitForFinished(20000), "the program did not end");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(ReadFile(world.destinationIni()), world.home + QStringLiteral("/ZOLT\r\n"));
    }

    // On an X display the window picks X11 for itself; the programs it
    // starts get the environment the user had, without that choice.
    void childrenGetTheUsersEnvironment()
    {
        ProgramWorld world;
        QVERIFY(world.root.isValid());
        const QString folder = world.root.filePath(QStringLiteral("program"));
        QVERIFY(testsupport::CopyProgramFolder(folder, {QStringLiteral("vidlark")}));
        // A stand-in encoder that writes down what it was given.
        const QString seen = world.root.filePath(QStringLiteral("environment.txt"));
        {
            QFile tool(folder + QStringLiteral("/dizAredera"));
            QVERIFY(tool.open(QIODevice::WriteOnly));
            tool.write("#!/bin/sh\nenv > \"$0.env\"\nmv \"$0.env\" '" +
                       QFile::encodeName(seen) + "'\n");
            tool.close();
            QVERIFY(tool.setPermissions(tool.permissions() | QFile::ExeOwner));
        }
        const QString clip = world.root.filePath(QStringLiteral("clip.flv"));
        QVERIFY(testsupport::makeClip(clip));

        QProcess xserver;
        Reaper reapX{xserver};
        const QString display = StartXServer(xserver);
        QVERIFY(!display.isEmpty());
        QProcessEnvironment environment = world.environment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("VIDLARK_TEST_MARK"), QStringLiteral("kept"));
        QProcess program;
        Reaper reap{program};
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(folder + QStringLiteral("/vidlark"), {clip});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(seen), 60000);
        const QString text = QLatin1Char('\n') + ReadFile(seen);
        QVERIFY2(text.contains(QStringLiteral("\nVIDLARK_TEST_MARK=kept\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nDISPLAY=") + display + QLatin1Char('\n')),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("QT_QPA_PLATFORM")), qPrintable(text));
        QCOMPARE(::kill(program.processId(), SIGTERM), 0);
        QVERIFY(program.waitForFinished(20000));
    }

    // A desktop that asks Qt for Wayland (Sway, Hyprland) still gets the
    // window on its X display, where the preview can embed the player.
    void waylandAskedWindowOnX11()
    {
        ProgramWorld world;
        QVERIFY(world.root.isValid());
        QProcess xserver;
        Reaper reapX{xserver};
        const QString display = StartXServer(xserver);
        QVERIFY(!display.isEmpty());
        QProcessEnvironment environment = world.environment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        environment.insert(QStringLiteral("DISPLAY"), display);
        QProcess program;
        Reaper reap{program};
        program.setProcessEnvironment(environment);
        program.start(testsupport::programDir() + QStringLiteral("/vidlark"), {});
        QVERIFY(program.waitForStarted());

        const QByteArray testDisplay = qgetenv("DISPLAY");
        const auto restoreDisplay = qScopeGuard([&] { qputenv("DISPLAY", testDisplay); });
        qputenv("DISPLAY", display.toLocal8Bit());
        XView x;
        QTRY_VERIFY_WITH_TIMEOUT(!x.shownWindowsOf(program.processId()).isEmpty(), 30000);
        QCOMPARE(::kill(program.processId(), SIGTERM), 0);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), QString());
    }

    // Without the tools' settings every file would be refused; the start
    // says once which file is missing, before the window serves the user.
    void missingToolSettingsAreSaidAtStart()
    {
        ProgramWorld world;
        QVERIFY(world.root.isValid());
        const QString folder = world.root.filePath(QStringLiteral("program"));
        QVERIFY(testsupport::CopyProgramFolder(folder, {QStringLiteral("vidlark")}));
        const QString settings = folder + QStringLiteral("/Config/tools.ini");
        QVERIFY(QFile::remove(settings));
        QProcess program;
        Reaper reap{program};
        program.setProcessEnvironment(world.environment());
        program.start(folder + QStringLiteral("/vidlark"), {});
        QVERIFY(program.waitForStarted());
        QByteArray errors;
        QTRY_VERIFY_WITH_TIMEOUT((errors += program.readAllStandardError())
                                     .contains("The tool settings file is missing"),
                                 30000);
        QVERIFY2(errors.contains(QFile::encodeName(settings)), errors.constData());
        // The message waits for an answer.
        QVERIFY(!program.waitForFinished(1000));
        QCOMPARE(::kill(program.processId(), SIGTERM), 0);
        QVERIFY(program.waitForFinished(20000));
        errors += program.readAllStandardError();
        QCOMPARE(errors.count("The tool settings file"), 1);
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

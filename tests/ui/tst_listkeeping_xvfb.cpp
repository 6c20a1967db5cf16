// The list survives the ends the user did not choose, with real windows on
// a real X server: the program killed with SIGKILL (after editing, and in
// the middle of a conversion by the real encoder), ended by a signal, or
// cut off from its display; and it does not survive the user's own close.
// A killed window leaves no hidden part of its encoder behind.
//
// The built program is started as a user starts it. Where rows must be
// edited or a conversion started before the kill, this test runs itself a
// second time as the window's process (see RunWindowProcess), since
// nothing outside can press the window's buttons.
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <cstdio>

#include "dialogs/Trimwindow.h"
#include "convertfixture.h"
#include "convert/convertscheduler.h"
#include "dialogs/crop.h"
#include "areas/editing/dialogarea.h"
#include "fakepowerservice.h"
#include "fakeprocesstable.h"
#include "fakeprompter.h"
#include "mainwindow/listkeeper.h"
#include "listtestsupport.h"
#include "modaldriver.h"
#include "programfolder.h"
#include "reaper.h"
#include "settings/savedlist.h"
#include "settings/startupfolders.h"
#include "testmedia.h"
#include "testpaths.h"
#include "skin/timeboxedit.h"
#include "xview.h"

using namespace vidlark;

namespace {

// The start-up values of the program run with `home` as the home folder,
// as it computes them (its folders are made on the way, as it makes them).
StartupValues ValuesIn(const QString &home)
{
    return ComputeStartupValues({testsupport::programDir(), home + QStringLiteral("/Documents"),
                                 home, QStringLiteral("tester")})
        .values;
}

// A window on the user folders of `home`, with fakes for the desktop's
// services; its list is kept where the program keeps it.
struct HomeWindow {
    FakePrompter prompter;
    FakePowerService power;
    FakeProcessTable processes;
    AppContext context;
    std::unique_ptr<TForm1> form;

    explicit HomeWindow(const QString &home)
    {
        context.values = ValuesIn(home);
        QDir().mkpath(context.values.ProfileDir);
        context.prompter = &prompter;
        context.power = &power;
        context.processes = &processes;
        form = std::make_unique<TForm1>(context);
        form->show();
    }

    QString log() const { return form->logWindow().Memo1->toPlainText(); }
};

QList<SavedRow> SavedRowsIn(const QString &home)
{
    return ReadSavedList(ValuesIn(home).SavedListPath).list.rows;
}

QStringList SourcesOf(const QList<SavedRow> &rows)
{
    QStringList names;
    for (const SavedRow &row : rows)
        names << QFileInfo(row.record.SourceFile).fileName();
    return names;
}

QStringList PartFilesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".vidlark-*.part")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

// Waits until the saved list of `home` passes `check`.
bool WaitForSavedList(const QString &home, const std::function<bool(const SavedListRead &)> &check,
                      int timeoutMs = 60000)
{
    const QString path = ValuesIn(home).SavedListPath;
    return QTest::qWaitFor([&] { return check(ReadSavedList(path)); }, timeoutMs);
}

// The window's process: the edits or the conversion a user would make,
// then "ready" on standard output, then it runs until it is killed.
//   --window HOME edit CLIP...        trims the first row, crops the second
//   --window HOME convert OUT CLIP... starts the queue into OUT
//   --window HOME finish OUT CLIP...  starts the queue; "ready" once a row ends
int RunWindowProcess(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString home = args.at(2);
    // "finish": converts, and says "ready" the moment the first row ends.
    const bool finish = args.at(3) == QLatin1String("finish");
    // "convert3": three files at a time, "ready" once all three write.
    const bool threeAtOnce = args.at(3) == QLatin1String("convert3");
    const bool convert = finish || threeAtOnce || args.at(3) == QLatin1String("convert");
    HomeWindow window(home);
    TForm1 &form = *window.form;
    form.listKeeper().restore();
    const QString out = convert ? args.at(4) : QString();
    if (convert)
        form.pathdir->setText(out);
    const QStringList clips = args.mid(convert ? 5 : 4);
    if (!listtest::addAndWait(form, clips) || form.jobs().rowCount() != clips.size())
        return 2;

    std::function<bool(const SavedListRead &)> settled;
    if (finish) {
        QObject::connect(&form.convertArea().scheduler(), &ConvertScheduler::rowFinished, [] {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        });
        form.startButton->click();
        return app.exec();
    }
    if (threeAtOnce) {
        form.jobsBox->setValue(3);
        form.startButton->click();
        settled = [out](const SavedListRead &read) {
            return read.list.rows.size() >= 3 && read.list.rows.at(0).converting &&
                   read.list.rows.at(1).converting && read.list.rows.at(2).converting &&
                   PartFilesIn(out).size() == 3;
        };
    } else if (convert) {
        form.startButton->click();
        settled = [out](const SavedListRead &read) {
            return read.list.rows.size() > 0 && read.list.rows.at(0).converting &&
                   !PartFilesIn(out).isEmpty();
        };
    } else {
        form.listview->clearSelection();
        form.jobs().item(0)->setSelected(true);
        modaltest::whenModal([](QDialog *dialog) {
            auto *trim = qobject_cast<TtrimFrm *>(dialog);
            trim->edit1->setFocus();
            trim->edit1->setSelection(7, 1);
            QTest::keyClick(trim->edit1, Qt::Key_5);
            trim->BitBtn3->click();
        });
        form.dialogArea().trimBtnClick();
        form.listview->clearSelection();
        form.jobs().item(1)->setSelected(true);
        modaltest::whenModal([](QDialog *dialog) {
            auto *crop = qobject_cast<TCropFrm *>(dialog);
            crop->zoomCombox->setCurrentIndex(2);
            crop->Upedit->setValue(10);
            crop->suiButton2->click();
        });
        form.dialogArea().CropBtnClick();
        settled = [](const SavedListRead &read) {
            return read.list.rows.size() == 3 &&
                   read.list.rows.at(0).record.StartTime == QLatin1String("00:00:05") &&
                   read.list.rows.at(1).record.CropTop == QStringLiteral("10");
        };
    }
    if (!WaitForSavedList(home, settled))
        return 3;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    return app.exec();
}

// Starts this test as a window's process and waits for its "ready".
bool StartWindowProcess(QProcess &process, const QStringList &args)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), QStringList{"--window"} + args);
    if (!process.waitForStarted())
        return false;
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(120000))
            return false;
    }
    return process.readLine().trimmed() == "ready";
}

// A private home, temporary and runtime folder for the built program, and
// D-Bus addresses that lead nowhere.
struct ProgramHome {
    QTemporaryDir root;
    QString home = root.filePath(QStringLiteral("home"));

    ProgramHome()
    {
        QDir().mkpath(home);
        QDir().mkpath(root.filePath(QStringLiteral("tmp")));
        QDir().mkpath(root.filePath(QStringLiteral("run")));
        QFile::setPermissions(root.filePath(QStringLiteral("run")), QFileDevice::ReadOwner |
                                                                        QFileDevice::WriteOwner |
                                                                        QFileDevice::ExeOwner);
    }

    // The runtime folder of session `session` (each login of its own).
    QString runtimeFolder(const QString &session) const
    {
        const QString folder = root.filePath(session);
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        return folder;
    }

    // Starts the program on the X display `display` with `files`, in the
    // session whose runtime folder is `session`.
    void start(QProcess &process, const QStringList &files, const QString &display,
               const QString &session = QStringLiteral("run")) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                 "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR", "SESSION_MANAGER"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("TMPDIR"), root.filePath(QStringLiteral("tmp")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder(session));
        const QString nowhere = QStringLiteral("unix:path=") + root.filePath("no-bus");
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), nowhere);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), nowhere);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(testsupport::programDir() + QStringLiteral("/vidlark"), files);
    }
};

using testsupport::Reaper;

// An X server of the test's own, which it can take away from a program.
struct PrivateXServer {
    QProcess server;
    QString display;

    bool start()
    {
        server.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                      QStringLiteral("0"), QStringLiteral("1024x768x24"),
                      QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server.waitForStarted())
            return false;
        while (!server.canReadLine()) {
            if (!server.waitForReadyRead(20000))
                return false;
        }
        display = QLatin1Char(':') + QString::fromLatin1(server.readLine().trimmed());
        return true;
    }
    ~PrivateXServer()
    {
        server.kill();
        server.waitForFinished(5000);
    }
};

QString MainDisplay()
{
    return qEnvironmentVariable("DISPLAY");
}

// The list a second instance of one home keeps beside the first one's.
QString SecondListIn(const QString &home)
{
    return QFileInfo(ValuesIn(home).SavedListPath).path() + QStringLiteral("/filelist-2.json");
}

QStringList SourcesIn(const QString &listPath)
{
    return SourcesOf(ReadSavedList(listPath).list.rows);
}

// Closes the program's window as the user does and waits for its end.
bool CloseAsTheUser(QProcess &program)
{
    XView x;
    QList<quint32> windows;
    if (!QTest::qWaitFor([&] { return !(windows = x.shownWindowsOf(program.processId())).isEmpty(); },
                         20000))
        return false;
    x.askToClose(windows.first());
    return program.waitForFinished(20000) && program.exitStatus() == QProcess::NormalExit &&
           program.exitCode() == 0;
}

}  // namespace

class ListKeepingTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_media;
    QStringList m_clips;  // a.flv, b.flv, c.flv, d.flv: 20 seconds each

private slots:
    void initTestCase()
    {
        testsupport::ClipSpec clip;
        clip.seconds = 20;
        clip.size = QSize(160, 120);
        for (const char *name : {"a.flv", "b.flv", "c.flv", "d.flv"}) {
            m_clips << m_media.filePath(QLatin1String(name));
            QVERIFY(testsupport::makeClip(m_clips.last(), clip));
        }
    }

    // Three files added, one trimmed, another cropped, the window killed:
    // the next start shows the three rows in order with their edits.
    void editsSurviveSigkill()
    {
        QTemporaryDir home;
        QProcess window;
        Reaper reaper{window};
        QVERIFY(StartWindowProcess(
            window, {home.path(), "edit", m_clips.at(0), m_clips.at(1), m_clips.at(2)}));
        QCOMPARE(::kill(window.processId(), SIGKILL), 0);
        QVERIFY(window.waitForFinished(10000));
        QCOMPARE(window.exitStatus(), QProcess::CrashExit);

        HomeWindow next(home.path());
        next.form->listKeeper().restore();
        TForm1 &form = *next.form;
        QCOMPARE(listtest::column(form, ColSource), QStringList({"a.flv", "b.flv", "c.flv"}));
        QCOMPARE(listtest::column(form, ColStatus),
                 QStringList({statusReady(), statusReady(), statusReady()}));
        QCOMPARE(form.jobs().record(0).StartTime, QStringLiteral("00:00:05"));
        QCOMPARE(form.jobs().record(0).ClipLength, QStringLiteral("00:00:15"));
        QCOMPARE(form.jobs().record(1).ZoomMode, qint32(Zoom16x9));
        QCOMPARE(form.jobs().record(1).CropTop.str(), QStringLiteral("10"));
        QCOMPARE(form.jobs().record(2).StartTime, QStringLiteral("00:00:00"));
        QCOMPARE(form.jobs().record(2).CropTop.str(), QString());
        QVERIFY2(next.log().contains(QStringLiteral("3 rows came back")), qPrintable(next.log()));
        QCOMPARE(next.prompter.shown, QStringList());
    }

    // Killed while the real encoder converts the first row: it comes back
    // "ready", no part file is left, and converting again writes the plain
    // name. The second row's source has gone since: it comes back and
    // fails with its reason when converted.
    void conversionCutOffBySigkill()
    {
        QTemporaryDir home;
        QTemporaryDir out;
        QTemporaryDir sources;
        const QString longClip = sources.filePath(QStringLiteral("long.flv"));
        const QString goneClip = sources.filePath(QStringLiteral("gone.flv"));
        QVERIFY(converttest::MakeLongClip(longClip));
        QVERIFY(QFile::copy(m_clips.at(0), goneClip));

        QProcess window;
        Reaper reaper{window};
        QVERIFY(
            StartWindowProcess(window, {home.path(), "convert", out.path(), longClip, goneClip}));
        // Everything ends at once, as in a power cut: the window, its
        // encoder tool and the tool's ffmpeg.
        const QList<qint64> tools = converttest::Descendants(window.processId());
        QVERIFY(!tools.isEmpty());
        QCOMPARE(::kill(window.processId(), SIGKILL), 0);
        for (qint64 pid : tools)
            ::kill(pid_t(pid), SIGKILL);
        QVERIFY(window.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(converttest::AllEnded(tools), 10000);
        QCOMPARE(PartFilesIn(out.path()).size(), 1);
        QVERIFY(QFile::remove(goneClip));

        HomeWindow next(home.path());
        next.form->listKeeper().restore();
        TForm1 &form = *next.form;
        QCOMPARE(listtest::column(form, ColSource), QStringList({"long.flv", "gone.flv"}));
        QCOMPARE(listtest::column(form, ColStatus), QStringList({statusReady(), statusReady()}));
        QCOMPARE(PartFilesIn(out.path()), QStringList());
        QVERIFY2(next.log().contains(QStringLiteral("long.flv: its conversion was cut off")),
                 qPrintable(next.log()));

        QSignalSpy done(&form.convertArea(), &ConvertArea::queueDone);
        form.startButton->click();
        QVERIFY(done.wait(300000));
        QCOMPARE(listtest::column(form, ColStatus), QStringList({statusDone(), statusFailed()}));
        const QString output = out.filePath(QStringLiteral("long.3gp"));
        QCOMPARE(form.jobs().record(0).DestinationFile.str(), output);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("long.3gp")});
        QVERIFY(testsupport::probeDuration(output) > 299);
        const QString log = next.log();
        const qsizetype reason = log.lastIndexOf(QStringLiteral("gone.flv: "));
        QVERIFY2(reason >= 0 && log.indexOf(QStringLiteral("does not exist"), reason) > reason,
                 qPrintable(log));
    }

    // A power cut while three files convert at once: the three rows come
    // back "ready" with the one that waited, the abandoned parts go, and the
    // next run into that folder leaves only its outputs.
    void threeAtOnceCutOffBySigkill()
    {
        QTemporaryDir home;
        QTemporaryDir out;
        QTemporaryDir sources;
        const QString longClip = sources.filePath(QStringLiteral("long.flv"));
        QVERIFY(converttest::MakeLongClip(longClip));
        QStringList clips;
        for (int i = 0; i < 4; ++i) {
            clips << sources.filePath(QStringLiteral("long %1.flv").arg(i));
            QVERIFY(QFile::copy(longClip, clips.last()));
        }
        QProcess window;
        Reaper reaper{window};
        QVERIFY(StartWindowProcess(window,
                                   QStringList{home.path(), "convert3", out.path()} + clips));
        const QList<qint64> tools = converttest::Descendants(window.processId());
        QCOMPARE(::kill(window.processId(), SIGKILL), 0);
        for (qint64 pid : tools)
            ::kill(pid_t(pid), SIGKILL);
        QVERIFY(window.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(converttest::AllEnded(tools), 10000);
        QCOMPARE(PartFilesIn(out.path()).size(), 3);

        HomeWindow next(home.path());
        next.form->listKeeper().restore();
        TForm1 &form = *next.form;
        QCOMPARE(listtest::column(form, ColStatus), QStringList(4, statusReady()));
        for (int row = 0; row < 4; ++row)
            form.jobs().change(form.jobs().item(row),
                               [](TStartRecord &r) { r.ClipLength = QStringLiteral("00:00:02"); });
        form.jobsBox->setValue(3);
        QSignalSpy done(&form.convertArea(), &ConvertArea::queueDone);
        form.startButton->click();
        QVERIFY(done.wait(120000));
        QCOMPARE(listtest::column(form, ColStatus), QStringList(4, statusDone()));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
        QCOMPARE(PartFilesIn(out.path()), QStringList());
    }

    // The window killed alone in the middle of a conversion, twenty times:
    // its encoder outlives it long enough to end ffmpeg and remove its part.
    // Every fourth time the encoder is killed with it and its part stays,
    // until a later conversion into that folder removes what ended writers
    // left.
    void killedWindowLeavesNoHiddenParts()
    {
        QTemporaryDir out;
        QTemporaryDir sources;
        const QString longClip = sources.filePath(QStringLiteral("long.flv"));
        QVERIFY(converttest::MakeLongClip(longClip));
        for (int round = 0; round < 20; ++round) {
            const bool killEncoder = round % 4 == 3;
            const QString label = QStringLiteral("round %1").arg(round);
            QTemporaryDir home;
            QProcess window;
            Reaper reaper{window};
            QVERIFY2(StartWindowProcess(window, {home.path(), "convert", out.path(), longClip}),
                     qPrintable(label));
            const QList<qint64> tools = converttest::Descendants(window.processId());
            QVERIFY2(!tools.isEmpty(), qPrintable(label));
            // The encoder first: the window must not see it end and go on.
            if (killEncoder) {
                for (const qint64 pid : tools)
                    ::kill(pid_t(pid), SIGKILL);
            }
            QCOMPARE(::kill(window.processId(), SIGKILL), 0);
            QVERIFY(window.waitForFinished(10000));
            QTRY_VERIFY2_WITH_TIMEOUT(converttest::AllEnded(tools), qPrintable(label), 15000);
            if (!killEncoder)
                QTRY_VERIFY2_WITH_TIMEOUT(
                    PartFilesIn(out.path()).isEmpty(),
                    qPrintable(label + QLatin1Char(' ') + PartFilesIn(out.path()).join(' ')),
                    10000);
        }
        QVERIFY(!PartFilesIn(out.path()).isEmpty());

        QTemporaryDir home;
        HomeWindow later(home.path());
        TForm1 &form = *later.form;
        form.pathdir->setText(out.path());
        QVERIFY(listtest::addAndWait(form, {m_clips.at(0)}));
        QSignalSpy done(&form.convertArea(), &ConvertArea::queueDone);
        form.startButton->click();
        QVERIFY(done.wait(120000));
        QCOMPARE(listtest::column(form, ColStatus), QStringList({statusDone()}));
        QCOMPARE(PartFilesIn(out.path()), QStringList());
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("a.3gp")});
    }

    // The built program: killed, it brings its list back at the next
    // start; files a second start hands over join after the rows that came
    // back; closed by the user, the next start opens empty.
    void programKilledThenClosed()
    {
        ProgramHome world;
        QProcess first;
        Reaper reapFirst{first};
        world.start(first, m_clips.mid(0, 3), MainDisplay());
        QVERIFY(WaitForSavedList(
            world.home, [](const SavedListRead &read) { return read.list.rows.size() == 3; }));
        const SavedListRead killed = ReadSavedList(ValuesIn(world.home).SavedListPath);
        QCOMPARE(SourcesOf(killed.list.rows), QStringList({"a.flv", "b.flv", "c.flv"}));
        QCOMPARE(::kill(first.processId(), SIGKILL), 0);
        QVERIFY(first.waitForFinished(10000));

        QProcess again;
        Reaper reapAgain{again};
        world.start(again, {}, MainDisplay());
        // Restored, then written again by the new process.
        QVERIFY(WaitForSavedList(world.home, [&](const SavedListRead &read) {
            return read.list.savedAt > killed.list.savedAt;
        }));
        QCOMPARE(SourcesOf(SavedRowsIn(world.home)), QStringList({"a.flv", "b.flv", "c.flv"}));

        QProcess second;
        Reaper reapSecond{second};
        world.start(second, {m_clips.at(3)}, MainDisplay());
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(WaitForSavedList(
            world.home, [](const SavedListRead &read) { return read.list.rows.size() == 4; }));
        QCOMPARE(SourcesOf(SavedRowsIn(world.home)),
                 QStringList({"a.flv", "b.flv", "c.flv", "d.flv"}));

        XView x;
        QList<quint32> windows;
        QTRY_VERIFY_WITH_TIMEOUT(!(windows = x.shownWindowsOf(again.processId())).isEmpty(), 10000);
        x.askToClose(windows.first());
        QVERIFY(again.waitForFinished(20000));
        QCOMPARE(again.exitStatus(), QProcess::NormalExit);
        QCOMPARE(again.exitCode(), 0);
        QVERIFY(!QFile::exists(ValuesIn(world.home).SavedListPath));

        QProcess fresh;
        Reaper reapFresh{fresh};
        world.start(fresh, {}, MainDisplay());
        QTRY_VERIFY_WITH_TIMEOUT(!x.shownWindowsOf(fresh.processId()).isEmpty(), 20000);
        QTest::qWait(1000);
        QVERIFY(!QFile::exists(ValuesIn(world.home).SavedListPath));
    }

    // Ended by a signal, or cut off from its X server: the list stays and
    // comes back.
    void programEndedFromOutside_data()
    {
        QTest::addColumn<bool>("loseDisplay");
        QTest::newRow("SIGTERM") << false;
        QTest::newRow("X server gone") << true;
    }
    void programEndedFromOutside()
    {
        QFETCH(bool, loseDisplay);
        PrivateXServer server;
        QVERIFY(server.start());
        ProgramHome world;
        QProcess program;
        Reaper reaper{program};
        world.start(program, m_clips.mid(0, 2), server.display);
        QVERIFY(WaitForSavedList(
            world.home, [](const SavedListRead &read) { return read.list.rows.size() == 2; }));
        if (loseDisplay) {
            server.server.kill();
            QVERIFY(server.server.waitForFinished(10000));
        } else {
            QCOMPARE(::kill(program.processId(), SIGTERM), 0);
        }
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);

        HomeWindow next(world.home);
        next.form->listKeeper().restore();
        QCOMPARE(listtest::column(*next.form, ColSource), QStringList({"a.flv", "b.flv"}));
        QVERIFY2(next.log().contains(QStringLiteral("2 rows came back")), qPrintable(next.log()));
    }

    // One user in two sessions at once (each with its own single instance)
    // with one home: each window keeps a list of its own, neither reads or
    // removes the other's, and the list of the one killed comes back at the
    // next start, once.
    void twoSessionsOneHome()
    {
        ProgramHome world;
        const QString firstList = ValuesIn(world.home).SavedListPath;
        const QString secondList = SecondListIn(world.home);
        QProcess first;
        Reaper reapFirst{first};
        world.start(first, {m_clips.at(0)}, MainDisplay(), QStringLiteral("run"));
        QTRY_COMPARE_WITH_TIMEOUT(SourcesIn(firstList), QStringList{"a.flv"}, 60000);
        const QDateTime firstSaved = ReadSavedList(firstList).list.savedAt;

        QProcess second;
        Reaper reapSecond{second};
        world.start(second, {m_clips.at(1)}, MainDisplay(), QStringLiteral("run2"));
        QTRY_COMPARE_WITH_TIMEOUT(SourcesIn(secondList), QStringList{"b.flv"}, 60000);
        QCOMPARE(second.state(), QProcess::Running);
        QCOMPARE(ReadSavedList(firstList).list.savedAt, firstSaved);
        QCOMPARE(SourcesIn(firstList), QStringList{"a.flv"});

        // The second closed by its user: its list goes, the first's stays.
        QVERIFY(CloseAsTheUser(second));
        QVERIFY(!QFile::exists(secondList));
        QCOMPARE(SourcesIn(firstList), QStringList{"a.flv"});

        // The first killed: the next start in the other session has it back.
        QCOMPARE(::kill(first.processId(), SIGKILL), 0);
        QVERIFY(first.waitForFinished(10000));
        QProcess next;
        Reaper reapNext{next};
        world.start(next, {}, MainDisplay(), QStringLiteral("run2"));
        QVERIFY(WaitForSavedList(world.home, [&](const SavedListRead &read) {
            return read.list.savedAt > firstSaved;
        }));
        QCOMPARE(SourcesIn(firstList), QStringList{"a.flv"});
        QVERIFY(!QFile::exists(secondList));
        QVERIFY(CloseAsTheUser(next));
        QVERIFY(!QFile::exists(firstList));
    }

    // SIGTERM while the message about a damaged list waits for its OK ends
    // the program; the next start is an instance of its own, not a hand-over
    // to a hidden window.
    void sigtermDuringTheDamagedListMessage()
    {
        ProgramHome world;
        const QString list = ValuesIn(world.home).SavedListPath;
        {
            QFile damaged(list);
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            damaged.write("{\"format\": \"Vidlark list\", \"rows\": [");
        }
        QProcess program;
        Reaper reaper{program};
        world.start(program, {}, MainDisplay());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(list + QStringLiteral(".bad")), 20000);
        // The message box is up beside the main window.
        XView x;
        QTRY_VERIFY_WITH_TIMEOUT(x.shownWindowsOf(program.processId()).size() >= 2, 20000);
        QCOMPARE(::kill(program.processId(), SIGTERM), 0);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);

        QProcess next;
        Reaper reapNext{next};
        world.start(next, {m_clips.at(2)}, MainDisplay());
        QTRY_COMPARE_WITH_TIMEOUT(SourcesIn(list), QStringList{"c.flv"}, 60000);
        QCOMPARE(next.state(), QProcess::Running);
        QVERIFY(CloseAsTheUser(next));
    }

    // Killed the moment a row's conversion ended: the row comes back done,
    // and the next run converts nothing again.
    void rowThatEndedSurvivesSigkillDone()
    {
        QTemporaryDir home;
        QTemporaryDir out;
        QProcess window;
        Reaper reaper{window};
        QVERIFY(StartWindowProcess(window, {home.path(), "finish", out.path(), m_clips.at(2)}));
        QCOMPARE(::kill(window.processId(), SIGKILL), 0);
        QVERIFY(window.waitForFinished(10000));

        HomeWindow next(home.path());
        next.form->listKeeper().restore();
        TForm1 &form = *next.form;
        QCOMPARE(listtest::column(form, ColStatus), QStringList{statusDone()});
        QCOMPARE(form.jobs().rowStatus(0).state, RowState::Done);
        QSignalSpy done(&form.convertArea(), &ConvertArea::queueDone);
        form.startButton->click();
        QVERIFY(done.wait(60000));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("c.3gp")});
    }

    // A folder where the single instance's socket belongs stays, and a
    // second start still hands its files to the one window.
    void folderAtTheSocketsName()
    {
        ProgramHome world;
        const QString inTheWay = world.runtimeFolder(QStringLiteral("run")) + "/Vidlark";
        QVERIFY(QDir().mkdir(inTheWay));
        const QString list = ValuesIn(world.home).SavedListPath;
        QProcess first;
        Reaper reapFirst{first};
        world.start(first, {m_clips.at(0)}, MainDisplay());
        QTRY_COMPARE_WITH_TIMEOUT(SourcesIn(list), QStringList{"a.flv"}, 60000);

        QProcess second;
        Reaper reapSecond{second};
        world.start(second, {m_clips.at(1)}, MainDisplay());
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(SourcesIn(list), QStringList({"a.flv", "b.flv"}), 60000);
        QVERIFY(!QFile::exists(SecondListIn(world.home)));
        QVERIFY(QFileInfo(inTheWay).isDir());
        QVERIFY(CloseAsTheUser(first));
    }
};

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--window") == 0)
        return RunWindowProcess(argc, argv);
    QApplication app(argc, argv);
    ListKeepingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_listkeeping_xvfb.moc"

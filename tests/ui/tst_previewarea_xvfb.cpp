/*
 * Drives the main window on an X server with a real player process and checks playing, pausing,
 * seeking, stopping and snapshots. A test makes a form, waits until it is exposed, adds a row for
 * a clip and plays it; the helpers above the class then read the state back from the buttons, the
 * ticker and the process ids. The clips and folders are made once in initTestCase and shared, so a
 * test must leave no player running and no stray file in the output folder. Timings rest on the
 * slider moving one step per second.
 */
#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "skin/statusline.h"
#include <cstdlib>

#include "childprocesses.h"
#include "formfixture.h"
#include "model/jobitem.h"
#include "mainwindow/mainfrm.h"
#include "areas/preview/previewarea.h"
#include "previewplayer.h"
#include "previewtestsupport.h"
#include "probe/encodercommands.h"
#include "skin/skinbutton.h"
#include "skin/skinpanel.h"
#include "testmedia.h"
#include "tools/previewtext.h"
#include "tools/toolprocess.h"
#include "xview.h"

using namespace previewtest;

namespace {


// Gives 0 when there is no process object, and QProcess also reports 0 for a process that is not
// running.
qint64 PlayerPid(TForm1 &form)
{
    const QProcess *process = form.previewArea().player().process();
    return process ? process->processId() : 0;
}

// The player process and what it started (ffplay).
QList<qint64> PlayerTree(TForm1 &form)
{
    // The player's own id comes first, so a list longer than one means a child was found. Take the
    // list before a seek or a stop: afterwards the old ids can no longer be asked for.
    const qint64 pid = PlayerPid(form);
    return QList<qint64>{pid} + testsupport::ChildProcesses(pid);
}

// The limit of 5000 is given to each process in turn, so the total wait grows with the list; the
// first one that outlives it ends the check.
bool AllEnded(const QList<qint64> &pids)
{
    for (qint64 pid : pids) {
        if (!testsupport::WaitUntilProcessEnded(pid, 5000))
            return false;
    }
    return true;
}

// Play and pause share one place, so one must be shown and enabled while the other is hidden and
// disabled. isVisible() is false for any child of a hidden window, so the form has to be shown
// first.
bool IsPlaying(TForm1 &form)
{
    return form.pauseBtn->isVisible() && form.pauseBtn->isEnabled() &&
           !form.previewBtn->isVisible() && !form.previewBtn->isEnabled() &&
           form.stopBtn->isEnabled() && form.previewArea().hasPlayer() &&
           form.previewArea().tickerRunning();
}

bool IsPaused(TForm1 &form)
{
    return form.previewBtn->isVisible() && form.previewBtn->isEnabled() &&
           !form.pauseBtn->isVisible() && !form.pauseBtn->isEnabled() &&
           form.stopBtn->isEnabled() && form.previewArea().hasPlayer() &&
           !form.previewArea().tickerRunning();
}

// Play and pause look as they do when paused; the disabled stop button and the missing player tell
// the two states apart.
bool IsReady(TForm1 &form)
{
    return form.previewBtn->isVisible() && form.previewBtn->isEnabled() &&
           !form.pauseBtn->isVisible() && !form.pauseBtn->isEnabled() &&
           !form.stopBtn->isEnabled() && !form.previewArea().hasPlayer() &&
           !form.previewArea().tickerRunning();
}

}  // namespace

// The real player under a real X server: its window is embedded into the
// panel, driven with keys, ended and replaced.
class PreviewAreaXvfbTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_work;
    QString m_program;
    QString m_clip;   // 6 s, 176 x 144
    QString m_short;  // 2 s
    // The snapshots test expects exactly three files here, so a test that leaves a file behind
    // would break that count.
    QString m_out;

    // The row of the 6-second clip, converted into clip.3gp.
    JobItem *addClipRow(TForm1 &form) const
    {
        // The duration is plain text given by hand and has to match the clip, because the time
        // label is later expected to end in 00:00:06.
        return AddRow(form, m_clip, QStringLiteral("00:00:06"),
                      m_out + QStringLiteral("/clip.3gp"));
    }

    // The form comes from the fixture, so a caller keeps f alive for as long as it uses the
    // returned reference.
    TForm1 &show(FormFixture &f)
    {
        UseProgramFolder(f, m_program);
        TForm1 &form = f.make();
        form.show();
        return form;
    }

    // Play, and wait until the player's window is found and embedded.
    static bool playAndEmbed(TForm1 &form)
    {
        // The spy is connected before the click so that no early signal is missed. wait() gives up
        // after 10 seconds, and the count of 1 rejects a second look; the signal's first argument
        // tells whether the window was found.
        QSignalSpy looks(&form.previewArea().player(), &vidlark::PreviewPlayer::lookFinished);
        form.previewBtn->click();
        return looks.wait(10000) && looks.count() == 1 && looks.first().first().toBool();
    }

private slots:
    void initTestCase()
    {
        PlayerWork made;
        QVERIFY(MakePlayerWork(m_work, &made));
        m_program = made.program;
        m_out = made.out;
        testsupport::ClipSpec clipSpec = SilentClip(6);
        clipSpec.size = QSize(176, 144);
        m_clip = m_work.filePath(QStringLiteral("clip.flv"));
        QVERIFY(testsupport::makeClip(m_clip, clipSpec));
        // The spec is reused, so the short clip differs from the long one in length alone.
        clipSpec.seconds = 2;
        m_short = m_work.filePath(QStringLiteral("short.flv"));
        QVERIFY(testsupport::makeClip(m_short, clipSpec));
    }

    // Runs after each test and each data row, when the test's local fixture is already destroyed;
    // the wait gives its player time to go, so the next test counts its own processes only.
    void cleanup() { QTRY_VERIFY_WITH_TIMEOUT(Players(m_program).isEmpty(), 5000); }

    void playEmbedsPlayerAndTicks()
    {
        FormFixture f;
        TForm1 &form = show(f);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        addClipRow(form);
        QSignalSpy moves(form.TrackBar1, &QSlider::valueChanged);
        QVERIFY(playAndEmbed(form));
        QElapsedTimer clock;
        // The clock starts once the window is embedded. Reaching second 2 should take about 2000
        // ms from here, so the bound of 1900 leaves 100 ms of slack and still catches a slider
        // that runs ahead.
        clock.start();
        QVERIFY(IsPlaying(form));

        XView x;
        // X window ids have 32 bits while winId() has a wider type on 64-bit systems, so both
        // sides are narrowed before they are compared.
        const quint32 window = quint32(form.previewArea().player().window());
        QCOMPARE(x.parentOf(window), quint32(form.playpanel->winId()));
        // The whole picture: the player window covers the panel exactly.
        QCOMPARE(x.geometryOf(window), QRect(QPoint(0, 0), form.playpanel->size()));

        QTRY_COMPARE_WITH_TIMEOUT(form.TrackBar1->value(), 2, 5000);
        QVERIFY2(clock.elapsed() >= 1900, qPrintable(QString::number(clock.elapsed())));
        // The slider must go 0, 1, 2: a jump straight to 2 would give one move instead of two.
        QCOMPARE(moves.count(), 2);
        QCOMPARE(moves.at(0).first().toInt(), 1);
        QCOMPARE(form.pretimeLabel->text(), QStringLiteral("00:00:02 / 00:00:06"));
        QCOMPARE(form.previewArea().previewSeconds(), 2);
    }

    // The window grows: the panel grows with it and the player covers it
    // again; back to the first size, it follows back.
    void playerFollowsThePanelsSize()
    {
        FormFixture f;
        TForm1 &form = show(f);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        addClipRow(form);
        QVERIFY(playAndEmbed(form));
        XView x;
        const quint32 window = quint32(form.previewArea().player().window());
        const QSize first = form.playpanel->size();
        QCOMPARE(x.geometryOf(window), QRect(QPoint(0, 0), first));
        form.resize(form.width() + 240, form.height() + 160);
        // Wait for the panel first. Before the layout has run, the next comparison would still see
        // the old panel size and pass at once.
        QTRY_VERIFY(form.playpanel->size() != first);
        QTRY_COMPARE_WITH_TIMEOUT(x.geometryOf(window), QRect(QPoint(0, 0), form.playpanel->size()),
                                  5000);
        // This brings back the first panel size because the form opened at its minimum size; the
        // next comparison depends on that.
        form.resize(form.minimumSize());
        QTRY_COMPARE(form.playpanel->size(), first);
        QTRY_COMPARE_WITH_TIMEOUT(x.geometryOf(window), QRect(QPoint(0, 0), first), 5000);
    }

    void pauseAndResumeSamePlayer()
    {
        FormFixture f;
        TForm1 &form = show(f);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        addClipRow(form);
        QVERIFY(playAndEmbed(form));
        const qint64 pid = PlayerPid(form);
        QTRY_COMPARE_WITH_TIMEOUT(form.TrackBar1->value(), 1, 5000);

        form.pauseBtn->click();
        QVERIFY(IsPaused(form));
        // Longer than one tick, so a ticker still running would have moved the slider to 2.
        QTest::qWait(1500);
        QCOMPARE(form.TrackBar1->value(), 1);
        QCOMPARE(form.pretimeLabel->text(), QStringLiteral("00:00:01 / 00:00:06"));

        form.previewBtn->click();
        QVERIFY(IsPlaying(form));
        // The same id shows that play after a pause wakes the old process instead of starting
        // another.
        QCOMPARE(PlayerPid(form), pid);
        QTRY_COMPARE_WITH_TIMEOUT(form.TrackBar1->value(), 2, 5000);
        QCOMPARE(Players(m_program), QList<qint64>{pid});
    }

    void seekStartsNewPlayer_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::newRow("while playing") << false;
        QTest::newRow("while paused") << true;
    }
    void seekStartsNewPlayer()
    {
        QFETCH(bool, paused);
        FormFixture f;
        TForm1 &form = show(f);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        addClipRow(form);
        QVERIFY(playAndEmbed(form));
        QTRY_COMPARE_WITH_TIMEOUT(form.TrackBar1->value(), 1, 5000);
        if (paused)
            form.pauseBtn->click();
        // Remembered before the seek replaces the player. The size check makes sure that a child
        // is in the list too, otherwise its end would go untested.
        const QList<qint64> old = PlayerTree(form);
        QVERIFY(old.size() > 1);

        QSignalSpy looks(&form.previewArea().player(), &vidlark::PreviewPlayer::lookFinished);
        // The drag runs first, as the argument, and its result is handed to the release.
        ReleaseBar(form.TrackBar1, PressAndDragBar(form.TrackBar1, 4));
        QVERIFY(looks.wait(10000));
        QVERIFY(looks.first().first().toBool());
        // Playing is expected in both data rows, so a seek from pause also starts playback.
        QVERIFY(IsPlaying(form));
        QCOMPARE(form.TrackBar1->value(), 4);
        QCOMPARE(form.previewArea().previewSeconds(), 4);
        QCOMPARE(form.pretimeLabel->text(), QStringLiteral("00:00:04 / 00:00:06"));
        // The arguments must equal those built for second 4, which shows that the new player
        // starts there and not at the beginning.
        QCOMPARE(
            form.previewArea().player().process()->arguments(),
            vidlark::BuildPreviewCommand(m_program, QStringLiteral("zlt"), m_clip, 4).arguments);
        XView x;
        QCOMPARE(x.parentOf(quint32(form.previewArea().player().window())),
                 quint32(form.playpanel->winId()));

        QVERIFY(AllEnded(old));
        QCOMPARE(Players(m_program), QList<qint64>{PlayerPid(form)});
        QTRY_COMPARE_WITH_TIMEOUT(form.TrackBar1->value(), 5, 5000);
    }

    void playsToTheEnd()
    {
        FormFixture f;
        TForm1 &form = show(f);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        AddRow(form, m_short, QStringLiteral("00:00:02"), m_out + QStringLiteral("/short.3gp"));
        QSignalSpy moves(form.TrackBar1, &QSlider::valueChanged);
        QVERIFY(playAndEmbed(form));
        // Taken while the player still lives, since nothing here stops it and it ends by itself.
        const QList<qint64> player = PlayerTree(form);

        QTRY_VERIFY_WITH_TIMEOUT(!form.previewArea().hasPlayer(), 8000);
        QVERIFY(IsReady(form));
        QStringList positions;
        for (const QList<QVariant> &move : moves)
            positions << move.first().toString();
        // valueChanged fires on a change only, so this list shows ticks 1 and 2 and then one reset
        // to 0, with no third tick past the end of the 2-second clip.
        QCOMPARE(positions, QStringList({"1", "2", "0"}));
        QCOMPARE(form.pretimeLabel->text(), QStringLiteral("00:00:00 / 00:00:02"));
        // The quit key ends the player and what it started.
        QVERIFY(AllEnded(player));
    }

    void stopEndsPlayer()
    {
        FormFixture f;
        TForm1 &form = show(f);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        addClipRow(form);
        QVERIFY(playAndEmbed(form));
        QTRY_COMPARE_WITH_TIMEOUT(form.TrackBar1->value(), 1, 5000);
        const QList<qint64> player = PlayerTree(form);

        form.stopBtn->click();
        // The form must be ready as soon as the click returns, while the processes are given time
        // to end below.
        QVERIFY(IsReady(form));
        QCOMPARE(form.TrackBar1->value(), 0);
        QCOMPARE(form.previewArea().previewSeconds(), 0);
        QVERIFY(AllEnded(player));
        QVERIFY(Players(m_program).isEmpty());
    }

    void snapshots()
    {
        FormFixture f;
        TForm1 &form = show(f);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        JobItem *row = addClipRow(form);
        PreviewArea &preview = form.previewArea();
        const auto snapshotsRunning = [&] {
            // A snapshot counts as running while its ToolProcess is a child of the preview, so
            // this turns false only when the last one is gone.
            return !preview.findChildren<vidlark::ToolProcess *>().isEmpty();
        };

        // Played without a click on its row: no snapshot folder yet.
        QVERIFY(playAndEmbed(form));
        form.snapshotBtn->click();
        QVERIFY(!snapshotsRunning());
        form.stopBtn->click();

        // Loading the row gives the preview its snapshot folder; the same button that did nothing
        // above now starts a process.
        preview.loadRow(*row);
        QVERIFY(playAndEmbed(form));
        // The second shown when each snapshot is taken.
        QList<int> seconds;
        // The slider is read before the click, and the preview must agree with it, because the
        // second becomes part of the expected file name below.
        const auto snapshot = [&] {
            seconds << form.TrackBar1->value();
            form.snapshotBtn->click();
            return preview.previewSeconds() == seconds.last() && snapshotsRunning();
        };
        QVERIFY(snapshot());  // before the first tick
        QTRY_COMPARE_WITH_TIMEOUT(form.TrackBar1->value(), 2, 5000);
        QVERIFY(snapshot());
        QTRY_COMPARE_WITH_TIMEOUT(form.TrackBar1->value(), 3, 5000);
        form.pauseBtn->click();
        // Longer than one tick: the paused preview must still stand at 3 when the last picture is
        // taken.
        QTest::qWait(1200);
        QVERIFY(snapshot());
        QCOMPARE(seconds, QList<int>({0, 2, 3}));

        QTRY_VERIFY_WITH_TIMEOUT(!snapshotsRunning(), 30000);
        QList<QByteArray> pictures;
        for (int second : seconds) {
            const QString path = vidlark::SnapshotPath(m_clip, m_out + QLatin1Char('/'), second);
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
            QCOMPARE(
                testsupport::probeStreamField(path, QStringLiteral("v"), QStringLiteral("width")),
                QStringLiteral("176"));
            QCOMPARE(
                testsupport::probeStreamField(path, QStringLiteral("v"), QStringLiteral("height")),
                QStringLiteral("144"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            pictures << file.readAll();
        }
        // Each is the frame of its own second.
        QVERIFY(pictures.at(0) != pictures.at(1));
        QVERIFY(pictures.at(1) != pictures.at(2));
        // Three files and no more, so the click without a folder wrote nothing.
        QCOMPARE(QDir(m_out).entryList(QDir::Files).size(), 3);
        // The status line says where the one that ended last went.
        QStringList told;
        for (int second : seconds)
            told << QStringLiteral("Snapshot saved: ") +
                        vidlark::SnapshotPath(m_clip, m_out + QLatin1Char('/'), second);
        // The snapshots may overlap and finish in any order, so any of the three messages is
        // accepted.
        QVERIFY2(told.contains(form.statusLine->text()), qPrintable(form.statusLine->text()));
    }
};

QTEST_MAIN(PreviewAreaXvfbTest)
#include "tst_previewarea_xvfb.moc"

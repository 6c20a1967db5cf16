/*
 * Drives the trim dialog's preview buttons, bar and tick against a fake player that records each
 * request, so the checks need neither a display nor a media tool. A click on Play reaches the
 * fake's start, which answers through the event loop with lookFinished; the dialog then swaps its
 * buttons and runs its ticker. The tests call the tick by hand to move the bar by whole seconds.
 * The last test puts the real player behind the same dialog and checks that no preview process
 * outlives the failed look for a window.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include "dialogs/Trimwindow.h"
#include "dialogrows.h"
#include "fakeprompter.h"
#include "previewplayer.h"
#include "processtable.h"
#include "skin/selectionslider.h"
#include "skin/skinbutton.h"
#include "testpaths.h"

namespace {

// A player that finds its window at once (or never) and records what the
// dialog asked of it.
class FakePlayer : public vidlark::PreviewPlayer {
public:
    FakePlayer() : vidlark::PreviewPlayer(QString()) {}

    QList<vidlark::ToolCommand> starts;
    int looks = 0;
    int pauseKeys = 0;
    int quitKeys = 0;
    int endAlls = 0;
    bool windowAppears = true;

    // Records the command and reports success even when no window will appear; that outcome comes
    // later, with lookFinished. The old window is dropped first, so a restart has none until the
    // new look ends.
    bool start(const vidlark::ToolCommand &command, quintptr, int maxLooks) override
    {
        starts << command;
        looks = maxLooks;
        m_window = 0;
        // The zero timer delays the answer until the event loop runs, after start has returned to
        // the dialog. It reads windowAppears when it fires, not when start is called.
        QTimer::singleShot(0, this, [this] {
            if (windowAppears)
                m_window = 0x4200001;
            emit lookFinished(windowAppears);
        });
        return true;
    }
    quintptr window() const override { return m_window; }
    void forgetWindow() override { m_window = 0; }
    // The press is counted even without a window; the return value tells whether there was a
    // window to take it.
    bool sendPauseKey() override
    {
        ++pauseKeys;
        return m_window != 0;
    }
    bool sendQuitKey() override
    {
        ++quitKeys;
        return m_window != 0;
    }
    void endAll() override
    {
        ++endAlls;
        m_window = 0;
    }

private:
    quintptr m_window = 0;
};

struct Dialog {
    FakePrompter prompter;
    // The dialog's unique_ptr owns the player, and this raw pointer is for looking at it while the
    // dialog lives. Members are built in the order declared, so the prompter and the player must
    // stay above trim, which takes both in its constructor.
    FakePlayer *player = new FakePlayer;
    TtrimFrm trim{prompter, std::unique_ptr<vidlark::PreviewPlayer>(player),
                  QStringLiteral("/opt/vidlark"), QStringLiteral("zlt"), nullptr};

    // A 10-second file with the selection 2 to 6, as on becoming active.
    Dialog()
    {
        // The last two times are a start and a length, not a start and an end: 2 s plus 4 s gives
        // the selection 2 to 6.
        trim.load({QStringLiteral("/videos/clip.flv"), QStringLiteral("00:00:10"),
                   QStringLiteral("00:00:02"), QStringLiteral("00:00:04")});
        trim.FormActivate();
    }

    // Buttons and ticker must all agree. The dialog is never shown here, so isVisibleTo asks
    // whether a button would be visible along with it; isVisible would be false throughout.
    bool playing() const
    {
        return trim.pauseBtn->isVisibleTo(&trim) && trim.pauseBtn->isEnabled() &&
               !trim.playBtn->isVisibleTo(&trim) && !trim.playBtn->isEnabled() &&
               trim.tickerRunning();
    }
    // Not the negation of playing(): a half-changed state, such as both buttons shown, fails both.
    bool stopped() const
    {
        return trim.playBtn->isVisibleTo(&trim) && trim.playBtn->isEnabled() &&
               !trim.pauseBtn->isVisibleTo(&trim) && !trim.pauseBtn->isEnabled() &&
               !trim.tickerRunning();
    }
};

}  // namespace

class TrimPlayerTest : public QObject {
    Q_OBJECT
private slots:
    void playStartsThePlayerAtTheBar()
    {
        Dialog d;
        d.trim.TrackBar1->setValue(3);
        d.trim.playBtn->click();
        QCOMPARE(d.player->starts.size(), 1);
        QCOMPARE(d.player->looks, 31);
        QCOMPARE(d.player->starts.first().text,
                 QStringLiteral("preview zlt  -ss  3 -x 320 -y 240  \"/videos/clip.flv\" "));
        QCOMPARE(d.player->starts.first().program, QStringLiteral("/opt/vidlark/preview"));
        // Play has started the player, but the buttons change after lookFinished, which needs the
        // event loop to turn.
        QTRY_VERIFY(d.playing());
        QCOMPARE(d.trim.trimSeconds(), 3);
    }

    // Playback runs past the selection to the end of the file; the tick
    // after the last second quits and returns the bar to the selection start.
    void ticksRunToTheEndOfTheFile()
    {
        Dialog d;
        d.trim.TrackBar1->setValue(8);
        d.trim.playBtn->click();
        QTRY_VERIFY(d.playing());
        // From 8, two ticks take the bar to 9 and 10, the file's last second, with playback still
        // on; the third tick ends it.
        d.trim.TrimPreviewTick();
        d.trim.TrimPreviewTick();
        QCOMPARE(d.trim.TrackBar1->value(), 10);
        QCOMPARE(d.trim.StaticText1->text(), QStringLiteral("00:00:10"));
        QVERIFY(d.playing());
        d.trim.TrimPreviewTick();
        QCOMPARE(d.player->quitKeys, 1);
        // The fake keeps its window after a quit key, so a zero here means that the dialog itself
        // let go of it.
        QCOMPARE(d.player->window(), quintptr(0));
        QVERIFY(d.stopped());
        QCOMPARE(d.trim.TrackBar1->value(), 2);
        QCOMPARE(d.trim.StaticText1->text(), QStringLiteral("00:00:02"));
    }

    void movingTheBarRestartsAtTheNewSecond()
    {
        Dialog d;
        d.trim.playBtn->click();
        QTRY_VERIFY(d.playing());
        d.trim.TrackBar1->setValue(7);
        // The restart is expected by the end of the tick that follows the move: a second start
        // from 7, with no quit key sent.
        d.trim.TrimPreviewTick();
        QCOMPARE(d.player->starts.size(), 2);
        QVERIFY(d.player->starts.last().arguments.contains(QStringLiteral("7")));
        QCOMPARE(d.player->quitKeys, 0);
        QTRY_VERIFY(d.playing());
        QCOMPARE(d.trim.trimSeconds(), 7);
    }

    void playAfterPause_data()
    {
        QTest::addColumn<bool>("barMoved");
        QTest::newRow("bar where it was: same player") << false;
        QTest::newRow("bar moved: new player") << true;
    }
    // Pausing sends one pause key and keeps the window. With the bar unmoved, Play sends the key
    // again, giving one start and two keys; with the bar at 5 it starts anew, giving two starts
    // and one key.
    void playAfterPause()
    {
        QFETCH(bool, barMoved);
        Dialog d;
        d.trim.playBtn->click();
        QTRY_VERIFY(d.playing());
        d.trim.pauseBtn->click();
        QVERIFY(d.stopped());
        QCOMPARE(d.player->pauseKeys, 1);
        QVERIFY(d.player->window() != 0);
        if (barMoved)
            d.trim.TrackBar1->setValue(5);
        d.trim.playBtn->click();
        QCOMPARE(d.player->starts.size(), barMoved ? 2 : 1);
        QCOMPARE(d.player->pauseKeys, barMoved ? 1 : 2);
        QTRY_VERIFY(d.playing());
    }

    void leavingTheDialogEndsThePlayer()
    {
        Dialog d;
        d.trim.playBtn->click();
        QTRY_VERIFY(d.playing());
        d.trim.FormDeactivate();
        QVERIFY(d.stopped());
        QCOMPARE(d.player->window(), quintptr(0));
        QVERIFY(d.player->endAlls >= 1);
        // The next Play always starts a new player.
        d.trim.playBtn->click();
        QCOMPARE(d.player->starts.size(), 2);
    }

    void windowNeverFoundLeavesPlayShown()
    {
        Dialog d;
        d.player->windowAppears = false;
        d.trim.playBtn->click();
        // A spy made after the click still catches the signal, since the fake emits it from the
        // event loop and not inside start.
        QSignalSpy looked(d.player, &vidlark::PreviewPlayer::lookFinished);
        QVERIFY(looked.wait(1000));
        QVERIFY(d.stopped());
        // The player that never showed a window is ended, not left playing.
        QCOMPARE(d.player->endAlls, 1);
    }

    // The real player offscreen: the tool starts, no window is ever found,
    // and the dialog stays as it was.
    void realPlayerWithoutADisplay()
    {
        QTemporaryDir dir;
        const QString programDir = dialogtest::privateProgramDir(dir, true);
        FakePrompter prompter;
        auto player = std::make_unique<vidlark::PreviewPlayer>(programDir);
        // Taken before the move, because the unique_ptr is empty afterwards and the spy needs the
        // object.
        vidlark::PreviewPlayer *real = player.get();
        TtrimFrm trim(prompter, std::move(player), programDir, QStringLiteral("zlt"), nullptr);
        trim.load({QStringLiteral("/nonexistent/clip.flv"), QStringLiteral("00:00:10"),
                   QStringLiteral("00:00:00"), QStringLiteral("00:00:10")});
        trim.FormActivate();
        QSignalSpy looked(real, &vidlark::PreviewPlayer::lookFinished);
        trim.playBtn->click();
        QVERIFY(looked.wait(10000));
        QCOMPARE(looked.first().first().toBool(), false);
        QVERIFY(trim.playBtn->isVisibleTo(&trim));
        QVERIFY(trim.playBtn->isEnabled());
        QVERIFY(!trim.pauseBtn->isVisibleTo(&trim));
        QVERIFY(!trim.tickerRunning());
        // Nobody could stop a player nobody sees: it is gone already.
        QTRY_VERIFY_WITH_TIMEOUT(
            vidlark::FindProcessesByName(programDir, vidlark::PreviewToolName()).isEmpty(), 5000);
        trim.FormDeactivate();
        QVERIFY(prompter.shown.isEmpty());
    }
};

QTEST_MAIN(TrimPlayerTest)
#include "tst_dialogs_trimplayer.moc"

/*
 * Drives the preview panel of a main window through Play, Stop, seeking, row loading, reset and
 * the snapshot buttons, starting the player as a real process. The environment is set up so that
 * the player's window never appears, so lookFinished reports false, the player is ended and the
 * panel returns to Ready. The program folder, clips and output folder are made once and shared,
 * while each test builds its own FormFixture and window. The environment has to be set before the
 * first player starts, and a signal spy has to exist before the click it observes.
 */
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "formfixture.h"
#include "model/jobitem.h"
#include "mainwindow/mainfrm.h"
#include "areas/preview/previewarea.h"
#include "previewplayer.h"
#include "previewtestsupport.h"
#include "record/listcolumns.h"
#include "settings/destinationfolder.h"
#include "skin/skinbutton.h"
#include "testmedia.h"
#include "tools/previewtext.h"
#include "tools/toolprocess.h"

using namespace previewtest;

namespace {

// The name label's text while no row is shown: after a reset, after a load that failed, and after
// Stop with no row selected.
const QString kNoPreview = QStringLiteral("Preview the source file");

// Play, Pause and Stop as the Ready state shows them: a player may be
// started, none is known. (Until a player has been seen, Pause lies
// disabled beneath Play, which covers it.)
bool IsReady(TForm1 &form)
{
    // isVisibleTo(&form) asks whether the button would show if the form did, so the check also
    // holds in tests that never show the window, where isVisible() would be false.
    return form.previewBtn->isVisibleTo(&form) && form.previewBtn->isEnabled() &&
           !form.pauseBtn->isEnabled() && !form.stopBtn->isEnabled() &&
           !form.previewArea().hasPlayer() && !form.previewArea().tickerRunning();
}

// The Empty state: nothing to play.
bool IsEmpty(TForm1 &form)
{
    // Unlike Ready, Play is disabled too and the seek bar must be back at 0. The ticker is not
    // part of this check, so tests that care about it ask for it separately.
    return form.previewBtn->isVisibleTo(&form) && !form.previewBtn->isEnabled() &&
           !form.pauseBtn->isVisibleTo(&form) && !form.pauseBtn->isEnabled() &&
           !form.stopBtn->isEnabled() && !form.TrackBar1->isEnabled() &&
           form.TrackBar1->value() == 0 && !form.previewArea().hasPlayer();
}

// The process pointer is null until a player has been started, hence the test before its state is
// read.
bool PlayerRunning(TForm1 &form)
{
    const QProcess *process = form.previewArea().player().process();
    return process && process->state() == QProcess::Running;
}

}  // namespace

// Offscreen no player window is ever found: the player is started for real
// (without a picture) and the panel must come back to Ready on its own.
class PreviewAreaTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_work;
    // Also passed to Players(), which the tests use to tell whether a player of this folder is
    // still alive.
    QString m_program;  // a program folder of this test's own
    QString m_clip;     // 3 s, a 32-character name
    QString m_other;    // 2 s
    QString m_out;      // an existing destination folder

    QString work(const QString &name) const { return m_work.filePath(name); }

    // The row of the 3-second clip, converted into a.3gp.
    JobItem *addClipRow(TForm1 &form) const
    {
        // The duration is plain row text, and the panel takes its length from it. The folder of
        // the output path becomes the snapshot folder, here m_out with a slash appended.
        return AddRow(form, m_clip, QStringLiteral("00:00:03"), m_out + QStringLiteral("/a.3gp"));
    }
    // The row of the 2-second clip, converted into b.3gp.
    JobItem *addOtherRow(TForm1 &form) const
    {
        return AddRow(form, m_other, QStringLiteral("00:00:02"), m_out + QStringLiteral("/b.3gp"));
    }

    // The window on this test's program folder.
    TForm1 &make(FormFixture &f, const QString &programDir = QString())
    {
        // The program folder is set on the fixture before make() builds the window. An empty
        // programDir selects the shared m_program.
        UseProgramFolder(f, programDir.isEmpty() ? m_program : programDir);
        return f.make();
    }

    // Waits until the started player's looks are over.
    static bool lookEnds(QSignalSpy &looks)
    {
        // QSignalSpy::wait() only notices a new emission, so a signal that has already arrived
        // must be counted first, or the wait would run its full 20 s and fail. Exactly one
        // emission is accepted, and its first argument must be false: no window was found.
        return (looks.count() > 0 || looks.wait(20000)) && looks.count() == 1 &&
               !looks.first().first().toBool();
    }

private slots:
    void initTestCase()
    {
        // No display at all, whatever the session offers: the player runs
        // without a window and is never found.
        qunsetenv("DISPLAY");
        // Child processes inherit these variables, so they must be set before a test starts a
        // player. The test's own application object already exists by now.
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("SDL_VIDEODRIVER", "dummy");
        qputenv("SDL_AUDIODRIVER", "dummy");
        PlayerWork made;
        // A failure here ends initTestCase, and Qt Test then runs none of the tests, so they may
        // rely on these folders and clips.
        QVERIFY(MakePlayerWork(m_work, &made));
        m_program = made.program;
        m_out = made.out;
        testsupport::ClipSpec clipSpec = SilentClip(3);
        // The spaces check that the path reaches the player as a single argument, and the length
        // makes the name label shorten it.
        m_clip = work(QStringLiteral("Holiday 2009 - the beach day.flv"));
        QVERIFY(testsupport::makeClip(m_clip, clipSpec));
        clipSpec.seconds = 2;
        m_other = work(QStringLiteral("other.flv"));
        QVERIFY(testsupport::makeClip(m_other, clipSpec));
    }

    // Qt Test calls this after each test function and after each data row, once the local
    // FormFixture has been destroyed. It polls for up to 5 s because a process may take a moment
    // to disappear.
    void cleanup()
    {
        // Every window of a test is gone by now; none of its players may be.
        QTRY_VERIFY_WITH_TIMEOUT(Players(m_program).isEmpty(), 5000);
    }

    void playNeedsSelectedRow()
    {
        FormFixture f;
        TForm1 &form = make(f);
        addClipRow(form);
        addOtherRow(form);
        // With two rows and no selection Play cannot choose one, so it prompts and leaves the
        // panel untouched. With a single row it selects that row itself, as the next test shows.
        form.previewBtn->click();

        QCOMPARE(f.prompter.shown, QStringList{"First select a file in the filelist!"});
        QVERIFY(form.listview->selectedItems().isEmpty());
        QCOMPARE(form.videoNamelabel->text(), kNoPreview);
        QCOMPARE(form.pretimeLabel->text(), QStringLiteral("00:00:00 / 00:00:00"));
        QVERIFY(!form.TrackBar1->isEnabled());
        QVERIFY(!form.previewArea().player().process());
    }

    void playSelectsOnlyRowAndEndsUnseenPlayer()
    {
        FormFixture f;
        TForm1 &form = make(f);
        JobItem *row = addClipRow(form);
        // Created before the click so that no emission can be missed.
        QSignalSpy looks(&form.previewArea().player(), &vidlark::PreviewPlayer::lookFinished);
        QElapsedTimer clock;
        clock.start();
        form.previewBtn->click();

        QVERIFY(row->isSelected());
        // The 32-character name is cut to its first 4 characters, three dots and its last 8, "
        // day.flv", which makes 15 characters. The tooltip keeps the full path.
        QCOMPARE(form.videoNamelabel->text(), QStringLiteral("Holi... day.flv"));
        QCOMPARE(form.videoNamelabel->toolTip(), m_clip);
        QCOMPARE(form.pretimeLabel->text(), QStringLiteral("00:00:00 / 00:00:03"));
        QVERIFY(form.TrackBar1->isEnabled());
        QCOMPARE(form.TrackBar1->minimum(), 0);
        QCOMPARE(form.TrackBar1->maximum(), 3);
        QVERIFY(PlayerRunning(form));
        QCOMPARE(
            form.previewArea().player().process()->arguments(),
            vidlark::BuildPreviewCommand(m_program, QStringLiteral("zlt"), m_clip, 0).arguments);

        // All 41 looks, 50 ms apart, fail; the player playing unseen is ended.
        QVERIFY(lookEnds(looks));
        // 41 looks have 40 gaps between them, so 40 x 50 ms = 2000 ms; the limit of 1900 leaves
        // 100 ms for timer inaccuracy. The clock starts before the click, so a slow start can only
        // lengthen the measured time.
        QVERIFY2(clock.elapsed() >= 1900, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(IsReady(form));
        QVERIFY(Players(m_program).isEmpty());
        QVERIFY(f.prompter.shown.isEmpty());
    }

    void playFailsQuietly_data()
    {
        QTest::addColumn<bool>("toolThere");
        // When true the player starts but its source is gone; when false the process itself cannot
        // start. Neither case may show a message.
        QTest::newRow("source deleted after adding") << true;
        QTest::newRow("player tool missing") << false;
    }
    void playFailsQuietly()
    {
        QFETCH(bool, toolThere);
        QTemporaryDir own;
        const QString program = own.filePath(QStringLiteral("program"));
        QVERIFY(testsupport::CopyProgramFolder(
            program, toolThere ? QStringList{QStringLiteral("preview")} : QStringList{}));
        const QString gone = own.filePath(QStringLiteral("gone.flv"));
        // A copy is deleted, not m_other, because later tests still need that clip. The row is
        // added while the file exists, so it vanishes between adding and playing.
        QVERIFY(QFile::copy(m_other, gone));
        FormFixture f;
        TForm1 &form = make(f, program);
        AddRow(form, gone, QStringLiteral("00:00:02"), m_out + QStringLiteral("/gone.3gp"));
        QVERIFY(QFile::remove(gone));
        QSignalSpy looks(&form.previewArea().player(), &vidlark::PreviewPlayer::lookFinished);
        form.previewBtn->click();

        // Only a started player is looked for, so the signal is awaited in that case alone.
        // Without the tool the process error is read straight after the click.
        if (toolThere)
            QVERIFY(lookEnds(looks));
        else
            QCOMPARE(form.previewArea().player().process()->error(), QProcess::FailedToStart);
        QVERIFY(f.prompter.shown.isEmpty());
        QVERIFY(IsReady(form));
        // The row stays loaded although playing failed: its name, short enough to be shown whole,
        // and its length of 2 s remain.
        QCOMPARE(form.videoNamelabel->text(), QStringLiteral("gone.flv"));
        QCOMPARE(form.TrackBar1->maximum(), 2);
        QVERIFY(Players(program).isEmpty());
    }

    void unreadableDuration_data()
    {
        QTest::addColumn<bool>("play");
        QTest::newRow("play") << true;
        QTest::newRow("row load") << false;
    }
    void unreadableDuration()
    {
        QFETCH(bool, play);
        FormFixture f;
        TForm1 &form = make(f);
        JobItem *row =
            AddRow(form, m_clip, QStringLiteral("ab:cd:ef"), m_out + QStringLiteral("/a.3gp"));
        // Play on the only row and a direct load must fail alike: one message, no player, and no
        // part of the row taken over, not even its snapshot folder.
        if (play)
            form.previewBtn->click();
        else
            form.previewArea().loadRow(*row);

        QCOMPARE(f.prompter.shown, QStringList{"'ab:cd:ef' is not a valid time."});
        QCOMPARE(form.videoNamelabel->text(), kNoPreview);
        QCOMPARE(form.pretimeLabel->text(), QStringLiteral("00:00:00 / 00:00:00"));
        QVERIFY(!form.previewArea().player().process());
        QVERIFY(form.previewArea().snapshotDir().isEmpty());
    }

    void stopResets_data()
    {
        QTest::addColumn<bool>("rowSelected");
        QTest::newRow("row selected") << true;
        QTest::newRow("no row selected") << false;
    }
    void stopResets()
    {
        QFETCH(bool, rowSelected);
        FormFixture f;
        TForm1 &form = make(f);
        JobItem *row = addClipRow(form);
        form.previewArea().loadRow(*row);
        // Play starts from the seek bar's position, so previewSeconds() is 2 after the click
        // below.
        form.TrackBar1->setValue(2);
        QSignalSpy looks(&form.previewArea().player(), &vidlark::PreviewPlayer::lookFinished);
        form.previewBtn->click();
        QCOMPARE(form.previewArea().previewSeconds(), 2);
        QVERIFY(lookEnds(looks));
        // Set only after Play, because Play selects the only row itself and would undo an earlier
        // deselection.
        row->setSelected(rowSelected);

        // Stop rewinds to 0 but keeps the row's length, so the bar stays enabled and the total
        // still reads 00:00:03. Only the name label depends on the selection.
        form.previewArea().stopBtnClick();
        QCOMPARE(form.TrackBar1->value(), 0);
        QVERIFY(form.TrackBar1->isEnabled());
        QCOMPARE(form.previewArea().previewSeconds(), 0);
        QCOMPARE(form.pretimeLabel->text(), QStringLiteral("00:00:00 / 00:00:03"));
        QVERIFY(IsReady(form));
        QVERIFY(form.pauseBtn->isHidden());
        QCOMPARE(form.videoNamelabel->text(),
                 rowSelected ? QStringLiteral("Holi... day.flv") : kNoPreview);
    }

    // While its window is still looked for, a player is already running:
    // Stop, another row or a reset must not let it appear afterwards.
    void playerStillLookedForIsEnded_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("stop") << "stop";
        QTest::newRow("row load") << "load";
        QTest::newRow("clear") << "clear";
        QTest::newRow("remove") << "remove";
    }
    void playerStillLookedForIsEnded()
    {
        QFETCH(QString, action);
        FormFixture f;
        TForm1 &form = make(f);
        JobItem *row = addClipRow(form);
        form.previewBtn->click();
        // No event loop runs between the click and the action below, so the search for the window
        // is still going on when the action comes.
        QVERIFY(PlayerRunning(form));
        QVERIFY(!Players(m_program).isEmpty());

        // Remove works on the selected row, which is the one Play has just selected.
        if (action == QLatin1String("stop"))
            form.previewArea().stopBtnClick();
        else if (action == QLatin1String("load"))
            form.previewArea().loadRow(*row);
        else if (action == QLatin1String("clear"))
            form.clearBtn->click();
        else
            form.delBtn->click();

        // Checked without polling: the process must be gone by the time the action returns, not
        // some time later.
        QVERIFY(Players(m_program).isEmpty());
        QVERIFY(!form.previewArea().hasPlayer());
        QVERIFY(!form.previewArea().tickerRunning());
        // Stop and a row load leave a row to play, hence Ready. Clear and remove take away the
        // only row, hence Empty.
        if (action == QLatin1String("stop") || action == QLatin1String("load"))
            QVERIFY(IsReady(form));
        else
            QVERIFY(IsEmpty(form));
    }

    void resetEmptiesPreview_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::newRow("clear") << true;
        QTest::newRow("remove the selected row") << false;
    }
    void resetEmptiesPreview()
    {
        QFETCH(bool, clear);
        FormFixture f;
        TForm1 &form = make(f);
        JobItem *row = addClipRow(form);
        addOtherRow(form);
        form.previewArea().loadRow(*row);
        // The remove case needs this selection. The second row stays in the list, so the panel
        // must become Empty even though one row is left.
        row->setSelected(true);
        form.TrackBar1->setValue(2);

        (clear ? form.clearBtn : form.delBtn)->click();
        QVERIFY(IsEmpty(form));
        QCOMPARE(form.videoNamelabel->text(), kNoPreview);
        QVERIFY(form.videoNamelabel->toolTip().isEmpty());
        QCOMPARE(form.pretimeLabel->text(), QStringLiteral("00:00:00 / 00:00:00"));
        QCOMPARE(form.jobs().rowCount(), clear ? 0 : 1);
    }

    // A click on a row's Source cell loads it; a 10-hour file counts in full.
    void clickOnRowLoadsIt()
    {
        FormFixture f;
        TForm1 &form = make(f);
        // The simulated clicks need a laid-out list, so this test shows the window and waits for
        // it.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString otherOut = work(QStringLiteral("other out"));
        addClipRow(form);
        AddRow(form, m_other, QStringLiteral("10:00:00"), otherOut + QStringLiteral("/b.3gp"));
        // Item rectangles and section positions are in viewport coordinates, so the click goes to
        // the viewport. Five pixels right of the section's left edge lies inside the Source cell.
        const auto clickRow = [&](int index) {
            const QRect cell = form.listview->visualItemRect(form.jobs().item(index));
            const int left = form.listview->header()->sectionViewportPosition(vidlark::ColSource);
            QTest::mouseClick(form.listview->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(left + 5, cell.center().y()));
        };

        clickRow(1);
        QCOMPARE(form.videoNamelabel->text(), QStringLiteral("other.flv"));
        QCOMPARE(form.videoNamelabel->toolTip(), m_other);
        QCOMPARE(form.pretimeLabel->text(), QStringLiteral("00:00:00 / 10:00:00"));
        QVERIFY(form.TrackBar1->isEnabled());
        // 10 x 3600 = 36000 seconds, taken from the row's text; the clip itself lasts 2 s.
        QCOMPARE(form.TrackBar1->maximum(), 36000);
        QCOMPARE(form.TrackBar1->value(), 0);
        QVERIFY(IsReady(form));
        QCOMPARE(form.previewArea().snapshotDir(), otherOut + QLatin1Char('/'));
        form.TrackBar1->setValue(36000);
        QCOMPARE(form.pretimeLabel->text(), QStringLiteral("10:00:00 / 10:00:00"));

        // Going back must replace the whole state: the bar drops from 36000 to 0 and its maximum
        // to 3.
        clickRow(0);
        QCOMPARE(form.videoNamelabel->text(), QStringLiteral("Holi... day.flv"));
        QCOMPARE(form.videoNamelabel->toolTip(), m_clip);
        QCOMPARE(form.TrackBar1->maximum(), 3);
        QCOMPARE(form.TrackBar1->value(), 0);
        QCOMPARE(form.pretimeLabel->text(), QStringLiteral("00:00:00 / 00:00:03"));
        QCOMPARE(form.previewArea().snapshotDir(), m_out + QLatin1Char('/'));
        QVERIFY(f.prompter.shown.isEmpty());
    }

    void seekBarRelease()
    {
        FormFixture f;
        TForm1 &form = make(f);
        JobItem *row = addClipRow(form);
        QSlider *bar = form.TrackBar1;

        // A disabled bar ignores the mouse.
        ReleaseBar(bar, PressAndDragBar(bar, 50));
        // Handles events still queued by the release, so a delayed reaction would show up in the
        // checks below.
        QCoreApplication::processEvents();
        QVERIFY(form.moveEdit->isHidden());
        QVERIFY(!form.previewArea().player().process());

        form.previewArea().loadRow(*row);
        QSignalSpy looks(&form.previewArea().player(), &vidlark::PreviewPlayer::lookFinished);
        // The returned point is where the drag ended, in the bar's own coordinates; the move and
        // the release reuse it so that the value stays 2.
        const QPoint pos = PressAndDragBar(bar, 2);
        QCOMPARE(bar->value(), 2);
        QVERIFY(!form.moveEdit->isHidden());
        // A move event is caused by no button, so Left is given only as held down.
        SendToBar(bar, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton);
        // Adding bar->x() turns the pointer's position into the coordinates of the bar's parent;
        // the time box starts 16 pixels to the left of that.
        QCOMPARE(form.moveEdit->x(), bar->x() + pos.x() - 16);
        QCOMPARE(form.moveEdit->text(), QStringLiteral("00:00:02"));
        ReleaseBar(bar, pos);

        // The release is followed up through the event loop, so the box is polled for. By the time
        // it is hidden, a player must be running from second 2.
        QTRY_VERIFY(form.moveEdit->isHidden());
        QVERIFY(PlayerRunning(form));
        QCOMPARE(
            form.previewArea().player().process()->arguments(),
            vidlark::BuildPreviewCommand(m_program, QStringLiteral("zlt"), m_clip, 2).arguments);
        QCOMPARE(form.previewArea().previewSeconds(), 2);
        QCOMPARE(form.pretimeLabel->text(), QStringLiteral("00:00:02 / 00:00:03"));
        QVERIFY(lookEnds(looks));
        // An unseen player's end keeps the sought position, whereas Stop sets it back to 0.
        QCOMPARE(bar->value(), 2);
    }

    void snapshotNeedsPlayer()
    {
        FormFixture f;
        TForm1 &form = make(f);
        JobItem *row = addClipRow(form);
        form.previewArea().loadRow(*row);
        // Shows that a row is loaded and its folder exists, so the lack of a player is the only
        // reason for the click to do nothing.
        QVERIFY(vidlark::NamesExistingFolder(form.previewArea().snapshotDir()));
        form.snapshotBtn->click();
        QVERIFY(form.previewArea().findChildren<vidlark::ToolProcess *>().isEmpty());
        // m_out is shared by the whole class, so this holds only as long as no other test leaves a
        // file in it.
        QVERIFY(QDir(m_out).isEmpty());
        QVERIFY(f.prompter.shown.isEmpty());
    }

    void openSnapshotFolder_data()
    {
        QTest::addColumn<bool>("selectRow");
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("no row selected, box folder exists") << false << true;
        QTest::newRow("no row selected, box folder missing") << false << false;
        QTest::newRow("row selected, its folder exists") << true << true;
        QTest::newRow("row selected, its folder missing") << true << false;
    }
    void openSnapshotFolder()
    {
        QFETCH(bool, selectRow);
        QFETCH(bool, folderExists);
        const QString missing = work(QStringLiteral("no such folder"));
        const QString folder = folderExists ? m_out : missing;
        FormFixture f;
        TForm1 &form = make(f);
        // The box and the row point at different folders: each case shows
        // which one was taken.
        form.pathdir->setText(selectRow ? work(QStringLiteral("box")) : folder);
        JobItem *row = AddRow(form, m_clip, QStringLiteral("00:00:03"),
                              (selectRow ? folder : m_out) + QStringLiteral("/a.3gp"));
        row->setSelected(selectRow);

        // With a row selected the button takes the folder of the row's output and ignores the box;
        // otherwise it takes the box's text.
        form.shotDirButton->click();
        if (folderExists) {
            QVERIFY(f.prompter.shown.isEmpty());
            // The row's folder carries a trailing slash, while the box's text is used as typed.
            // The messages below differ in the same way, and only the row's has the "Destination
            // path" prefix.
            QCOMPARE(
                f.openedUrls,
                QList<QUrl>{QUrl::fromLocalFile(selectRow ? folder + QLatin1Char('/') : folder)});
        } else {
            QVERIFY(f.openedUrls.isEmpty());
            QCOMPARE(f.prompter.shown,
                     QStringList{selectRow ? QStringLiteral("Destination path  ") + folder +
                                                 QStringLiteral("/ : is not valid!")
                                           : folder + QStringLiteral(" : is not valid!")});
            // A refused folder must not be created along the way.
            QVERIFY(!QFileInfo::exists(missing));
        }
        // A selected row's folder is remembered even if it is missing; the box's folder never
        // becomes the snapshot folder here.
        QCOMPARE(form.previewArea().snapshotDir(),
                 selectRow ? folder + QLatin1Char('/') : QString());
    }
};

// Creates the application object and runs the private slots in the order of their declaration. The
// moc include after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(PreviewAreaTest)
#include "tst_previewarea.moc"

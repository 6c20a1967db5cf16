/*
 * Opens the Trim dialog from the main form and checks how its two time boxes, length box, slider
 * and buttons keep in step, and what reaches the row. A step passed to openTrim works the dialog
 * while it is up, takes snapshots with viewOf, and ends by confirming or leaving; the checks on
 * the row follow after the opener has returned. A row stores a start and a length, while the
 * dialog shows a start and an end, so many expected lengths are the end minus the start. The
 * slider counts seconds. Messages are collected by the fixture's prompter, where the tests read
 * them back.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "dialogs/Trimwindow.h"
#include "areas/editing/dialogarea.h"
#include "areas/preview/previewarea.h"
#include "dialogrows.h"
#include "formfixture.h"
#include "modaldriver.h"
#include "skin/selectionslider.h"
#include "skin/skinbutton.h"
#include "skin/timeboxedit.h"
#include "previewplayer.h"

using dialogtest::addRow;
using modaltest::whenModal;

namespace {

// What the dialog showed.
struct TrimView {
    QString start, end, length, seekText;
    // All four are whole seconds. -1 marks a view that was never filled in, since 0 is a real
    // position.
    int selStart = -1, selEnd = -1, maximum = -1, position = -1;
};

// Copies texts and numbers at one moment, so that a view keeps its values while the step goes on
// editing or closes the dialog.
TrimView viewOf(TtrimFrm *trim)
{
    TrimView view;
    view.start = trim->edit1->text();
    view.end = trim->edit2->text();
    view.length = trim->Edit3->text();
    view.seekText = trim->StaticText1->text();
    view.selStart = trim->TrackBar1->selectionStart();
    view.selEnd = trim->TrackBar1->selectionEnd();
    view.maximum = trim->TrackBar1->maximum();
    view.position = trim->TrackBar1->value();
    return view;
}

// Opens the Trim dialog through the main window and runs `step` in it.
void openTrim(TForm1 &form, const std::function<void(TtrimFrm *)> &step)
{
    // Registered before the opener is called: the tests read the step's results right after the
    // opener returns.
    whenModal([step](QDialog *dialog) { step(qobject_cast<TtrimFrm *>(dialog)); });
    form.dialogArea().trimBtnClick();
}

// A one-minute row trimmed to 00:00:10 - 00:00:30.
JobItem *addTrimmedRow(TForm1 &form)
{
    JobItem *row = addRow(form, QStringLiteral("clip.flv"), QStringLiteral("00:01:00"));
    // The end isn't stored. It follows from start plus length, 10 + 20 = 30 seconds, which is what
    // the dialog shows in its end box.
    form.jobs().change(row, [&](vidlark::TStartRecord &r) {
        r.StartTime = QStringLiteral("00:00:10");
        r.ClipLength = QStringLiteral("00:00:20");
    });
    return row;
}

// Replaces the one character at a zero-based place; in "00:20:00" place 3 is the tens of minutes.
// The selection is set after the focus, so that taking the focus can't disturb it.
void typeInto(TimeBoxEdit *box, int at, Qt::Key key)
{
    box->setFocus();
    box->setSelection(at, 1);
    QTest::keyClick(box, key);
}

}  // namespace

// Each test builds its own form and rows, while openings within one test share that form. Slots
// ending in _data supply the rows for the test of the same name.
class TrimDialogTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheRowAndKeepsItOnOk()
    {
        dialogtest::DialogFixture f;
        TForm1 &form = f.make();
        form.show();
        JobItem *row = addTrimmedRow(form);

        TrimView seen;
        QString caption;
        QSize size;
        openTrim(form, [&](TtrimFrm *trim) {
            seen = viewOf(trim);
            caption = trim->windowTitle();
            size = trim->size();
            trim->BitBtn3->click();
        });

        QVERIFY(row->isSelected());
        QCOMPARE(caption, QStringLiteral("Trim"));
        QCOMPARE(size, QSize(445, 369));
        QCOMPARE(seen.start, QStringLiteral("00:00:10"));
        QCOMPARE(seen.end, QStringLiteral("00:00:30"));
        QCOMPARE(seen.length, QStringLiteral("00:00:20"));
        QCOMPARE(seen.selStart, 10);
        QCOMPARE(seen.selEnd, 30);
        QCOMPARE(seen.maximum, 60);
        // The slider starts at 0, not at the start of the selection, although the selection begins
        // at 10.
        QCOMPARE(seen.position, 0);
        // Opening and confirming without an edit must give back the same times, so turning the
        // length into an end and back again loses nothing.
        QCOMPARE(row->record().StartTime, QStringLiteral("00:00:10"));
        QCOMPARE(row->record().ClipLength, QStringLiteral("00:00:20"));
        QVERIFY(f.prompter.shown.isEmpty());

        // Centred over the main window, 94 pixels below its top (once the
        // dialog's frame is known, from its second showing on).
        QPoint topLeft;
        QSize frame;
        openTrim(form, [&](TtrimFrm *trim) {
            topLeft = trim->pos();
            frame = trim->frameGeometry().size();
            trim->BitBtn5->click();
        });
        QCOMPARE(topLeft, form.dialogTopLeft(frame));
        QCOMPARE(topLeft.y(), form.frameGeometry().top() + 94);
    }

    // The row gives an end of 00:15:30 in a file of 20 minutes. One step then goes through typing,
    // Backspace, refused keys and a mouse click, and the lists keep what each of them left behind,
    // in order.
    void typingOverwritesOneCharacter()
    {
        dialogtest::DialogFixture f;
        TForm1 &form = f.make();
        JobItem *row = addRow(form, QStringLiteral("clip.flv"), QStringLiteral("00:20:00"));
        form.jobs().change(row, [&](vidlark::TStartRecord &r) {
            r.ClipLength = QStringLiteral("00:15:30");
        });

        QStringList ends, lengths, selected, starts;
        bool startFocused = false;
        openTrim(form, [&](TtrimFrm *trim) {
            // 7 over the tens of minutes: the digit lands, the rule makes it 0.
            typeInto(trim->edit2, 3, Qt::Key_7);
            ends << trim->edit2->text();
            lengths << trim->Edit3->text();
            // Records the selected text followed by its place. "54" means that the character 5 at
            // place 4 is selected, so the selection has moved on by one after the digit.
            selected << trim->edit2->selectedText() +
                            QString::number(trim->edit2->selectionStart());
            // Backspace moves the selection left and deletes nothing.
            QTest::keyClick(trim->edit2, Qt::Key_Backspace);
            ends << trim->edit2->text();
            selected << trim->edit2->selectedText() +
                            QString::number(trim->edit2->selectionStart());
            // Letters and the colon key are dropped; a colon refuses digits.
            QTest::keyClick(trim->edit2, Qt::Key_A);
            QTest::keyClick(trim->edit2, Qt::Key_Colon);
            // Place 2 holds a colon, so the digit must leave the text as it is.
            typeInto(trim->edit2, 2, Qt::Key_1);
            ends << trim->edit2->text();
            // A start after the end is taken back and its box takes the focus.
            trim->edit2->setFocus();
            // The selection is made in the start box while the end box has the focus. If the start
            // box has it afterwards, the dialog moved it there.
            trim->edit1->setSelection(4, 1);
            // This would make the start 00:06:00, later than the end of 00:05:30, so the box
            // returns to 00:00:00 and the length stays as it was.
            QTest::keyClick(trim->edit1, Qt::Key_6);
            starts << trim->edit1->text();
            selected << trim->edit1->selectedText() +
                            QString::number(trim->edit1->selectionStart());
            startFocused = trim->edit1->hasFocus();
            lengths << trim->Edit3->text();
            // At the first place Backspace does nothing.
            trim->edit1->setSelection(0, 1);
            QTest::keyClick(trim->edit1, Qt::Key_Backspace);
            selected << trim->edit1->selectedText() +
                            QString::number(trim->edit1->selectionStart());
            // A click selects the one character it lands on.
            QTest::mouseClick(trim->edit1, Qt::LeftButton, {}, QPoint(20, 11));
            selected << QString::number(trim->edit1->selectedText().size());
            trim->BitBtn3->click();
        });

        // The 7 would give 75 minutes; with the tens set to 0 the text is 00:05:30, and neither
        // Backspace nor the refused keys change it after that.
        QCOMPARE(ends, QStringList({"00:05:30", "00:05:30", "00:05:30"}));
        QCOMPARE(lengths, QStringList({"00:05:30", "00:05:30"}));
        QCOMPARE(starts, QStringList({"00:00:00"}));
        QCOMPARE(selected, QStringList({"54", "03", "04", "00", "1"}));
        QVERIFY(startFocused);
        QCOMPARE(row->record().StartTime, QStringLiteral("00:00:00"));
        QCOMPARE(row->record().ClipLength, QStringLiteral("00:05:30"));
        QVERIFY(f.prompter.shown.isEmpty());
    }

    // A tens digit of the hours isn't corrected as one of the minutes is: "30:00:00" stays in the
    // box and is reported. The length keeps its last good value, and Cancel leaves the row alone.
    void aTextThatIsNoTimeIsReported()
    {
        dialogtest::DialogFixture f;
        TForm1 &form = f.make();
        JobItem *row = addRow(form, QStringLiteral("clip.flv"), QStringLiteral("00:01:00"));

        QString start, length;
        openTrim(form, [&](TtrimFrm *trim) {
            typeInto(trim->edit1, 0, Qt::Key_3);
            start = trim->edit1->text();
            length = trim->Edit3->text();
            trim->BitBtn5->click();
        });

        QCOMPARE(f.prompter.shown, QStringList({"'30:00:00' is not a valid time."}));
        QCOMPARE(start, QStringLiteral("30:00:00"));
        QCOMPARE(length, QStringLiteral("00:01:00"));
        QCOMPARE(row->record().StartTime, QStringLiteral("00:00:00"));
    }

    // OK never stores a time the boxes refused: the message, the box to
    // mend takes the focus, the dialog stays open and the row keeps its
    // times until the box holds a time that fits.
    void okRefusesWhatTheBoxesRefused_data()
    {
        QTest::addColumn<bool>("paste");  // else typed
        QTest::addColumn<int>("box");     // 1 start, 2 end
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // A typed case presses 5 at place 0 of the start box, which turns 00:00:10 into 50:00:10.
        // The text column has to name exactly that result, because the test compares the box with
        // it.
        QTest::newRow("typed hours past a day")
            << false << 1 << "50:00:10" << "'50:00:10' is not a valid time.";
        QTest::newRow("pasted end past the file")
            << true << 2 << "00:09:00"
            << "The end time 00:09:00 lies past the end of the file (00:01:00).";
        QTest::newRow("pasted start past the file")
            << true << 1 << "00:02:00"
            << "The start time 00:02:00 lies past the end of the file (00:01:00).";
        QTest::newRow("pasted end before the start")
            << true << 2 << "00:00:05" << "The end time 00:00:05 lies before the start time 00:00:10.";
    }
    // The row runs from 10 to 30 seconds in a file of one minute. The bad time goes in first, then
    // OK is pressed, and the dialog is left with Cancel once its state has been noted.
    void okRefusesWhatTheBoxesRefused()
    {
        QFETCH(bool, paste);
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        dialogtest::DialogFixture f;
        TForm1 &form = f.make();
        form.show();
        JobItem *row = addTrimmedRow(form);

        bool stayedOpen = false;
        QWidget *focused = nullptr;
        openTrim(form, [&](TtrimFrm *trim) {
            TimeBoxEdit *edit = box == 1 ? trim->edit1 : trim->edit2;
            if (paste) {
                QApplication::clipboard()->setText(text);
                edit->setFocus();
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            } else {
                typeInto(edit, 0, Qt::Key_5);
            }
            // The refused text stays in the box, so there is still something wrong for OK to find.
            QCOMPARE(edit->text(), text);
            // Entering the text may already have brought up a message. The list is emptied so that
            // the check at the end counts just what OK reports.
            f.prompter.shown.clear();
            trim->BitBtn3->click();
            // Has to be read before Cancel is pressed, since that closes the dialog in any case.
            stayedOpen = trim->isVisible();
            // focusWidget() names the widget that would get the keys in this window, even when the
            // window itself isn't the active one.
            focused = trim->focusWidget();
            QCOMPARE(focused, edit);
            trim->BitBtn5->click();
        });

        QVERIFY(stayedOpen);
        QCOMPARE(f.prompter.shown, QStringList{message});
        QCOMPARE(row->record().StartTime, QStringLiteral("00:00:10"));
        QCOMPARE(row->record().ClipLength, QStringLiteral("00:00:20"));
    }

    // A whole time pasted into a box, by key or by the box's menu, is that
    // time; a pasted text that is no whole time changes nothing.
    void pastingAWholeTime_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("byMenu");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("length");
        // The end stays at 00:00:30 throughout, so the expected length is 30 seconds minus the new
        // start: 25 for a start of 5, 15 for 15 and 10 for 20. The last two cases keep the row's
        // own 10 and 20.
        QTest::newRow("by key") << "00:00:05" << false << "00:00:05" << "00:00:25";
        QTest::newRow("with blanks around") << " 00:00:15\n" << false << "00:00:15" << "00:00:15";
        QTest::newRow("by the menu") << "00:00:20" << true << "00:00:20" << "00:00:10";
        QTest::newRow("not a whole time") << "5" << false << "00:00:10" << "00:00:20";
        QTest::newRow("words") << "five seconds" << true << "00:00:10" << "00:00:20";
    }
    void pastingAWholeTime()
    {
        QFETCH(QString, clipboard);
        QFETCH(bool, byMenu);
        QFETCH(QString, start);
        QFETCH(QString, length);
        dialogtest::DialogFixture f;
        TForm1 &form = f.make();
        form.show();
        JobItem *row = addTrimmedRow(form);

        openTrim(form, [&](TtrimFrm *trim) {
            QApplication::clipboard()->setText(clipboard);
            trim->edit1->setFocus();
            // One character is selected, as after a click. A good paste must still replace the
            // whole text, and a lone "5" must not overwrite the selected character.
            trim->edit1->setSelection(3, 1);
            if (byMenu) {
                QMenu *menu = trim->edit1->createTimeContextMenu();
                // Looks for the action by its object name, which doesn't depend on the caption or
                // language of the menu.
                QAction *pasteAction = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
                QVERIFY(pasteAction);
                pasteAction->trigger();
                // The menu is created for the caller, who has to delete it. It is never shown;
                // triggering the action is enough.
                delete menu;
            } else {
                QTest::keyClick(trim->edit1, Qt::Key_V, Qt::ControlModifier);
            }
            QCOMPARE(trim->edit1->text(), start);
            QCOMPARE(trim->Edit3->text(), length);
            trim->BitBtn3->click();
        });

        QVERIFY(f.prompter.shown.isEmpty());
        QCOMPARE(row->record().StartTime, start);
        QCOMPARE(row->record().ClipLength, length);
    }

    // A row whose duration is unknown cannot be trimmed: the message, and
    // OK leaves the row as it was instead of storing another row's times.
    void unknownDurationLeavesTheRowOnOk()
    {
        dialogtest::DialogFixture f;
        TForm1 &form = f.make();
        JobItem *first = addRow(form, QStringLiteral("a.flv"), QStringLiteral("00:01:00"));
        JobItem *unknown = addRow(form, QStringLiteral("b.flv"), QStringLiteral("--:--:--"));
        first->setSelected(true);
        // Opens on the good row first, so the dialog has already held the one-minute times that
        // must not end up in the other row.
        openTrim(form, [](TtrimFrm *trim) { trim->BitBtn5->click(); });
        // Deselected before the next opening, because the dialog takes the first selected row and
        // would otherwise open on a.flv again.
        first->setSelected(false);
        unknown->setSelected(true);

        openTrim(form, [](TtrimFrm *trim) { trim->BitBtn3->click(); });

        // The list isn't cleared between the two openings, so this also shows that the good row
        // brought no message and that OK added no second one.
        QCOMPARE(f.prompter.shown, QStringList({"'--:--:--' is not a valid time."}));
        QCOMPARE(unknown->record().StartTime, QStringLiteral("00:00:00"));
        QCOMPARE(unknown->record().ClipLength, QStringLiteral("--:--:--"));
    }

    // The start must lie strictly before the end: setting either point onto the other is ignored,
    // without moving the other one. The four views follow the presses in order.
    void pointButtonsKeepTheStartBeforeTheEnd()
    {
        dialogtest::DialogFixture f;
        TForm1 &form = f.make();
        JobItem *row = addTrimmedRow(form);

        QList<TrimView> views;
        openTrim(form, [&](TtrimFrm *trim) {
            // At 30 the slider stands on the end, so the start stays at 10. The seek text still
            // shows 00:00:30, as it follows the slider and not the selection.
            trim->TrackBar1->setValue(30);  // at the selection end
            trim->startBtn->click();
            views << viewOf(trim);
            // 20 lies before the end, so the start moves there and the length shrinks to 30 - 20 =
            // 10 seconds.
            trim->TrackBar1->setValue(20);
            trim->startBtn->click();
            views << viewOf(trim);
            trim->endBtn->click();  // at the selection start
            views << viewOf(trim);
            // The end moves to 45 with the start still at 20, which makes the length 25 seconds;
            // OK then stores this pair.
            trim->TrackBar1->setValue(45);
            trim->endBtn->click();
            views << viewOf(trim);
            trim->BitBtn3->click();
        });

        QCOMPARE(views.size(), 4);
        QCOMPARE(views[0].start, QStringLiteral("00:00:10"));
        QCOMPARE(views[0].selStart, 10);
        QCOMPARE(views[0].seekText, QStringLiteral("00:00:30"));
        QCOMPARE(views[1].start, QStringLiteral("00:00:20"));
        QCOMPARE(views[1].selStart, 20);
        QCOMPARE(views[1].length, QStringLiteral("00:00:10"));
        QCOMPARE(views[2].end, QStringLiteral("00:00:30"));
        QCOMPARE(views[2].selEnd, 30);
        QCOMPARE(views[3].end, QStringLiteral("00:00:45"));
        QCOMPARE(views[3].selEnd, 45);
        QCOMPARE(views[3].length, QStringLiteral("00:00:25"));
        QCOMPARE(row->record().StartTime, QStringLiteral("00:00:20"));
        QCOMPARE(row->record().ClipLength, QStringLiteral("00:00:25"));
    }

    // The row is trimmed to begin with, so the full range of 0 to 60 can come only from the reset.
    // OK is needed to store it.
    void resetTakesTheWholeFile()
    {
        dialogtest::DialogFixture f;
        TForm1 &form = f.make();
        JobItem *row = addTrimmedRow(form);

        TrimView seen;
        openTrim(form, [&](TtrimFrm *trim) {
            trim->resetBtn->click();
            seen = viewOf(trim);
            trim->BitBtn3->click();
        });

        QCOMPARE(seen.start, QStringLiteral("00:00:00"));
        QCOMPARE(seen.end, QStringLiteral("00:01:00"));
        QCOMPARE(seen.length, QStringLiteral("00:01:00"));
        QCOMPARE(seen.selStart, 0);
        QCOMPARE(seen.selEnd, 60);
        QCOMPARE(row->record().StartTime, QStringLiteral("00:00:00"));
        QCOMPARE(row->record().ClipLength, QStringLiteral("00:01:00"));
    }

    // With b and c selected, the dialog opens on b, as the end of 00:02:00 shows. Moving the start
    // to 15 seconds leaves 2:00 - 0:15 = 1:45 as b's length.
    void okChangesOnlyTheFirstSelectedRow()
    {
        dialogtest::DialogFixture f;
        TForm1 &form = f.make();
        JobItem *a = addRow(form, QStringLiteral("a.flv"), QStringLiteral("00:01:00"));
        JobItem *b = addRow(form, QStringLiteral("b.flv"), QStringLiteral("00:02:00"));
        JobItem *c = addRow(form, QStringLiteral("c.flv"), QStringLiteral("00:03:00"));
        b->setSelected(true);
        c->setSelected(true);

        TrimView seen;
        openTrim(form, [&](TtrimFrm *trim) {
            seen = viewOf(trim);
            trim->TrackBar1->setValue(15);
            trim->startBtn->click();
            trim->BitBtn3->click();
        });

        QCOMPARE(seen.end, QStringLiteral("00:02:00"));
        QCOMPARE(b->record().StartTime, QStringLiteral("00:00:15"));
        QCOMPARE(b->record().ClipLength, QStringLiteral("00:01:45"));
        // An untouched row starts at zero and its length equals its duration, so this holds for
        // the unselected a and for c, which is selected but not first.
        for (JobItem *other : {a, c}) {
            QCOMPARE(other->record().StartTime, QStringLiteral("00:00:00"));
            QCOMPARE(other->record().ClipLength, other->record().Duration);
        }
    }

    void cancelAndCloseLeaveTheRow_data()
    {
        QTest::addColumn<bool>("titleBarClose");
        QTest::newRow("Cancel") << false;
        QTest::newRow("title bar close") << true;
    }
    // The new start of 20 seconds is shown in the dialog but not confirmed, so the row must still
    // cover the whole minute.
    void cancelAndCloseLeaveTheRow()
    {
        QFETCH(bool, titleBarClose);
        dialogtest::DialogFixture f;
        TForm1 &form = f.make();
        JobItem *row = addRow(form, QStringLiteral("clip.flv"), QStringLiteral("00:01:00"));

        openTrim(form, [&](TtrimFrm *trim) {
            trim->TrackBar1->setValue(20);
            trim->startBtn->click();
            if (titleBarClose)
                trim->close();
            else
                trim->BitBtn5->click();
        });

        QCOMPARE(row->record().StartTime, QStringLiteral("00:00:00"));
        QCOMPARE(row->record().ClipLength, QStringLiteral("00:01:00"));
    }

    // Every activation reloads the row: edits not confirmed are dropped.
    void becomingActiveAgainReloadsTheRow_data()
    {
        // The two cases end differently. Coming back from a window of this program loads the row
        // again and drops the edit; coming back from outside keeps the edit.
        QTest::addColumn<bool>("viaOwnWindow");
        QTest::newRow("back from another window of the program") << true;
        // Another program, or the embedded player taking the focus.
        QTest::newRow("back from outside the program") << false;
    }

    void becomingActiveAgainReloadsTheRow()
    {
        QFETCH(bool, viaOwnWindow);
        dialogtest::DialogFixture f;
        TForm1 &form = f.make();
        addRow(form, QStringLiteral("clip.flv"), QStringLiteral("00:01:00"));

        TrimView before, after;
        openTrim(form, [&](TtrimFrm *trim) {
            // Made active explicitly, so that the switches below are a real leaving and returning.
            QApplication::setActiveWindow(trim);
            trim->TrackBar1->setValue(20);
            trim->startBtn->click();
            before = viewOf(trim);
            QWidget own;
            own.show();
            // A null window tells Qt that no window of this program is active, which is how focus
            // going to another program looks from here.
            QApplication::setActiveWindow(viaOwnWindow ? &own : nullptr);
            QApplication::setActiveWindow(trim);
            after = viewOf(trim);
            trim->BitBtn5->click();
        });

        QCOMPARE(before.start, QStringLiteral("00:00:20"));
        // After a reload the start is back at the row's 00:00:00 and the slider at 0.
        if (viaOwnWindow) {
            QCOMPARE(after.start, QStringLiteral("00:00:00"));
            QCOMPARE(after.length, QStringLiteral("00:01:00"));
            QCOMPARE(after.position, 0);
        } else {
            // Without a reload the unconfirmed start of 00:00:20 survives, and the slider stays at
            // 20.
            QCOMPARE(after.start, before.start);
            QCOMPARE(after.length, before.length);
            QCOMPARE(after.position, 20);
        }
    }

    void openingStopsTheMainPreview()
    {
        dialogtest::DialogFixture f;
        TForm1 &form = f.make();
        addRow(form, QStringLiteral("clip.flv"), QStringLiteral("00:01:00"));
        // The preview's player window has been found: it plays.
        emit form.previewArea().player().lookFinished(true);
        // The button has to be enabled first, or the check at the end would pass without anything
        // having been stopped.
        QVERIFY(form.stopBtn->isEnabled());

        // Starts as true, so the test fails if the step never runs.
        bool stopEnabledInDialog = true;
        openTrim(form, [&](TtrimFrm *trim) {
            // Read while the dialog is still up, which ties the stop to the opening and not to the
            // closing.
            stopEnabledInDialog = form.stopBtn->isEnabled();
            trim->BitBtn5->click();
        });

        QVERIFY(!stopEnabledInDialog);
    }
};

// The generated moc code is included below because the Q_OBJECT class is defined in this .cpp file
// and not in a header.
QTEST_MAIN(TrimDialogTest)
#include "tst_dialogs_trim.moc"

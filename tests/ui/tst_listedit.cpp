/*
 * Drives the main window with mouse clicks, key presses and button clicks, and checks how its job
 * list behaves when rows are renamed, moved, removed and clicked. Each test builds its own window
 * from a FormFixture and its own output folder, while the source clips are made once in
 * initTestCase and shared. showWithRows comes first in a test, because clicks need visible rows
 * and focus checks need an active window. Rename tests look at two places, the cell text, which
 * follows the typing, and the row's record, which changes when the edit ends. Questions to the
 * user go to a fake prompter, so a test can fix the answers and count what was asked.
 */
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

#include "formfixture.h"
#include "model/jobitem.h"
#include "areas/list/listarea.h"
#include "areas/list/listeditor.h"
#include "listtestsupport.h"
#include "mainwindow/mainfrm.h"
#include "areas/preview/previewarea.h"
#include "record/listcolumns.h"
#include "skin/skinbutton.h"
#include "testmedia.h"
#include "tools/previewtext.h"

using namespace vidlark;
using listtest::addAndWait;
using listtest::column;

namespace {

// Replaces whatever the file held. A short write counts as failure just as a failed open does, so
// true means the whole array was accepted.
bool WriteBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An unreadable file and an empty one both give an empty array, so callers compare with non-empty
// content to tell that the file is still there.
QByteArray ContentOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A prompter that can change the disk while its question is open, as
// another program could while the user thinks about the answer.
class ScriptedPrompter : public FakePrompter {
public:
    // Gets the zero-based number of the question, so a script can act on the first one and leave
    // later ones alone.
    std::function<void(int question)> whileAsking;
    int questions = 0;

    // The hook runs before the count goes up and before the base class gives its answer. The disk
    // has therefore changed by the time the editor receives a yes or no, and the first call passes
    // 0.
    bool confirm(QWidget *parent, const QString &text, QPoint topLeft) override {
        if (whileAsking)
            whileAsking(questions);
        ++questions;
        return FakePrompter::confirm(parent, text, topLeft);
    }
};

// Works in viewport coordinates: x comes from the header section, y from the row's rectangle. A
// column that starts at 100 and is 80 wide gives x = 140. The row must be scrolled into view, or
// the point lies outside the viewport.
QPoint CellCentre(TForm1 &form, int row, int column) {
    QTreeWidget *list = form.listview;
    const QRect bounds = list->visualItemRect(form.jobs().item(row));
    const int left = list->header()->sectionViewportPosition(column);
    return QPoint(left + list->columnWidth(column) / 2, bounds.center().y());
}

// The click goes to the viewport, since that child widget, not the tree widget itself, receives
// the mouse events of an item view.
void ClickCell(TForm1 &form, int row, int column) {
    QTest::mouseClick(form.listview->viewport(), Qt::LeftButton, Qt::NoModifier,
                      CellCentre(form, row, column));
}

}  // namespace

// Holds the clips shared by all tests and two helpers that put a window into a known state. The
// temporary folder lives as long as the test object, so the clips are there for every test.
class ListEditTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_media;
    QString m_clip;   // 2 s
    QString m_other;  // 3 s

    // A shown, active window with `paths` added, its box on `out`.
    bool showWithRows(TForm1 &form, const QString &out, const QStringList &paths) {
        // The box has to be set before the rows are added, because a row keeps the folder that
        // stood in the box at that moment; rowClickLoadsRow depends on this.
        form.pathdir->setText(out);
        form.show();
        // hasFocus() is true only in an active window, so without this wait the focus checks could
        // fail by timing alone.
        if (!QTest::qWaitForWindowActive(&form))
            return false;
        // Comparing the counts catches a path that was turned away, which would shift the row
        // numbers the tests use.
        return addAndWait(form, paths) && form.jobs().rowCount() == paths.size();
    }

    // Opens the editor over a row's Destination cell, types and presses Enter.
    void rename(TForm1 &form, int row, const QString &typed) {
        ClickCell(form, row, ColDestination);
        // A failing QVERIFY returns from this helper only. The calling test carries on with its
        // own checks, though the failure is already recorded.
        QVERIFY(form.listEdit->isVisible());
        // The editor opens with the row's present name and typing would be added to it. With an
        // empty `typed`, this clearing is the whole edit.
        form.listEdit->clear();
        QTest::keyClicks(form.listEdit, typed);
        QTest::keyClick(form.listEdit, Qt::Key_Return);
        QVERIFY(!form.listEdit->isVisible());
    }

private slots:
    // Qt Test runs this once before the other slots and skips them if it fails. The two clips
    // differ in length so that the time label shows which one the preview has loaded.
    void initTestCase() {
        m_clip = m_media.filePath("clip.flv");
        m_other = m_media.filePath("other.flv");
        QVERIFY(testsupport::makeClip(m_clip));
        testsupport::ClipSpec longer;
        longer.seconds = 3;
        QVERIFY(testsupport::makeClip(m_other, longer));
    }

    void editorOverDestinationCell() {
        FormFixture f;
        QTemporaryDir out;
        TForm1 &form = f.make();
        QVERIFY(showWithRows(form, out.path(), {m_clip, m_other}));
        ClickCell(form, 1, ColDestination);

        QTreeWidget *list = form.listview;
        const QRect bounds = list->visualItemRect(form.jobs().item(1));
        const int left = list->header()->sectionViewportPosition(ColDestination);
        QVERIFY(form.listEdit->isVisible());
        // The editor's geometry is relative to its parent while the cell's rectangle is relative
        // to the viewport, so the corner is mapped before the two are compared.
        const QPoint cell = list->viewport()->mapTo(form.listEdit->parentWidget(),
                                                    QPoint(left, bounds.top()));
        // The editor starts one pixel above and left of the cell, keeps the column's width and is
        // two pixels taller. A cell at (200, 40) in a column 120 wide with rows 18 high gives
        // (199, 39), 120 by 20.
        QCOMPARE(form.listEdit->geometry(),
                 QRect(cell.x() - 1, cell.y() - 1, list->columnWidth(ColDestination),
                       bounds.height() + 2));
        QCOMPARE(form.listEdit->text(), QString("other.3gp"));
        QVERIFY(form.listEdit->hasFocus());

        // Typing shows in the cell at once; the record follows at the end.
        QTest::keyClick(form.listEdit, Qt::Key_Home);
        // Home has put the cursor in front of the name, so the letter lands before "other.3gp" and
        // the extension is untouched.
        QTest::keyClicks(form.listEdit, "x");
        QCOMPARE(form.jobs().item(1)->text(ColDestination), QString("xother.3gp"));
        QCOMPARE(form.jobs().item(1)->record().DestinationFile.str(), out.filePath("other.3gp"));
        QCOMPARE(form.jobs().item(0)->text(ColDestination), QString("clip.3gp"));

        // A press outside every row closes the editor and stores the name.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(10, list->viewport()->height() - 5));
        QVERIFY(!form.listEdit->isVisible());
        QCOMPARE(form.jobs().item(1)->record().DestinationFile.str(), out.filePath("xother.3gp"));
        // The label still has its idle text: neither the click on a Destination cell nor the one
        // on the blank area loaded a row into the preview.
        QCOMPARE(form.videoNamelabel->text(), QString("Preview the source file"));
    }

    // Esc ends the rename without it: the row shows and keeps its name and
    // the list has the focus back; a run, which takes Esc elsewhere in the
    // window, goes on.
    void escapeCancelsTheRename() {
        FormFixture f;
        QTemporaryDir out;
        TForm1 &form = f.make();
        QVERIFY(showWithRows(form, out.path(), {m_clip, m_other}));
        form.escapeStops->setEnabled(true);  // as while converting
        // Counts how often the window's own Esc shortcut fires, which is the rival receiver of the
        // key pressed below.
        QSignalSpy stops(form.escapeStops, &QShortcut::activated);
        ClickCell(form, 1, ColDestination);
        QVERIFY(form.listEdit->hasFocus());
        // The old name is left in place here, so the text goes on the end and the cell reads
        // "other.3gptyped" until the edit is dropped.
        QTest::keyClicks(form.listEdit, "typed");
        QCOMPARE(form.jobs().item(1)->text(ColDestination), QString("other.3gptyped"));

        QTest::keyClick(form.listEdit, Qt::Key_Escape);
        QVERIFY(!form.listEdit->isVisible());
        // Zero means the key press ended the edit and did not also reach the shortcut that stops a
        // run.
        QCOMPARE(stops.count(), 0);
        QCOMPARE(form.jobs().item(1)->text(ColDestination), QString("other.3gp"));
        QCOMPARE(form.jobs().item(1)->record().DestinationFile.str(), out.filePath("other.3gp"));
        QVERIFY(form.listview->hasFocus());
        QCOMPARE(form.listview->currentIndex().row(), 1);
        QVERIFY(f.prompter.shown.isEmpty());
    }

    // The editor lies over its row's cell after the list has scrolled too.
    void editorFollowsItsRowWhenTheListScrolls() {
        FormFixture f;
        QTemporaryDir out;
        TForm1 &form = f.make();
        QVERIFY(showWithRows(form, out.path(), {m_clip, m_other}));
        QTreeWidget *list = form.listview;
        const int rowHeight = list->visualItemRect(form.jobs().item(0)).height();
        // Leaves room for the header, one row and the frame at top and bottom. With a header of
        // 24, a row of 18 and a frame of 1 that is 44 pixels, so the second row makes the list
        // scrollable.
        list->resize(list->width(), list->header()->height() + rowHeight + 2 * list->frameWidth());
        ClickCell(form, 0, ColDestination);
        QVERIFY(form.listEdit->isVisible());
        const QRect before = form.listEdit->geometry();
        // A precondition of the test: with no scroll range the next step would move nothing.
        QVERIFY(list->verticalScrollBar()->maximum() > 0);

        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        const QRect bounds = list->visualItemRect(form.jobs().item(0));
        const QPoint cell = list->viewport()->mapTo(
            form.listEdit->parentWidget(),
            QPoint(list->header()->sectionViewportPosition(ColDestination), bounds.top()));
        QCOMPARE(form.listEdit->geometry().topLeft(), cell - QPoint(1, 1));
        // Guards against a comparison that holds only because the row never moved.
        QVERIFY(form.listEdit->geometry() != before);
        QVERIFY(form.listEdit->hasFocus());
    }

    // A screen reader finds the open editor among the window's controls,
    // with its name, its text and the focus.
    void editorOnTheAccessibilityTree() {
        FormFixture f;
        QTemporaryDir out;
        TForm1 &form = f.make();
        QVERIFY(showWithRows(form, out.path(), {m_clip}));
        ClickCell(form, 0, ColDestination);
        QVERIFY(form.listEdit->isVisible());

        QAccessibleInterface *found = nullptr;
        // Walks the tree breadth first from the window, taking nodes from the front and adding
        // children at the back. Reaching the editor this way proves it is linked in from above,
        // which asking for its interface directly would not.
        QList<QAccessibleInterface *> toVisit{QAccessible::queryAccessibleInterface(&form)};
        while (!toVisit.isEmpty() && !found) {
            QAccessibleInterface *node = toVisit.takeFirst();
            if (node->object() == form.listEdit)
                found = node;
            for (int i = 0; i < node->childCount(); ++i)
                if (QAccessibleInterface *child = node->child(i))
                    toVisit << child;
        }
        QVERIFY(found);
        QCOMPARE(found->role(), QAccessible::EditableText);
        QCOMPARE(found->text(QAccessible::Name), QString("Destination name"));
        QVERIFY(found->state().focused);
        // Has to be checked before the next comparison, which calls through this pointer.
        QVERIFY(found->textInterface());
        QCOMPARE(found->textInterface()->text(0, found->textInterface()->characterCount()),
                 QString("clip.3gp"));
        // The link must hold in both directions: the parent the editor names must also list it as
        // a child, or indexOfChild gives -1.
        QCOMPARE(found->parent()->indexOfChild(found) >= 0, true);
    }

    // A typed extension is replaced, also when it differs only in case, and a missing one is
    // added. Blanks inside a name are kept, but an empty name or one that begins with a blank
    // gives way to clip.3gp, the name the row had before.
    void renameCorrectsName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("other extension") << "movie.avi"
                                         << "movie.3gp";
        QTest::newRow("extension case") << "movie.3GP"
                                        << "movie.3gp";
        QTest::newRow("blank inside") << "my clip"
                                      << "my clip.3gp";
        QTest::newRow("emptied") << ""
                                 << "clip.3gp";
        QTest::newRow("leading blank") << " movie"
                                       << "clip.3gp";
    }
    void renameCorrectsName() {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        FormFixture f;
        QTemporaryDir out;
        TForm1 &form = f.make();
        QVERIFY(showWithRows(form, out.path(), {m_clip}));
        rename(form, 0, typed);
        const JobItem *row = form.jobs().item(0);
        QCOMPARE(row->text(ColDestination), name);
        QCOMPARE(row->record().DestinationFile.str(), out.filePath(name));
        // The hidden editor holds the corrected name too, not the text as it was typed.
        QCOMPARE(form.listEdit->text(), name);
        // Enter hands the focus to this button, unlike Esc, which gives it back to the list.
        QVERIFY(form.OpenBtn->hasFocus());
        QVERIFY(f.prompter.shown.isEmpty());
    }

    // The name is joined to the destination box, not to the row's old folder.
    void renameUsesDestinationBox() {
        FormFixture f;
        QTemporaryDir out;
        QTemporaryDir elsewhere;
        TForm1 &form = f.make();
        QVERIFY(showWithRows(form, out.path(), {m_clip}));
        // The box ends in a slash here and has none in most tests. Paths are compared as strings,
        // so a doubled separator would fail.
        form.pathdir->setText(elsewhere.path() + "/");
        rename(form, 0, "moved");
        QCOMPARE(form.jobs().item(0)->record().DestinationFile.str(),
                 elsewhere.filePath("moved.3gp"));
    }

    // In `occupant`, the part before ">" lies at the path from the start and the part after it
    // takes its place during the first question; "+new" means that clip(new).3gp is taken as well.
    // `questions` is how often the user must be asked, and `name` is what the row ends up with.
    void rewriteQuestion_data() {
        QTest::addColumn<QString>("occupant");  // what lies at out/clip.3gp
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("left");  // what lies at out/clip.3gp afterwards
        QTest::newRow("file, yes") << "file" << QList<bool>{true} << 1 << "clip.3gp"
                                   << "nothing";
        QTest::newRow("file, no") << "file" << QList<bool>{false} << 1 << "clip(new).3gp"
                                  << "file";
        // Each refusal puts another "(new)" before the extension and the new name is checked in
        // turn: clip.3gp, then clip(new).3gp, then clip(new)(new).3gp, which is free.
        QTest::newRow("file and (new), no twice")
            << "file+new" << QList<bool>{false, false} << 2 << "clip(new)(new).3gp"
            << "file";
        // The yes applies to clip(new).3gp alone; the file refused first, at clip.3gp, must
        // survive.
        QTest::newRow("file and (new), no then yes")
            << "file+new" << QList<bool>{false, true} << 2 << "clip(new).3gp"
            << "file";
        // The supplied yes is never used. A folder is passed over without a question, and the row
        // moves on to the next name.
        QTest::newRow("folder is never offered")
            << "folder" << QList<bool>{true} << 0 << "clip(new).3gp"
            << "folder";
        QTest::newRow("link, yes removes the link only")
            << "link" << QList<bool>{true} << 1 << "clip.3gp"
            << "nothing";
        QTest::newRow("link, no") << "link" << QList<bool>{false} << 1 << "clip(new).3gp"
                                  << "link";
        // The yes was given for a file, so it must not carry over to the folder now at that path.
        // The row takes the next name without a second question.
        QTest::newRow("became a folder while asking")
            << "file>folder" << QList<bool>{true} << 1 << "clip(new).3gp"
            << "folder";
        // An answer counts only for the file that was there when the question opened. The
        // replacement brings a second question, and the no to that one leads to the "(new)" name.
        QTest::newRow("another file while asking, asked again")
            << "file>file" << QList<bool>{true, false} << 2 << "clip(new).3gp"
            << "other file";
        QTest::newRow("vanished while asking")
            << "file>nothing" << QList<bool>{true} << 1 << "clip.3gp"
            << "nothing";
    }
    void rewriteQuestion() {
        QFETCH(QString, occupant);
        QFETCH(QList<bool>, answers);
        QFETCH(int, questions);
        QFETCH(QString, name);
        QFETCH(QString, left);
        FormFixture f;
        ScriptedPrompter prompter;
        // Replaces the fixture's prompter before make() builds the window from the context.
        f.context.prompter = &prompter;
        QTemporaryDir out;
        QTemporaryDir aside;
        TForm1 &form = f.make();
        QVERIFY(showWithRows(form, out.path(), {m_clip}));

        // The occupant is put down only after the row has been added, so the row starts out as
        // clip.3gp and the clash is first met in the rename.
        const QString path = out.filePath("clip.3gp");
        const QString target = aside.filePath("linked.3gp");
        QVERIFY(WriteBytes(target, "link target"));
        // The prefix test covers "file+new" and the three kinds with ">" as well, since they all
        // begin with an ordinary file at the path.
        if (occupant.startsWith("file"))
            QVERIFY(WriteBytes(path, "user's file"));
        if (occupant == "file+new")
            QVERIFY(WriteBytes(out.filePath("clip(new).3gp"), "another"));
        if (occupant == "folder") {
            QVERIFY(QDir().mkdir(path));
            // Gives the folder content, so that the last check can tell an untouched folder from
            // one that was removed and made again.
            QVERIFY(WriteBytes(path + "/inside", "keep"));
        }
        if (occupant == "link")
            QVERIFY(QFile::link(target, path));
        prompter.whileAsking = [&](int question) {
            // Only the first question changes the disk; a second one finds the result of that
            // change and leaves it.
            if (question != 0)
                return;
            if (occupant == "file>folder") {
                QFile::remove(path);
                QDir().mkdir(path);
            } else if (occupant == "file>file") {
                // The replacement is written under another name while the old file still exists,
                // so the two are distinct files on disk. The old one must go before the rename,
                // because QFile::rename does not overwrite.
                WriteBytes(out.filePath("incoming"), "other file");
                QFile::remove(path);
                QFile::rename(out.filePath("incoming"), path);
            } else if (occupant == "file>nothing") {
                QFile::remove(path);
            }
        };
        prompter.answers = answers;

        // Types the name the row already has. Entering it unchanged still has to go through the
        // check for an existing file.
        rename(form, 0, "clip.3gp");
        QCOMPARE(prompter.questions, questions);
        // Builds a list with as many copies of the text as questions are expected: empty for 0,
        // two equal entries for 2.
        QCOMPARE(prompter.shown, QStringList(questions, "File exists,rewrite?"));
        QCOMPARE(form.jobs().item(0)->text(ColDestination), name);
        QCOMPARE(form.jobs().item(0)->record().DestinationFile.str(), out.filePath(name));
        // Holds for every data row, and matters most for "link, yes", where deleting through the
        // link would destroy the file behind it.
        QCOMPARE(ContentOf(target), QByteArray("link target"));

        const QFileInfo info(path);
        // exists() follows links and is false for a dangling one, so isSymLink() is asked as well
        // to show that the path is really free.
        if (left == "nothing")
            QVERIFY(!info.exists() && !info.isSymLink());
        else if (left == "file")
            QCOMPARE(ContentOf(path), QByteArray("user's file"));
        else if (left == "other file")
            QCOMPARE(ContentOf(path), QByteArray("other file"));
        else if (left == "folder")
            QVERIFY(info.isDir() && !info.isSymLink());
        else if (left == "link")
            QVERIFY(info.isSymLink());
        if (occupant == "folder")
            QVERIFY(QFileInfo::exists(path + "/inside"));
    }

    // A row's own source is never offered for deletion as an old output.
    void ownSourceNeverOffered() {
        FormFixture f;
        QTemporaryDir out;
        // The source already has the output extension and lies in the output folder, so the plain
        // destination name would be the source itself.
        const QString source = out.filePath("own.3gp");
        QVERIFY(QFile::copy(m_clip, source));
        // Any question would be answered with yes, so if the source were offered for rewriting,
        // the checks below would show it.
        f.prompter.defaultAnswer = true;
        TForm1 &form = f.make();
        QVERIFY(showWithRows(form, out.path(), {source}));
        QCOMPARE(form.jobs().item(0)->text(ColDestination), QString("own(new).3gp"));
        // "own" becomes own.3gp, which is the source again, so the row must step aside to
        // own(new).3gp without asking.
        rename(form, 0, "own");
        QVERIFY(f.prompter.shown.isEmpty());
        QCOMPARE(form.jobs().item(0)->text(ColDestination), QString("own(new).3gp"));
        QCOMPARE(QFileInfo(source).size(), QFileInfo(m_clip).size());
    }

    // `movedTo` is the moved row's new index, or -1 where the order must stay as it is: at either
    // end of the list, or with nothing selected. With rows 0 and 2 selected only the first moves,
    // so a, b, c becomes b, a, c.
    void moveRow_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("down");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<int>("movedTo");
        QTest::newRow("second down") << QList<int>{1} << true << QStringList{"a", "c", "b"} << 2;
        QTest::newRow("second up") << QList<int>{1} << false << QStringList{"b", "a", "c"} << 0;
        QTest::newRow("first up") << QList<int>{0} << false << QStringList{"a", "b", "c"} << -1;
        QTest::newRow("last down") << QList<int>{2} << true << QStringList{"a", "b", "c"} << -1;
        QTest::newRow("none selected") << QList<int>{} << true << QStringList{"a", "b", "c"} << -1;
        QTest::newRow("first of several")
            << QList<int>{0, 2} << true << QStringList{"b", "a", "c"} << 1;
    }
    void moveRow() {
        QFETCH(QList<int>, selected);
        QFETCH(bool, down);
        QFETCH(QStringList, order);
        QFETCH(int, movedTo);
        FormFixture f;
        QTemporaryDir out;
        QTemporaryDir names;
        QStringList paths;
        // Three copies of one clip that differ only in name, so the base names in the Source
        // column spell out the order.
        for (const char *n : {"a", "b", "c"}) {
            paths << names.filePath(QString::fromLatin1(n) + ".flv");
            QVERIFY(QFile::copy(m_clip, paths.last()));
        }
        TForm1 &form = f.make();
        QVERIFY(showWithRows(form, out.path(), paths));
        JobItem *moving = selected.isEmpty() ? nullptr : form.jobs().item(selected.first());
        if (moving) {
            // Gives the record values chosen for this row, so that a move which rebuilt the row
            // from its source file instead of carrying it along would be noticed.
            form.jobs().change(moving, [&](vidlark::TStartRecord &r) {
                r.StartTime = "00:00:01";
                r.ClipLength = "00:00:01";
                r.ZoomMode = 2;
                r.CropTop = QStringLiteral("8");
                r.CropLeft = QStringLiteral("4");
                r.Volume = 250;
            });
            moving->setText(ColStatus, "100%");
        }
        for (int index : selected)
            form.jobs().item(index)->setSelected(true);
        // Puts the focus elsewhere first, so the final focus check shows that the move itself
        // brought it to the list.
        form.OpenBtn->setFocus();

        (down ? form.mDownBtn : form.mUpBtn)->click();

        QStringList now;
        for (const QString &source : column(form, ColSource))
            now << QFileInfo(source).completeBaseName();
        QCOMPARE(now, order);
        // Nothing moved, so only the order counts; `moving` may also be null here.
        if (movedTo < 0)
            return;
        JobItem *row = form.jobs().item(movedTo);
        // Compares pointers: the same item must sit at the new index, not a copy, so pointers to a
        // row stay good across a move.
        QCOMPARE(row, moving);
        QCOMPARE(row->record().StartTime, QString("00:00:01"));
        QCOMPARE(row->record().ClipLength, QString("00:00:01"));
        QCOMPARE(row->record().ZoomMode, 2);
        QCOMPARE(row->record().CropTop.str(), QString("8"));
        QCOMPARE(row->record().CropLeft.str(), QString("4"));
        QCOMPARE(row->record().Volume, 250);
        QCOMPARE(row->text(ColStatus), QString("100%"));
        // After a move from a selection of several rows, only the moved one stays selected.
        QCOMPARE(form.listview->selectedItems(), QList<QTreeWidgetItem *>{row});
        QCOMPARE(form.listview->currentItem(), row);
        QVERIFY(form.listview->hasFocus());
    }

    // `left` is the number of rows that remain. It also decides whether the list is visible and
    // the job buttons are enabled.
    void removeAndClear_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("left");
        QTest::newRow("remove all selected") << "remove all" << 0;
        QTest::newRow("remove one by one") << "one by one" << 0;
        QTest::newRow("remove one of two") << "remove first" << 1;
        QTest::newRow("clear") << "clear" << 0;
        QTest::newRow("remove without selection") << "remove none" << 2;
    }
    void removeAndClear() {
        QFETCH(QString, action);
        QFETCH(int, left);
        FormFixture f;
        QTemporaryDir out;
        TForm1 &form = f.make();
        QVERIFY(showWithRows(form, out.path(), {m_clip, m_other}));
        // Loads the 3 s clip first, so that the reset checked below is a visible change from a
        // filled preview.
        ClickCell(form, 1, ColSource);
        QCOMPARE(form.pretimeLabel->text(), QString("00:00:00 / 00:00:03"));

        if (action == "remove all") {
            form.listview->selectAll();
            form.delBtn->click();
        } else if (action == "one by one") {
            form.listview->clearSelection();
            form.jobs().item(0)->setSelected(true);
            form.delBtn->click();
            // One row is still there, so the list and the start button must not go yet.
            QVERIFY(form.startButton->isEnabled());
            QVERIFY(form.listview->isVisible());
            // The second row has moved up to index 0, so the same index now means other.flv.
            form.jobs().item(0)->setSelected(true);
            form.delBtn->click();
        } else if (action == "remove first") {
            form.listview->clearSelection();
            form.jobs().item(0)->setSelected(true);
            form.delBtn->click();
        } else if (action == "clear") {
            form.clearBtn->click();
        } else {
            // Pressing delete with nothing selected removes no row, yet the checks below expect
            // the preview to be reset in this case too.
            form.listview->clearSelection();
            form.delBtn->click();
        }

        QCOMPARE(form.jobs().rowCount(), left);
        // The preview is reset whenever rows are removed.
        QCOMPARE(form.videoNamelabel->text(), QString("Preview the source file"));
        QCOMPARE(form.pretimeLabel->text(), QString("00:00:00 / 00:00:00"));
        QVERIFY(!form.previewBtn->isEnabled());
        const bool any = left > 0;
        for (QWidget *w :
             QList<QWidget *>{form.startButton, form.trimBtn, form.CropBtn, form.effectBtn})
            QCOMPARE(w->isEnabled(), any);
        QCOMPARE(form.listview->isVisible(), any);
        if (action == "remove first")
            QCOMPARE(form.jobs().item(0)->text(ColSource), QString("other.flv"));
    }

    // A row that goes while the editor is open over it gets nothing, and
    // the text typed there reaches no other row.
    void editorOverRemovedRow_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("remove the edited row") << "remove edited";
        QTest::newRow("clear") << "clear";
        QTest::newRow("remove another row") << "remove other";
    }
    void editorOverRemovedRow() {
        QFETCH(QString, action);
        FormFixture f;
        QTemporaryDir out;
        TForm1 &form = f.make();
        QVERIFY(showWithRows(form, out.path(), {m_clip, m_other}));
        ClickCell(form, 0, ColDestination);
        QVERIFY(form.listEdit->isVisible());
        // Reaches the cell of row 0 at once, as typing does, so the text is already in the list
        // when a row is removed.
        form.listEdit->setText("typed");
        // The click that opened the editor may have left a selection; clearing it makes sure that
        // only the row chosen below is deleted.
        form.listview->clearSelection();
        if (action == "remove edited") {
            form.jobs().item(0)->setSelected(true);
            form.delBtn->click();
        } else if (action == "clear") {
            form.clearBtn->click();
        } else {
            form.jobs().item(1)->setSelected(true);
            form.delBtn->click();
        }
        QVERIFY(!form.listEdit->isVisible());
        // Hiding the widget is not enough: the editor must also have let go of its row, or the
        // text set next could still be written somewhere.
        QVERIFY(!form.listArea().editor().isEditing());
        form.listEdit->setText("later");  // reaches no row any more
        if (action == "remove edited") {
            QCOMPARE(column(form, ColDestination), QStringList({"other.3gp"}));
            QCOMPARE(form.jobs().item(0)->record().DestinationFile.str(), out.filePath("other.3gp"));
        } else if (action == "clear") {
            QCOMPARE(form.jobs().rowCount(), 0);
        } else {
            // The surviving edited row keeps what was typed before the removal.
            QCOMPARE(column(form, ColDestination), QStringList({"typed.3gp"}));
            // Removing another row ends the edit as a normal finish would: the extension is added
            // and the record takes out/typed.3gp.
            QCOMPARE(form.jobs().item(0)->record().DestinationFile.str(), out.filePath("typed.3gp"));
        }
    }

    // Closing the window in the middle of an edit loses nothing and breaks nothing.
    void windowGoesWhileEditing() {
        FormFixture f;
        QTemporaryDir out;
        TForm1 &form = f.make();
        QVERIFY(showWithRows(form, out.path(), {m_clip}));
        ClickCell(form, 0, ColDestination);
        QVERIFY(form.listEdit->hasFocus());
        QTest::keyClicks(form.listEdit, "x");
        // Destroys the window while its editor has the focus and an unstored change. `form` refers
        // to the destroyed object from here on, so only the fixture may be used afterwards.
        f.form.reset();
        QVERIFY(f.prompter.shown.isEmpty());
    }

    // The two rows are added with different folders and profiles, so each click must bring back
    // that row's own settings and not the last ones used.
    void rowClickLoadsRow() {
        FormFixture f;
        QTemporaryDir out;
        QTemporaryDir second;
        TForm1 &form = f.make();
        QVERIFY(showWithRows(form, out.path(), {m_clip}));
        form.pathdir->setText(second.path());
        form.profileBox->setCurrentIndex(1);
        QVERIFY(addAndWait(form, {m_other}));
        // A text that belongs to neither row, so the box can be right below only if the click has
        // filled it.
        form.pathdir->setText("/somewhere/else");

        ClickCell(form, 0, ColSource);
        // The folder was entered without a final slash, but comes back from the row with one.
        QCOMPARE(form.pathdir->text(), out.path() + "/");
        QCOMPARE(form.profileBox->currentIndex(), 0);
        QCOMPARE(form.videoNamelabel->text(), ShortPreviewName("clip.flv"));
        QCOMPARE(form.pretimeLabel->text(), QString("00:00:00 / 00:00:02"));
        QCOMPARE(form.previewArea().snapshotDir(), out.path() + "/");
        QVERIFY(form.TrackBar1->isEnabled());
        QVERIFY(!form.listEdit->isVisible());

        // A click on the Status cell loads the row just as one on the Source cell does.
        ClickCell(form, 1, ColStatus);
        QCOMPARE(form.pathdir->text(), second.path() + "/");
        QCOMPARE(form.profileBox->currentIndex(), 1);
        QCOMPARE(form.pretimeLabel->text(), QString("00:00:00 / 00:00:03"));
        QCOMPARE(form.previewArea().snapshotDir(), second.path() + "/");
    }
};

// Supplies main() with an application object that runs the test slots. The .moc include has to
// follow the class, because a Q_OBJECT class defined in a .cpp file gets its meta-object code from
// there.
QTEST_MAIN(ListEditTest)
#include "tst_listedit.moc"

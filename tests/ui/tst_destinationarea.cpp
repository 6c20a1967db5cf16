/*
 * These tests drive the destination box, its browse and open buttons and the history behind them,
 * then check the box text, the output paths of the rows, the saved history and the folders on
 * disk. A test prepares its files first and then calls make(), since the history file is read
 * while the form is being built. Answers for questions and for the folder dialog are queued in the
 * fixture before the key or click that uses them. Keys and clicks go to the real widgets, while
 * leaving the box is mostly simulated by a focus event.
 */
#include <sys/stat.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include "areas/destination/destinationarea.h"
#include "formfixture.h"
#include "model/jobitem.h"
#include "dialogs/log.h"
#include "record/listcolumns.h"
#include "skin/skinbutton.h"

namespace {

// Both texts are compared whole with what the prompter was shown, so the line breaks here and the
// trailing space in the next one count.
const QString kNotValid =
    QStringLiteral("Destination folder is not valid.\r\n\r\nPlease input another folder.");
const QString kCreate = QStringLiteral("Create a new folder? ");

// A failed QVERIFY in here returns from this helper only: the failure is recorded, but the calling
// test runs on.
void writeBytes(const QString &path, const QByteArray &bytes) {
    // The file is closed when this object goes out of scope, so the bytes are on disk before the
    // caller builds a form that reads them.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The marker text keeps a file that cannot be opened apart from one that is merely empty.
QByteArray readBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A row as the list shows it: its Destination name and its output path.
JobItem *addRow(TForm1 &form, const QString &name) {
    vidlark::TStartRecord record;
    // The /old/ folder is one that no test chooses, so a path still starting with it shows that
    // the row was not retargeted.
    record.DestinationFile = QStringLiteral("/old/") + name;
    auto *row = new JobItem(record);
    row->setText(vidlark::ColSource, QStringLiteral("/src/") + name);
    row->setText(vidlark::ColDestination, name);
    // The tree takes ownership of the row; the returned pointer is valid only as long as the form
    // keeps it.
    form.listview->addTopLevelItem(row);
    return row;
}

QStringList outputPaths(TForm1 &form) {
    QStringList paths;
    for (int i = 0; i < form.listview->topLevelItemCount(); ++i)
        paths << form.jobs().item(i)->record().DestinationFile.str();
    return paths;
}

// Sends only the event, synchronously, without moving the real focus. The reason matters because
// the box treats the loss of the whole window's focus differently from a move to another widget.
void leaveBox(QLineEdit *box, Qt::FocusReason reason = Qt::TabFocusReason) {
    QFocusEvent event(QEvent::FocusOut, reason);
    QApplication::sendEvent(box, &event);
}

// A click in the box: the text becomes the one a rejected input falls back to.
void clickBox(TForm1 &form) {
    // The remembered text is polled for, not read once, so it may be stored a little after the
    // click. Tests that expect a rejected input to be undone call this first, while the box holds
    // the text to return to.
    QTest::mouseClick(form.pathdir, Qt::LeftButton);
    QTRY_COMPARE(form.destinationArea().destinationBeforeEdit(), form.pathdir->text());
}

}  // namespace

// A slot ending in _data supplies the rows for the test of the same name. Each test builds its own
// fixture, so history, prompts and rows do not carry over.
class DestinationAreaTest : public QObject {
    Q_OBJECT
private slots:
    void historyLoadedAndSaved() {
        FormFixture f;
        const QString ini = f.context.values.DestinationIniPath;
        // The first two lines differ only in case and count as one entry, with the first spelling
        // kept. Loading also sorts: /C/a comes out ahead of /D/b although it was written last.
        writeBytes(ini, "/D/b\r\n/d/B\r\n/C/a\r\n");
        TForm1 &form = f.make();
        const QString fallback = f.context.values.DefaultDestination;
        QCOMPARE(form.pathdir->text(), fallback);
        QCOMPARE(form.destinationArea().history().entries(),
                 (QStringList{"/C/a", "/D/b", fallback}));
        form.destinationArea().saveHistory();
        QCOMPARE(readBytes(ini), "/C/a\r\n/D/b\r\n" + fallback.toUtf8() + "\r\n");
        QVERIFY2(!QFileInfo::exists(fallback), "the default folder is listed, not made");
    }

    void missingHistoryFileCreated() {
        FormFixture f;
        const QString ini = f.context.values.DestinationIniPath;
        TForm1 &form = f.make();
        QVERIFY(QFileInfo(ini).isFile());
        // Building the form has already created the file. Removing it shows that saving makes it
        // anew and does not depend on it being there.
        QFile::remove(ini);
        form.destinationArea().saveHistory();
        QCOMPARE(readBytes(ini), f.context.values.DefaultDestination.toUtf8() + "\r\n");
    }

    // A history that cannot be read whole is kept aside, said in the log,
    // and a fresh history is saved in its place from then on.
    void damagedHistoryKeptAside_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("readable");
        // In the binary case the line ahead of the bad bytes is still taken over. A folder or a
        // FIFO yields no entries, leaving just the default destination.
        QTest::newRow("bytes that are no text") << "binary" << QStringList{"/kept"};
        QTest::newRow("folder") << "folder" << QStringList();
        QTest::newRow("FIFO") << "fifo" << QStringList();
    }
    void damagedHistoryKeptAside() {
        QFETCH(QString, kind);
        QFETCH(QStringList, readable);
        FormFixture f;
        const QString ini = f.context.values.DestinationIniPath;
        const QString bad = ini + QStringLiteral(".bad");
        // The array holds a zero byte, so its length is passed explicitly; a constructor that
        // looks for the terminator would stop there. Subtracting 1 leaves out the literal's own
        // final zero.
        static const char bytes[] = "/kept\r\n\x00\xFF\xFE\x89PNG\r\n";
        const QByteArray binary(bytes, sizeof(bytes) - 1);
        // An older damaged copy is never overwritten.
        writeBytes(bad, "older");
        // Something different is put at the history path for each kind. Opening a FIFO for reading
        // can block until a writer appears, so that case also shows that building the form does
        // not hang.
        if (kind == "binary")
            writeBytes(ini, binary);
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(ini));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);

        TForm1 &form = f.make();
        const QString fallback = f.context.values.DefaultDestination;
        QCOMPARE(form.destinationArea().history().entries(), readable + QStringList{fallback});
        // The name ending in .bad is taken by the older copy, so the damaged history gets the next
        // one, .bad-2.
        const QString kept = ini + QStringLiteral(".bad-2");
        QCOMPARE(readBytes(bad), QByteArray("older"));
        // Only the binary file is compared by content. A folder has no bytes to read, and reading
        // the FIFO here could block the test itself.
        if (kind == "binary")
            QCOMPARE(readBytes(kept), binary);
        else
            QVERIFY(QFileInfo::exists(kept));
        const QString log = form.logWindow().Memo1->toPlainText();
        QVERIFY2(log.contains(ini) && log.contains(kept), qPrintable(log));

        form.destinationArea().saveHistory();
        QByteArray saved;
        for (const QString &entry : readable + QStringList{fallback})
            saved += entry.toUtf8() + "\r\n";
        QCOMPARE(readBytes(ini), saved);
    }

    void enterOnMissingRelativeFolder_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void enterOnMissingRelativeFolder() {
        QFETCH(bool, yes);
        FormFixture f;
        TForm1 &form = f.make();
        addRow(form, QStringLiteral("clip.3gp"));
        // Sets the text that the No case falls back to; without it there would be nothing
        // remembered to restore.
        clickBox(form);
        const QString before = form.pathdir->text();
        // A relative name is resolved against UserAppDir, not the current directory: Out becomes
        // UserAppDir/Out, and after Yes the box shows that full path.
        const QString folder = f.context.values.UserAppDir + QStringLiteral("/Out");
        f.prompter.answers << yes;

        form.pathdir->setText(QStringLiteral("Out"));
        QTest::keyClick(form.pathdir, Qt::Key_Return);

        QCOMPARE(f.prompter.shown, QStringList{kCreate});
        QCOMPARE(QFileInfo(folder).isDir(), yes);
        QCOMPARE(form.pathdir->text(), yes ? folder : before);
        // The row follows the folder only after Yes. After No it keeps /old/clip.3gp, although it
        // is the only row.
        QCOMPARE(outputPaths(form), QStringList{yes ? folder + QStringLiteral("/clip.3gp")
                                                    : QStringLiteral("/old/clip.3gp")});
        QVERIFY2(!form.destinationArea().history().contains(folder),
                 "Enter alone does not add to the history");
    }

    // Yes makes the folder the box names, every missing level of it, and
    // the question's box names that folder while it is open.
    void enterCreatesEveryMissingLevel() {
        FormFixture f;
        TForm1 &form = f.make();
        addRow(form, QStringLiteral("clip.3gp"));
        clickBox(form);
        const QString folder = f.home.filePath(QStringLiteral("Videos/phone/2024"));
        QString tooltipWhileAsked;
        // The callback runs inside the key click below, while the question is open, and writes to
        // a local variable by reference. The tooltip must be read here because it is empty again
        // once the question is answered.
        f.prompter.whileAsked = [&](const QString &) { tooltipWhileAsked = form.pathdir->toolTip(); };
        f.prompter.answers << true;

        form.pathdir->setText(folder);
        QTest::keyClick(form.pathdir, Qt::Key_Return);

        QCOMPARE(f.prompter.shown, QStringList{kCreate});
        QVERIFY(tooltipWhileAsked.contains(folder));
        QVERIFY(form.pathdir->toolTip().isEmpty());
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(form.pathdir->text(), folder);
        QCOMPARE(outputPaths(form), QStringList{folder + QStringLiteral("/clip.3gp")});
    }

    // Ctrl+A selects the whole text, and what is typed next replaces it,
    // however the history would complete the text.
    void selectAllThenTypeReplacesTheText() {
        FormFixture f;
        // An entry that goes on from the whole text would be completed.
        writeBytes(f.context.values.DestinationIniPath, "/Music\r\n/Music/old\r\n");
        TForm1 &form = f.make();
        form.pathdir->setText(QStringLiteral("/Music"));
        // The caret starts inside the text, so a selection running merely from the caret to the
        // end would not pass.
        form.pathdir->setCursorPosition(1);

        QTest::keyClick(form.pathdir, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(form.pathdir->selectedText(), QStringLiteral("/Music"));
        // Had Ctrl+A completed the text to /Music/old with just /old selected, typing would give
        // /Music/tmp/new.
        QTest::keyClicks(form.pathdir, QStringLiteral("/tmp/new"));
        QCOMPARE(form.pathdir->text(), QStringLiteral("/tmp/new"));
    }

    void enterOnEmptyBox() {
        FormFixture f;
        TForm1 &form = f.make();
        JobItem *row = addRow(form, QStringLiteral("clip.3gp"));
        form.pathdir->clear();
        QTest::keyClick(form.pathdir, Qt::Key_Return);
        const QString appDir = f.context.values.UserAppDir;
        // An empty box stands for UserAppDir and gets a trailing slash. The row's path below still
        // has a single slash before the file name, and no question is asked.
        QCOMPARE(form.pathdir->text(), appDir + QLatin1Char('/'));
        QVERIFY(f.prompter.shown.isEmpty());
        QVERIFY(row->isSelected());
        QCOMPARE(row->record().DestinationFile.str(), appDir + QStringLiteral("/clip.3gp"));
    }

    void enterWhenCreationFails_data() {
        QTest::addColumn<QString>("picked");  // "" cancels the folder dialog
        QTest::newRow("dialog cancelled") << QString();
        QTest::newRow("folder picked instead") << QStringLiteral("picked");
    }
    void enterWhenCreationFails() {
        QFETCH(QString, picked);
        FormFixture f;
        const QString pickedPath = picked.isEmpty() ? QString() : f.home.filePath(picked);
        if (!pickedPath.isEmpty()) {
            QVERIFY(QDir().mkdir(pickedPath));
            // Queued only when the row names a folder. With the queue left empty the folder dialog
            // counts as cancelled.
            f.folderAnswers << pickedPath;
        }
        TForm1 &form = f.make();
        addRow(form, QStringLiteral("clip.3gp"));
        clickBox(form);
        const QString before = form.pathdir->text();
        f.prompter.answers << true;

        // A file stands where a level of the folder would go: no folder can
        // be made there, whoever the user is.
        writeBytes(f.home.filePath(QStringLiteral("missing")), "a file, not a folder");
        form.pathdir->setText(f.home.filePath(QStringLiteral("missing/sub")));
        QTest::keyClick(form.pathdir, Qt::Key_Return);

        // The order is part of the check: the offer to create comes first, and the complaint
        // follows once creation has failed after Yes.
        QCOMPARE(f.prompter.shown, (QStringList{kCreate, kNotValid}));
        QVERIFY(QFileInfo(f.home.filePath(QStringLiteral("missing"))).isFile());
        QVERIFY2(f.folderAnswers.isEmpty(), "the folder dialog was offered");
        // Cancelling restores the text remembered at the click and leaves the row alone. A picked
        // folder is used for both, and it also enters the history, which Enter alone does not do.
        if (pickedPath.isEmpty()) {
            QCOMPARE(form.pathdir->text(), before);
            QCOMPARE(outputPaths(form), QStringList{"/old/clip.3gp"});
        } else {
            QCOMPARE(form.pathdir->text(), pickedPath);
            QCOMPARE(outputPaths(form), QStringList{pickedPath + QStringLiteral("/clip.3gp")});
            QVERIFY(form.destinationArea().history().contains(pickedPath));
        }
    }

    void enterRetargetsRows_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QList<int>>("retargeted");
        // With several rows, only the selected ones change. A single row is retargeted even when
        // unselected, and it ends up selected.
        QTest::newRow("two rows, none selected") << 2 << QList<int>() << QList<int>();
        QTest::newRow("only row, not selected") << 1 << QList<int>() << QList<int>{0};
        QTest::newRow("two of three selected") << 3 << QList<int>{0, 2} << QList<int>{0, 2};
    }
    void enterRetargetsRows() {
        QFETCH(int, rows);
        QFETCH(QList<int>, selected);
        QFETCH(QList<int>, retargeted);
        FormFixture f;
        TForm1 &form = f.make();
        // Allows rows 0 and 2 to be selected together; in single selection mode, selecting the
        // second would drop the first.
        form.listview->setSelectionMode(QAbstractItemView::ExtendedSelection);
        for (int i = 0; i < rows; ++i)
            addRow(form, QStringLiteral("clip%1.3gp").arg(i));
        for (int i : selected)
            form.jobs().item(i)->setSelected(true);
        const QString folder = f.home.filePath(QStringLiteral("out"));
        // The folder exists beforehand, so Enter goes straight to the rows without asking to
        // create it.
        QVERIFY(QDir().mkdir(folder));

        form.pathdir->setText(folder);
        QTest::keyClick(form.pathdir, Qt::Key_Return);

        QVERIFY(f.prompter.shown.isEmpty());
        for (int i = 0; i < rows; ++i) {
            const QString name = QStringLiteral("clip%1.3gp").arg(i);
            JobItem *row = form.jobs().item(i);
            QCOMPARE(row->record().DestinationFile.str(), retargeted.contains(i)
                                                            ? folder + QLatin1Char('/') + name
                                                            : QStringLiteral("/old/") + name);
            QCOMPARE(row->text(vidlark::ColDestination), name);
            QCOMPARE(row->isSelected(), retargeted.contains(i));
        }
    }

    void longPathCut() {
        FormFixture f;
        TForm1 &form = f.make();
        // The name has 304 characters, so with the leading slash the path has 305. Cut to 255 it
        // keeps the slash and 254 letters, and the extension is lost.
        const QString name = QString(300, QLatin1Char('n')) + QStringLiteral(".3gp");
        JobItem *row = addRow(form, name);
        f.folderAnswers << QStringLiteral("/");
        form.browseBtn->click();
        QCOMPARE(row->record().DestinationFile.str(), (QStringLiteral("/") + name).left(255));
    }

    void browse_data() {
        QTest::addColumn<QString>("answer");  // relative to the home; "" cancels
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<int>("newEntries");
        QTest::newRow("cancelled") << ""
                                   << ""
                                   << "/old/clip.3gp" << 0;
        QTest::newRow("chosen") << "videos"
                                << "videos"
                                << "videos/clip.3gp" << 1;
        // The box and the row take the chosen spelling OUT, while the history counts it as the
        // entry out it already has and does not grow.
        QTest::newRow("case variant of an entry") << "OUT"
                                                  << "OUT"
                                                  << "OUT/clip.3gp" << 0;
    }
    void browse() {
        QFETCH(QString, answer);
        QFETCH(QString, box);
        QFETCH(QString, destination);
        QFETCH(int, newEntries);
        FormFixture f;
        const QString h = f.home.path() + QLatin1Char('/');
        // The single history entry names a folder that is not created, so the history holds it
        // without its existing on disk.
        writeBytes(f.context.values.DestinationIniPath, (h + QStringLiteral("out\r\n")).toUtf8());
        if (!answer.isEmpty()) {
            QVERIFY(QDir().mkdir(h + answer));
            f.folderAnswers << h + answer;
        }
        TForm1 &form = f.make();
        addRow(form, QStringLiteral("clip.3gp"));
        const QString start = form.pathdir->text();
        const QStringList entries = form.destinationArea().history().entries();

        form.browseBtn->click();

        QCOMPARE(form.pathdir->text(), box.isEmpty() ? start : h + box);
        // Expected paths starting with a slash are taken as they are; the others are relative to
        // the home, so videos/clip.3gp is looked for under it.
        QCOMPARE(outputPaths(form).first(),
                 destination.startsWith(QLatin1Char('/')) ? destination : h + destination);
        const QStringList after = form.destinationArea().history().entries();
        QCOMPARE(after.size(), entries.size() + newEntries);
        QVERIFY2(after.contains(h + QStringLiteral("out")), "an entry stays as written");
    }

    // The folder dialog hands over a folder whose name is not UTF-8 as a
    // text that names nothing (U+FFFD for the bytes): it is refused by
    // name, and the box, the rows and the history stay as they were.
    void browseToANameThatLostBytes() {
        FormFixture f;
        const QString lost = f.home.path() + QStringLiteral("/d\uFFFDst");
        f.folderAnswers << lost;
        TForm1 &form = f.make();
        addRow(form, QStringLiteral("clip.3gp"));
        const QString start = form.pathdir->text();
        const QStringList outputs = outputPaths(form);
        const QStringList entries = form.destinationArea().history().entries();

        form.browseBtn->click();

        // The count is checked first because a mismatch ends the test here, before first() could
        // be called on an empty list.
        QCOMPARE(f.prompter.shown.size(), 1);
        QVERIFY2(f.prompter.shown.first().contains(lost) &&
                     f.prompter.shown.first().contains(QStringLiteral("not UTF-8")),
                 qPrintable(f.prompter.shown.first()));
        QCOMPARE(form.pathdir->text(), start);
        QCOMPARE(outputPaths(form), outputs);
        QCOMPARE(form.destinationArea().history().entries(), entries);
        QVERIFY(!QFileInfo::exists(lost));
    }

    void leavingTheBox() {
        FormFixture f;
        TForm1 &form = f.make();
        DestinationArea &area = form.destinationArea();
        const QString missing = f.home.filePath(QStringLiteral("nowhere"));

        // Before any click there is nothing to fall back to.
        form.pathdir->setText(missing);
        // Nothing was remembered yet, so the rejected text gives way to an empty box. The call to
        // ensureDestinationFolder() then fills the empty box with UserAppDir.
        leaveBox(form.pathdir);
        QCOMPARE(form.pathdir->text(), QString());
        area.ensureDestinationFolder();
        QCOMPARE(form.pathdir->text(), f.context.values.UserAppDir);

        const QString existing = f.home.filePath(QStringLiteral("there"));
        QVERIFY(QDir().mkdir(existing));
        form.pathdir->setText(existing);
        clickBox(form);
        // A click selects the whole text as well as remembering it.
        QCOMPARE(form.pathdir->selectedText(), existing);
        form.pathdir->setText(missing);
        // Losing the focus to another window does not judge the text, so a half-typed path
        // survives a switch of windows. Leaving for another widget does judge it and brings back
        // the remembered folder.
        leaveBox(form.pathdir, Qt::ActiveWindowFocusReason);
        QCOMPARE(form.pathdir->text(), missing);  // another window took the focus
        leaveBox(form.pathdir);
        QCOMPARE(form.pathdir->text(), existing);
        QVERIFY(!area.history().contains(missing));

        // Putting the old folder back does not list it. It enters the history on the next leave,
        // when the box itself holds a folder that exists.
        QVERIFY(!area.history().contains(existing));
        leaveBox(form.pathdir);
        QVERIFY(area.history().contains(existing));
    }

    // Esc leaves the box as a click elsewhere does, also while a run would
    // take Esc for itself; elsewhere in the window Esc still stops the run.
    void escapeLeavesTheBox() {
        FormFixture f;
        TForm1 &form = f.make();
        form.show();
        // Real focus and shortcuts depend on the window being active, so the test waits for that
        // before clicking or sending Esc.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.escapeStops->setEnabled(true);  // as while converting
        QSignalSpy stops(form.escapeStops, &QShortcut::activated);
        const QString existing = f.home.filePath(QStringLiteral("there"));
        QVERIFY(QDir().mkdir(existing));
        form.pathdir->setText(existing);
        clickBox(form);
        QVERIFY(form.pathdir->hasFocus());
        form.pathdir->setText(f.home.filePath(QStringLiteral("nowhere")));

        QTest::keyClick(form.pathdir, Qt::Key_Escape);
        QVERIFY(!form.pathdir->hasFocus());
        QCOMPARE(form.pathdir->text(), existing);
        QCOMPARE(stops.count(), 0);

        // The same key from the list fires the shortcut once. This shows that the shortcut was
        // live all along, and that the zero above came from the box keeping Esc for itself.
        form.listview->setFocus();
        QTest::keyClick(form.listview, Qt::Key_Escape);
        QCOMPARE(stops.count(), 1);
    }

    void ensureDefaultDestination() {
        FormFixture f;
        TForm1 &form = f.make();
        const QString fallback = f.context.values.DefaultDestination;
        // Building the form only lists the default folder; this call is what creates it, and the
        // box text stays the same.
        form.destinationArea().ensureDestinationFolder();
        QCOMPARE(form.pathdir->text(), fallback);
        QVERIFY(QFileInfo(fallback).isDir());
    }

    void completion_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("selected");
        // The history file has Music first, but /m completes to /Movies because the sorted order
        // decides. The caret stays after the typed part and the rest is selected, so a following u
        // replaces ovies and leads to /Music.
        QTest::newRow("first in sorted order") << "/m"
                                               << "/Movies" << 2 << "ovies";
        QTest::newRow("typing on") << "/mu"
                                   << "/Music" << 3 << "sic";
        QTest::newRow("whole entry typed") << "/music"
                                           << "/Music" << 6 << "";
        QTest::newRow("no entry") << "/x"
                                  << "/x" << 2 << "";
    }
    void completion() {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, selected);
        FormFixture f;
        writeBytes(f.context.values.DestinationIniPath, "/Music\r\n/Movies\r\n");
        TForm1 &form = f.make();
        // The box starts out with the default destination, which has to go before the typed keys
        // can form the whole text.
        form.pathdir->clear();
        QTest::keyClicks(form.pathdir, typed);
        QCOMPARE(form.pathdir->text(), text);
        QCOMPARE(form.pathdir->cursorPosition(), caret);
        QCOMPARE(form.pathdir->selectedText(), selected);
    }

    void keysThatNeverComplete_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        // Each start text is chosen so that the key leaves /mu, which is the beginning of /Music
        // and could be completed. The End row uses the same text and does complete, showing that
        // the history was loaded.
        QTest::newRow("Backspace") << "/muX" << 4 << int(Qt::Key_Backspace) << "/mu";
        QTest::newRow("Delete") << "/muX" << 3 << int(Qt::Key_Delete) << "/mu";
        QTest::newRow("Left") << "/mu" << 3 << int(Qt::Key_Left) << "/mu";
        QTest::newRow("Right") << "/mu" << 2 << int(Qt::Key_Right) << "/mu";
        QTest::newRow("End does complete") << "/mu" << 3 << int(Qt::Key_End) << "/Music";
    }
    void keysThatNeverComplete() {
        QFETCH(QString, start);
        QFETCH(int, caret);
        QFETCH(int, key);
        QFETCH(QString, text);
        FormFixture f;
        writeBytes(f.context.values.DestinationIniPath, "/Music\r\n/Movies\r\n");
        TForm1 &form = f.make();
        // Setting the text from code does not complete it, so the key sent afterwards is the only
        // thing that could.
        form.pathdir->setText(start);
        form.pathdir->setCursorPosition(caret);
        QTest::keyClick(form.pathdir, Qt::Key(key));
        QCOMPARE(form.pathdir->text(), text);
    }

    void openFolder() {
        FormFixture f;
        TForm1 &form = f.make();
        form.pathdir->setText(f.home.filePath(QStringLiteral("missing")));
        // A missing folder opens nothing, and the list must still be empty here. The last
        // comparison then proves that the second click alone opened exactly one folder, passed on
        // as a local file URL.
        form.OpenBtn->click();
        QVERIFY(f.openedUrls.isEmpty());
        form.pathdir->setText(f.home.path());
        form.OpenBtn->click();
        QCOMPARE(f.openedUrls, QList<QUrl>{QUrl::fromLocalFile(f.home.path())});
    }
};

QTEST_MAIN(DestinationAreaTest)
#include "tst_destinationarea.moc"

/*
 * Adds files to the main window's list by button, by drop and by direct call, and checks the rows,
 * records, messages and log that result. The add returns before its probes have run, so a test
 * sets a spy on probesFinished first, or uses addAndWait, and looks at the rows afterwards. Two
 * small clips made once serve as sources for the tests, while each window gets its own fixture and
 * mostly its own output folder. The largest test feeds one kind of odd input per row, followed by
 * a good clip that must still be added.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "formfixture.h"
#include "model/jobitem.h"
#include "areas/list/listarea.h"
#include "listtestsupport.h"
#include "dialogs/log.h"
#include "mainwindow/mainfrm.h"
#include "skin/statusline.h"
#include "childprocesses.h"
#include "desktop/folderexpansion.h"
#include "probe/probequeue.h"
#include "probe/probereport.h"
#include "record/listcolumns.h"
#include "skin/skinbutton.h"
#include "testmedia.h"
#include "unprivileged.h"

using namespace vidlark;
using listtest::addAndWait;
using listtest::column;
using listtest::DropUrls;

namespace {

// The profile expected in a record when the test leaves the window's profile box alone.
const QString kProfile3gp = QStringLiteral("3GP - 3GPP Video (*.3gp)");

// Replaces what the file held and fails on a short write. It makes no folders, so the parent must
// exist.
bool WriteBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Turns local paths into file URLs in the order given. A path held as a QString cannot carry bytes
// that are not UTF-8, so the test for such a name builds its URL itself.
bool DropFiles(QWidget *target, const QStringList &paths) {
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    return DropUrls(target, urls);
}

// Finds the text box by its type inside the log window; without one the result is empty, so a
// check for expected text fails instead of crashing.
QString LogText(TForm1 &form) {
    auto *log = form.logWindow().findChild<QPlainTextEdit *>();
    return log ? log->toPlainText() : QString();
}

}  // namespace

class ListAddTest : public QObject {
    Q_OBJECT
private:
    // Shared by the tests and removed with this object. Tests that need a damaged or renamed clip
    // work on a copy, so that m_clip and m_other stay good for those that follow.
    QTemporaryDir m_media;
    QString m_clip;   // 2 s, 320x240, video and sound
    QString m_other;  // 3 s, 176x144

    // A window whose destination box names an existing, empty folder.
    TForm1 &makeForm(FormFixture &f, const QString &out) {
        TForm1 &form = f.make();
        // Must be set before files are added, since the destination names are made from this
        // folder.
        form.pathdir->setText(out);
        return form;
    }

private slots:
    void initTestCase() {
        m_clip = m_media.filePath("clip.flv");
        m_other = m_media.filePath("other.flv");
        QVERIFY(testsupport::makeClip(m_clip));
        testsupport::ClipSpec small;
        small.seconds = 3;
        small.size = QSize(176, 144);
        QVERIFY(testsupport::makeClip(m_other, small));
    }

    void addTwoThroughDialog() {
        FormFixture f;
        QTemporaryDir out;
        TForm1 &form = makeForm(f, out.path());
        // The path is noted before the add, and the end of the test checks that no such file is
        // left in the program folder.
        const QString scratch = form.context().values.ProgramDir + "/inadd.wmv";
        f.nextSourceFiles = {m_clip, m_other};
        QSignalSpy finished(&form.listArea(), &ListArea::probesFinished);
        form.addButton->click();
        // Holds because the click hands control back before a probe has been finished; the rows
        // appear while the spy waits in the event loop.
        QCOMPARE(form.jobs().rowCount(), 0);  // the probes run after the click returns
        QVERIFY(finished.wait(60000));

        QCOMPARE(form.jobs().rowCount(), 2);
        QCOMPARE(column(form, ColSource), QStringList({"clip.flv", "other.flv"}));
        QCOMPARE(column(form, ColFileSize), QStringList({" MB", " MB"}));
        QCOMPARE(column(form, ColDuration), QStringList({"00:00:02", "00:00:03"}));
        QCOMPARE(column(form, ColDestination), QStringList({"clip.3gp", "other.3gp"}));
        QCOMPARE(column(form, ColStatus), QStringList({"ready", "ready"}));

        // The second row is read in full because its clip differs from the first in length and
        // size, so values carried over from the first file would show up.
        const TStartRecord &r = form.jobs().item(1)->record();
        QCOMPARE(r.SourceFile, m_other);
        QCOMPARE(r.Duration, QString("00:00:03"));
        // A new row selects the whole file: start at zero and a clip length equal to the duration,
        // here 3 seconds.
        QCOMPARE(r.StartTime, QString("00:00:00"));
        QCOMPARE(r.ClipLength, QString("00:00:03"));
        QCOMPARE(r.SourceWidth, 176);
        QCOMPARE(r.SourceHeight, 144);
        QCOMPARE(r.ProfileName.str(), kProfile3gp);
        QCOMPARE(r.OutputExt.str(), QString(".3gp"));
        QCOMPARE(r.VideoCodec.str(), QString("h263"));
        QCOMPARE(r.VideoBitRate.str(), QString("120 kbps"));
        QCOMPARE(r.AudioBitRate.str(), QString("24 kbps"));
        QCOMPARE(r.ZoomMode, 1);
        QVERIFY(r.CropTop.isEmpty() && r.CropLeft.isEmpty() && r.CropRight.isEmpty() &&
                r.CropBottom.isEmpty());
        QCOMPARE(r.Volume, 100);
        QCOMPARE(r.DestinationFile.str(), out.path() + "/other.3gp");
        QCOMPARE(form.jobs().item(0)->record().SourceWidth, 320);

        QVERIFY(form.listview->isVisibleTo(&form));
        for (QWidget *w : QList<QWidget *>{form.trimBtn, form.CropBtn, form.effectBtn,
                                           form.previewBtn, form.startButton})
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(!QFileInfo::exists(scratch));
        // One such line per file: both probes leave their output in the log, even when nothing
        // went wrong.
        QCOMPARE(LogText(form).count("Duration:"), 2);
        QVERIFY(f.prompter.shown.isEmpty());
    }

    // A long add is answered by a few shared tool runs, not a run per file,
    // and its rows still come in the order given.
    void manyFilesShareFewToolRuns() {
        QTemporaryDir dir;
        QStringList paths;
        // Even numbers copy the 2-second clip and odd ones the 3-second clip. Each copy has its
        // own name, so the order of the rows can be checked by path.
        for (int i = 0; i < 10; ++i) {
            paths << dir.filePath(QStringLiteral("copy%1.flv").arg(i));
            QVERIFY(QFile::copy(i % 2 ? m_other : m_clip, paths.last()));
        }
        FormFixture f;
        QTemporaryDir out;
        TForm1 &form = makeForm(f, out.path());
        QSet<qint64> toolRuns;
        QTimer look;
        look.setInterval(1);
        // Looks at this process's children every millisecond while the add waits in the event
        // loop. The set holds process ids, so a tool seen in many looks counts once.
        connect(&look, &QTimer::timeout, this, [&] {
            for (qint64 pid : testsupport::ChildProcesses(QCoreApplication::applicationPid()))
                toolRuns.insert(pid);
        });
        look.start();
        QVERIFY(addAndWait(form, paths));
        look.stop();
        QCOMPARE(form.jobs().rowCount(), paths.size());
        for (int i = 0; i < paths.size(); ++i)
            QCOMPARE(form.jobs().item(i)->record().SourceFile, paths.at(i));
        QVERIFY(f.prompter.shown.isEmpty());
        // Without this check the upper limit below would also pass if the timer had seen no tool
        // at all.
        QVERIFY(!toolRuns.isEmpty());
        QVERIFY2(toolRuns.size() <= DefaultParallelProbes(),
                 qPrintable(QString::number(toolRuns.size())));
        // Sharing a run must not lose output: ten files still give ten duration lines in the log.
        QCOMPARE(LogText(form).count("Duration:"), paths.size());
    }

    // The fixture is given no source files, which stands for a cancelled dialog. As nothing should
    // happen, the test waits 300 ms for a signal that must not come.
    void cancelledDialogAddsNothing() {
        FormFixture f;
        QTemporaryDir out;
        TForm1 &form = makeForm(f, out.path());
        QSignalSpy finished(&form.listArea(), &ListArea::probesFinished);
        form.addButton->click();
        QVERIFY(!finished.wait(300));
        QCOMPARE(form.jobs().rowCount(), 0);
        QVERIFY(!form.listview->isVisibleTo(&form));
        QVERIFY(!form.startButton->isEnabled());
    }

    // The profile shown when the files were added is the one they keep.
    void profileAndQualitiesOfTheAdd() {
        FormFixture f;
        QTemporaryDir out;
        TForm1 &form = makeForm(f, out.path());
        form.profileBox->setCurrentIndex(1);
        form.VQualityBtn->setCurrentIndex(2);
        form.AQualityBtn->setCurrentIndex(0);
        QSignalSpy finished(&form.listArea(), &ListArea::probesFinished);
        form.listArea().addFiles({m_clip});
        // The box changes after addFiles has returned but before the probes are waited for. The
        // record must still show .3g2, from index 1, so the choice is taken when the add begins
        // and not when a probe ends.
        form.profileBox->setCurrentIndex(0);
        QVERIFY(finished.wait(60000));
        const TStartRecord &r = form.jobs().item(0)->record();
        QCOMPARE(r.OutputExt.str(), QString(".3g2"));
        QCOMPARE(r.VideoBitRate.str(), QString("64 kbps"));
        QCOMPARE(r.AudioBitRate.str(), QString("48 kbps"));
        QCOMPARE(form.jobs().item(0)->text(ColDestination), QString("clip.3g2"));
    }

    void dropRejected_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("list") << "listview";
        QTest::newRow("list viewport") << "viewport";
        QTest::newRow("panel") << "listPanel";
    }
    // Dropping on the list, its viewport or the panel around it must have the same result. The
    // viewport is a widget of its own, which in Qt's scrolling views is what lies under the
    // pointer.
    void dropRejected() {
        QFETCH(QString, target);
        FormFixture f;
        QTemporaryDir out;
        TForm1 &form = makeForm(f, out.path());
        QWidget *widget = target == "viewport"   ? form.listview->viewport()
                          : target == "listview" ? static_cast<QWidget *>(form.listview)
                                                 : form.listPanel;
        const QString folder = m_media.filePath("folder.flv");
        QDir().mkpath(folder);
        const QString text = m_media.filePath("notes.txt");
        QVERIFY(WriteBytes(text, "no video here\n"));

        QSignalSpy finished(&form.listArea(), &ListArea::probesFinished);
        // The folder stands for the video files in it (none here); what
        // is refused with it is told in one message.
        QVERIFY(DropFiles(widget, {folder, text}));
        QVERIFY(finished.wait(60000));
        // The total is 1 and not 2: the folder counts for the video files found in it, which are
        // none, so the text file is all that was tried.
        QCOMPARE(f.prompter.shown, QStringList({AddRefusalsSummary({text}, 1)}));
        QCOMPARE(form.jobs().rowCount(), 0);
        QVERIFY(!form.listview->isVisibleTo(&form));
        QVERIFY(!form.trimBtn->isEnabled());
        QVERIFY(!form.startButton->isEnabled());
    }

    void dropAcceptsInOrder() {
        FormFixture f;
        QTemporaryDir out;
        TForm1 &form = makeForm(f, out.path());
        QSignalSpy finished(&form.listArea(), &ListArea::probesFinished);
        // The missing file stands in the middle to show that a refusal neither stops the files
        // after it nor upsets their order. No folder is in this drop, so the refusal gets the
        // message for a single file and not the summary.
        QVERIFY(DropFiles(form.listPanel, {m_other, m_media.filePath("missing.flv"), m_clip}));
        QVERIFY(finished.wait(60000));
        QCOMPARE(column(form, ColSource), QStringList({"other.flv", "clip.flv"}));
        QCOMPARE(f.prompter.shown,
                 QStringList({ProbeRejectedMessage(m_media.filePath("missing.flv"))}));
        QVERIFY(form.listview->isVisibleTo(&form));
    }

    // A dropped name whose bytes are not UTF-8 (Latin-1 "caf\xE9", as a
    // file manager percent-encodes it) is refused by its bytes; the file
    // named like the text it would decode to is not added in its stead.
    void dropOfANameThatIsNotUtf8() {
        // U+FFFD is what a lossy decoding puts in place of the byte E9, so this file is what a
        // careless conversion of the dropped name would find.
        const QString decoy = m_media.filePath(QStringLiteral("caf\uFFFD.flv"));
        QVERIFY(QFile::copy(m_clip, decoy));
        FormFixture f;
        QTemporaryDir out;
        TForm1 &form = makeForm(f, out.path());
        // The name is appended in percent-encoded form because the lone byte E9 cannot pass
        // through a QString path unchanged.
        const QUrl latin1 = QUrl::fromEncoded(
            QUrl::fromLocalFile(m_media.path()).toEncoded() + "/caf%E9.flv", QUrl::StrictMode);
        QVERIFY(latin1.isValid());
        QSignalSpy finished(&form.listArea(), &ListArea::probesFinished);
        QVERIFY(DropUrls(form.listPanel, {latin1, QUrl::fromLocalFile(m_clip)}));
        QVERIFY(finished.wait(60000));
        // Removed before the comparisons, so that a failure in them does not leave the extra clip
        // in the shared folder.
        QFile::remove(decoy);
        QCOMPARE(column(form, ColSource), QStringList({"clip.flv"}));
        QCOMPARE(f.prompter.shown.size(), 1);
        QVERIFY2(f.prompter.shown.first().contains(m_media.path() + "/caf\\xE9.flv") &&
                     f.prompter.shown.first().contains("not UTF-8"),
                 qPrintable(f.prompter.shown.first()));
    }

    void dropWithoutFilesRefused() {
        FormFixture f;
        TForm1 &form = f.make();
        // Carries text and no URLs. The drag must be turned down on entering, before a drop could
        // happen, and no probe may start.
        QMimeData mime;
        mime.setText("just text");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.listPanel, &enter);
        QVERIFY(!enter.isAccepted());
        QVERIFY(!form.listArea().isProbing());
    }

    // Uniqueness looks at the files on disk only, never at other rows.
    void outputNames_data() {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("nothing present") << QStringList() << QStringList({"clip.3gp", "clip.3gp"});
        QTest::newRow("clip.3gp present")
            << QStringList({"clip.3gp"}) << QStringList({"clip(new).3gp", "clip(new).3gp"});
        QTest::newRow("both present") << QStringList({"clip.3gp", "clip(new).3gp"})
                                      << QStringList({"clip(new)(new).3gp", "clip(new)(new).3gp"});
    }
    // The same clip is added twice and both rows get the same destination, because the first row
    // has written no file yet. With clip.3gp and clip(new).3gp on disk, the suffix is added twice,
    // giving clip(new)(new).3gp.
    void outputNames() {
        QFETCH(QStringList, present);
        QFETCH(QStringList, names);
        FormFixture f;
        QTemporaryDir out;
        TForm1 &form = makeForm(f, out.path());
        for (const QString &name : present)
            QVERIFY(WriteBytes(out.filePath(name), "existing"));
        QVERIFY(addAndWait(form, {m_clip, m_clip}));
        QCOMPARE(column(form, ColDestination), names);
        QCOMPARE(form.jobs().item(1)->record().DestinationFile.str(), out.filePath(names[1]));
        // Eight bytes is the length of "existing", so choosing a name neither emptied nor replaced
        // the files already there.
        for (const QString &name : present)
            QCOMPARE(QFileInfo(out.filePath(name)).size(), qint64(8));
    }

    // A destination box that names no folder falls back before the name is made.
    void missingDestinationFolder() {
        FormFixture f;
        TForm1 &form = f.make();
        const QString userAppDir = form.context().values.UserAppDir;
        // This file lies in the fallback folder. The expected clip(new).3gp can only come about if
        // the search for a free name looks there and not in the folder that does not exist.
        QVERIFY(WriteBytes(userAppDir + "/clip.3gp", "existing"));
        form.pathdir->setText(f.home.filePath("no/such/folder"));
        QVERIFY(addAndWait(form, {m_clip}));
        // The box itself is changed to the fallback, so the window shows the folder that the
        // record uses.
        QCOMPARE(form.pathdir->text(), userAppDir);
        QCOMPARE(form.jobs().item(0)->record().DestinationFile.str(), userAppDir + "/clip(new).3gp");
    }

    // For kinds without a branch of their own in badInput, the text is also the file name to
    // create. The size is compared for accepted files alone; a file with sound only reports 0 by
    // 0.
    void badInput_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QSize>("size");
        QTest::newRow("empty file") << "empty" << false << QSize();
        QTest::newRow("truncated flv") << "truncated" << false << QSize();
        QTest::newRow("missing file") << "missing" << false << QSize();
        QTest::newRow("file as folder") << "notdir" << false << QSize();
        QTest::newRow("unreadable folder") << "unreadable" << false << QSize();
        QTest::newRow("FIFO named like a clip") << "fifo" << false << QSize();
        QTest::newRow("folder named like a clip") << "folder" << false << QSize();
        QTest::newRow("device") << "device" << false << QSize();
        QTest::newRow("video no decoder knows") << "undecodable" << false << QSize();
        QTest::newRow("video only") << "videoonly" << true << QSize(320, 240);
        QTest::newRow("audio only") << "audioonly" << true << QSize(0, 0);
        QTest::newRow("blanks") << "my clip  two.flv" << true << QSize(320, 240);
        QTest::newRow("quotes") << "say \"hi\" 'x'.flv" << true << QSize(320, 240);
        QTest::newRow("non-ascii") << "Ünïcödé_клип_映像.flv" << true << QSize(320, 240);
        QTest::newRow("leading dash") << "-y -i clip.flv" << true << QSize(320, 240);
        QTest::newRow("300 characters") << "long" << true << QSize(320, 240);
    }
    void badInput() {
        QFETCH(QString, kind);
        QFETCH(bool, accepted);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        QString path;
        if (kind == "empty") {
            path = dir.filePath("empty.flv");
            QVERIFY(WriteBytes(path, QByteArray()));
        } else if (kind == "truncated") {
            QFile whole(m_clip);
            QVERIFY(whole.open(QIODevice::ReadOnly));
            path = dir.filePath("cut.flv");
            // The first 200 bytes of a good clip: the file begins as a proper one and then breaks
            // off.
            QVERIFY(WriteBytes(path, whole.read(200)));
        } else if (kind == "missing") {
            path = dir.filePath("missing.flv");
        } else if (kind == "notdir") {
            // A regular file takes the place of a folder in the path, so opening the clip fails
            // for a reason other than a missing name.
            QVERIFY(WriteBytes(dir.filePath("file"), "x"));
            path = dir.filePath("file/clip.flv");
        } else if (kind == "unreadable") {
            // Root may enter a folder whatever its permissions, so the refusal could not be seen.
            // The row is run again as an ordinary user, and its result stands for this one.
            if (geteuid() == 0) {
                const testsupport::UnprivilegedRun run =
                    testsupport::RunRowAsOrdinaryUser(QStringLiteral("badInput"),
                                                      QString::fromUtf8(QTest::currentDataTag()));
                QVERIFY2(run.passed, qPrintable(run.output));
                return;
            }
            QVERIFY(QDir().mkdir(dir.filePath("locked")));
            path = dir.filePath("locked/clip.flv");
            QVERIFY(QFile::copy(m_clip, path));
            // The clip is copied in before the folder loses all its permissions; afterwards even
            // its owner could not reach the path.
            QVERIFY(QFile::setPermissions(dir.filePath("locked"), QFileDevice::Permissions()));
        } else if (kind == "fifo") {
            path = dir.filePath("x.flv");
            // Opening a FIFO for reading normally blocks until a writer comes, so a probe that
            // simply opened it could hang.
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (kind == "folder") {
            path = dir.filePath("folder.flv");
            QVERIFY(QDir().mkdir(path));
        } else if (kind == "device") {
            // Reading this device never reaches an end, so it has to be turned away by its type
            // and not by its content.
            path = QStringLiteral("/dev/zero");
        } else if (kind == "undecodable") {
            path = dir.filePath("unknown.avi");
            QVERIFY(testsupport::makeUndecodableAvi(path));
        } else if (kind == "videoonly" || kind == "audioonly") {
            testsupport::ClipSpec clipSpec;
            clipSpec.video = kind == "videoonly";
            clipSpec.audio = kind == "audioonly";
            path = dir.filePath(kind + ".flv");
            QVERIFY(testsupport::makeClip(path, clipSpec));
        } else if (kind == "long") {
            QString folder = dir.path();
            // Each pass adds 41 characters, a slash and 40 letters, so the folder path ends
            // between 250 and 290 long. The file name fills the rest: for a folder of 260, a
            // slash, 35 letters and ".flv" make exactly 300.
            while (folder.size() < 250)
                folder += "/" + QString(40, QLatin1Char('d'));
            QVERIFY(QDir().mkpath(folder));
            path = folder + "/" + QString(300 - folder.size() - 5, QLatin1Char('n')) + ".flv";
            QCOMPARE(path.size(), 300);
            QVERIFY(QFile::copy(m_clip, path));
        } else {
            path = dir.filePath(kind);
            QVERIFY(QFile::copy(m_clip, path));
        }

        FormFixture f;
        QTemporaryDir out;
        TForm1 &form = makeForm(f, out.path());
        QVERIFY(addAndWait(form, {path, m_clip}));
        // Gives the locked folder its permissions back, so that the temporary folder can be
        // deleted. It comes before the checks because a failing one leaves the function; in the
        // other rows there is no such folder and the failed call is ignored.
        QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner |
                                                          QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner);
        // The file after it is always probed and added.
        QCOMPARE(form.jobs().rowCount(), accepted ? 2 : 1);
        // The good clip was given last, so it must be the last row whether or not the odd file got
        // one before it.
        QCOMPARE(form.jobs().item(form.jobs().rowCount() - 1)->record().SourceFile, m_clip);
        if (kind == "folder") {
            // A folder is a folder whatever its name: its video files would
            // be added; it holds none, and no box says anything of it.
            QVERIFY(f.prompter.shown.isEmpty());
            // The folder is left out of the count, which speaks of the one clip added after it.
            QCOMPARE(form.statusLine->text(), QStringLiteral("Added 1 file."));
            return;
        }
        if (!accepted) {
            QCOMPARE(f.prompter.shown, QStringList({ProbeRejectedMessage(path)}));
            // The reason is in the log, whether the tool said it or the
            // file was refused before the tool ran.
            const QString log = LogText(form);
            if (kind == "fifo" || kind == "device")
                QVERIFY2(log.contains(ProbeRejectedMessage(path) +
                                      QStringLiteral("(it is not a regular file)")),
                         qPrintable(log));
            else
                QVERIFY2(log.contains(QStringLiteral("Error")), qPrintable(log));
            return;
        }
        QVERIFY(f.prompter.shown.isEmpty());
        const JobItem *row = form.jobs().item(0);
        const QString name = QFileInfo(path).fileName();
        QCOMPARE(row->text(ColSource), name);
        QCOMPARE(row->record().SourceFile, path);
        QCOMPARE(row->text(ColDuration), QString("00:00:02"));
        // The record keeps width and height as two numbers; they are joined here to compare both
        // with the row's expected size at once.
        QCOMPARE(QSize(row->record().SourceWidth, row->record().SourceHeight), size);
        QCOMPARE(row->text(ColDestination), ReplaceExt(name));
        QCOMPARE(row->record().DestinationFile.str(), out.filePath(ReplaceExt(name)));
    }

    void encoderMissing() {
        FormFixture f;
        QTemporaryDir emptyProgramDir;
        // Set before the window is made, so that it works with a program folder holding no tools
        // from the start.
        f.context.values.ProgramDir = emptyProgramDir.path();
        QTemporaryDir out;
        TForm1 &form = makeForm(f, out.path());
        QVERIFY(addAndWait(form, {m_clip, m_other}));
        // Each file gets its own message, in the order given and with the bare file name, where a
        // rejected file is named by its full path.
        QCOMPARE(f.prompter.shown, QStringList({ProbeStartFailedMessage("clip.flv"),
                                                ProbeStartFailedMessage("other.flv")}));
        QCOMPARE(form.jobs().rowCount(), 0);
        QVERIFY(!form.listview->isVisibleTo(&form));
    }

private:
    // Cuts at the last dot, so "-y -i clip.flv" becomes "-y -i clip.3gp"; a name without a dot
    // just gets the ending added. It works out the expected destination apart from the code under
    // test and must be given a bare file name, as a dot in a folder name would mislead it.
    static QString ReplaceExt(const QString &name) {
        const int dot = name.lastIndexOf('.');
        return (dot < 0 ? name : name.left(dot)) + ".3gp";
    }
};

QTEST_MAIN(ListAddTest)
#include "tst_listadd.moc"

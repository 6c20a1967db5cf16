// The main window as a whole: what it enables at start-up, leaving it
// (during a conversion and when idle), minimising and bringing it back.
#include <unistd.h>

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "convertfixture.h"
#include "testmedia.h"

using namespace vidlark;
using namespace converttest;

namespace {

// Compared whole, line breaks included, with what the prompter recorded, so a change of this
// question in the program has to be made here too.
const QString kCloseQuestion = QStringLiteral(
    "The current conversion will fail if you exit Vidlark now.\r\n\r\nDo you want to continue?");

}  // namespace

// Each test builds its own ConvertFixture; only the two clips made in initTestCase are shared, and
// no test changes them.
class MainWindowShellTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_media;
    QString m_clip;  // 3 s, 320x240
    QString m_long;  // five minutes: still converting when the test acts

private slots:
    void initTestCase()
    {
        QVERIFY(m_media.isValid());
        m_clip = m_media.filePath(QStringLiteral("clip.flv"));
        m_long = m_media.filePath(QStringLiteral("long.flv"));
        testsupport::ClipSpec clipSpec;
        clipSpec.seconds = 3;
        QVERIFY(testsupport::makeClip(m_clip, clipSpec));
        QVERIFY(MakeLongClip(m_long));
    }

    // Looks at the window twice, before and after one file is added. Pause, Stop and the seek bar
    // are in the first list only: a row alone is not expected to enable them, and the second look
    // leaves them unchecked.
    void startUpEnablesOnlyWhatNeedsNoRow()
    {
        ConvertFixture x;
        TForm1 &form = *x.form;
        QVERIFY(form.listview->isHidden());
        QCOMPARE(form.progressEdit->text(), QStringLiteral("Please   add   file(s)"));
        QVERIFY(!form.progressEdit->isHidden());
        QVERIFY(!form.ProgressBar1->isTextVisible());
        QVERIFY(form.addButton->isEnabled());
        const QList<QWidget *> needRow{form.startButton, form.trimBtn,    form.CropBtn,
                                       form.effectBtn,   form.previewBtn, form.pauseBtn,
                                       form.stopBtn,     form.TrackBar1};
        for (QWidget *control : needRow)
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        QVERIFY(!form.Timer1->isActive());
        QVERIFY(!x.area().isConverting());
        // -1 stands for no row, since 0 is already the first one.
        QCOMPARE(x.area().convertingRow(), -1);
        QVERIFY(!x.power.inhibitorHeld());

        QVERIFY(x.add({m_clip}));
        QVERIFY(!form.listview->isHidden());
        // A braced list in a range-for needs one element type; without the casts, pointers to
        // different widget classes would not compile.
        for (QWidget *control :
             {static_cast<QWidget *>(form.startButton), static_cast<QWidget *>(form.trimBtn),
              static_cast<QWidget *>(form.CropBtn), static_cast<QWidget *>(form.effectBtn),
              static_cast<QWidget *>(form.previewBtn)})
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    }

    void closingDuringConversion_data()
    {
        QTest::addColumn<bool>("ask");
        QTest::newRow("close button") << true;
        QTest::newRow("ended from outside") << false;
    }

    // Closing while a row converts asks first: No keeps converting; Yes
    // (or an end from outside, which asks nobody) stops the encoder, fails
    // the row, runs no after-done action and leaves through the normal exit.
    void closingDuringConversion()
    {
        QFETCH(bool, ask);
        ConvertFixture x;
        TForm1 &form = *x.form;
        QVERIFY(x.add({m_long}));
        // Chosen before the run, so that the empty openedUrls near the end shows that the
        // broken-off run opened nothing.
        form.afterDoneBox->setCurrentIndex(1);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QSignalSpy done(&x.area(), &ConvertArea::queueDone);
        QVERIFY(x.startRun());
        // The encoder and the ffmpeg it drives.
        QTRY_VERIFY_WITH_TIMEOUT(Descendants(getpid()).size() >= 2, 10000);
        // Taken while the encoder still runs: once its processes have ended they can no longer be
        // found as descendants, and AllEnded needs their ids.
        const QList<qint64> encoder = Descendants(getpid());

        if (ask) {
            // One answer for the one question expected; false is No. After it nothing of the
            // leaving may have begun: the window stays, the run goes on and no process has been
            // ended.
            x.f.prompter.answers = {false};
            form.closeBtn->click();
            QCOMPARE(x.f.prompter.shown, QStringList{kCloseQuestion});
            QVERIFY(form.isVisible());
            QVERIFY(x.area().isConverting());
            QVERIFY(x.processes.ended.isEmpty());
            QVERIFY(!AllEnded(encoder));

            x.f.prompter.answers = {true};
            form.closeBtn->click();
            // The record of questions grows, so the second click adds a second entry to the first.
            QCOMPARE(x.f.prompter.shown, QStringList({kCloseQuestion, kCloseQuestion}));
        } else {
            form.closeWithoutQuestion();
            QVERIFY(x.f.prompter.shown.isEmpty());
        }
        QVERIFY(!form.isVisible());
        // The order counts too, as the lists are compared entry by entry.
        QCOMPARE(x.processes.ended, QStringList({"dizAredera", "preview"}));
        // The destination is saved even when a conversion is cut short.
        QVERIFY(ReadFile(x.f.context.values.DestinationIniPath)
                    .contains(x.f.context.values.DefaultDestination));

        // QSignalSpy::wait counts only a signal that arrives while it waits. The test therefore
        // also requires that queueDone has not been emitted before this point: the window is
        // hidden first, and the queue ends later through the event loop.
        QVERIFY(done.wait(30000));
        QCOMPARE(x.status(0), statusFailed());
        QVERIFY(!x.area().isConverting());
        QVERIFY(!x.power.inhibitorHeld());
        QTRY_VERIFY_WITH_TIMEOUT(AllEnded(encoder), 10000);
        QVERIFY(x.f.openedUrls.isEmpty());
        // Nothing half-done is left: no file under the row's name, no
        // temporary file beside it.
        QVERIFY(!QFileInfo(x.output(0)).exists() && !QFileInfo(x.output(0)).isSymLink());
        // QDir::Hidden is needed because the names begin with a dot; without it the list would be
        // empty even with leftovers in the folder.
        QCOMPARE(QDir(x.out.path()).entryList({QStringLiteral(".vidlark-*")},
                                              QDir::Hidden | QDir::Files),
                 QStringList());
    }

    void closingWhenIdleSavesTheHistory()
    {
        ConvertFixture x;
        TForm1 &form = *x.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The file exists and is empty before the click, so whatever it holds afterwards was
        // written by closing.
        const QString iniPath = x.f.context.values.DestinationIniPath;
        QVERIFY(QFileInfo::exists(iniPath));
        QVERIFY(ReadFile(iniPath).isEmpty());

        form.closeBtn->click();
        QVERIFY(!form.isVisible());
        QVERIFY(x.f.prompter.shown.isEmpty());
        QCOMPARE(x.processes.ended, QStringList({"dizAredera", "preview"}));
        // Exactly one line, the default folder ended by CR LF, and nothing else.
        QCOMPARE(ReadFile(iniPath), x.f.context.values.DefaultDestination + "\r\n");
    }

    void minimiseAndBringBack()
    {
        ConvertFixture x;
        TForm1 &form = *x.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.minBtn->click();
        // The window state may change only after the event loop has run, hence the polling both
        // ways.
        QTRY_VERIFY(form.isMinimized());
        form.bringToFront();
        QTRY_VERIFY(!form.isMinimized());
        QVERIFY(form.isVisible());
    }
};

QTEST_MAIN(MainWindowShellTest)
#include "tst_mainwindowshell.moc"

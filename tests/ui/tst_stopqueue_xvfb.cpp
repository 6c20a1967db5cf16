// The user stops the queue while a real conversion runs, with the Stop
// button or with Esc on the main window: the encoder ends and leaves
// nothing behind, the rows wait for the next run, and the window is ready
// to start again.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QtTest>

#include "dialogs/aboutZOLT.h"
#include "convertfixture.h"
#include "modaldriver.h"
#include "xview.h"

using namespace vidlark;
using namespace converttest;

namespace {

// Everything in the output folder, hidden files too.
QStringList FolderContents(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The processes of `pids` still running, each with its command line.
QStringList StillRunning(const QList<qint64> &pids)
{
    QStringList running;
    for (qint64 pid : pids) {
        if (testsupport::ProcessEnded(pid))
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        const QByteArray command =
            cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll().replace('\0', ' ') : QByteArray();
        running << QStringLiteral("%1 %2").arg(pid).arg(QString::fromLocal8Bit(command));
    }
    return running;
}

}  // namespace

class StopQueueTest : public QObject {
    Q_OBJECT
private:
    QProcess m_windowManager;
    QTemporaryDir m_media;
    QString m_long;
    QString m_short;

    // Processes this test started, but for the window manager.
    QList<qint64> ToolProcesses() const
    {
        QList<qint64> tools = Descendants(QCoreApplication::applicationPid());
        const qint64 manager = m_windowManager.processId();
        tools.removeAll(manager);
        for (qint64 pid : Descendants(manager))
            tools.removeAll(pid);
        return tools;
    }

    // Shows the window, adds the long and the short clip and starts the
    // run; returns once the encoder is writing the first row's output.
    bool startLongRun(ConvertFixture &x)
    {
        x.form->show();
        if (!QTest::qWaitForWindowActive(x.form))
            return false;
        if (!x.add({m_long, m_short}) || !x.startRun())
            return false;
        return QTest::qWaitFor([&] { return !FolderContents(x.out.path()).isEmpty(); }, 30000);
    }

private slots:
    void initTestCase()
    {
        m_windowManager.start(QStringLiteral("openbox"), {});
        QVERIFY2(m_windowManager.waitForStarted(), "openbox is needed");
        QTRY_VERIFY_WITH_TIMEOUT(XView().hasWindowManager(), 20000);
        m_long = m_media.filePath(QStringLiteral("long.flv"));
        m_short = m_media.filePath(QStringLiteral("short.flv"));
        QVERIFY(MakeLongClip(m_long));
        testsupport::ClipSpec clipSpec;
        clipSpec.seconds = 3;
        QVERIFY(testsupport::makeClip(m_short, clipSpec));
    }

    void cleanupTestCase()
    {
        m_windowManager.terminate();
        m_windowManager.waitForFinished();
    }

    void stopLeavesNothingAndStartWorksAgain_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Stop button") << false;
        QTest::newRow("Esc") << true;
    }

    void stopLeavesNothingAndStartWorksAgain()
    {
        QFETCH(bool, byEscape);
        ConvertFixture x;
        TForm1 &form = *x.form;
        // An after-done action that must not run: the window would close.
        form.afterDoneBox->setCurrentIndex(2);
        QVERIFY(form.stopQueueBtn->isHidden());
        QVERIFY(startLongRun(x));
        QVERIFY(form.stopQueueBtn->isVisible() && form.stopQueueBtn->isEnabled());
        QCOMPARE(form.stopQueueBtn->accessibleName(), QStringLiteral("Stop converting"));
        QVERIFY(!form.stopQueueBtn->toolTip().isEmpty());
        const QList<qint64> encoder = ToolProcesses();
        QVERIFY(!encoder.isEmpty());

        QSignalSpy done(&x.area(), &ConvertArea::queueDone);
        if (byEscape)
            QTest::keyClick(&form, Qt::Key_Escape);
        else
            QTest::mouseClick(form.stopQueueBtn, Qt::LeftButton);
        QVERIFY(done.wait(30000));

        QCOMPARE(x.status(0), statusReady());
        QCOMPARE(x.status(1), statusReady());
        // A stopped row is no failure.
        QCOMPARE(form.runLabel->text(), QStringLiteral("Stopped: 0 converted, 0 failed"));
        QVERIFY(!form.runLabel->isHidden());
        QTRY_VERIFY2_WITH_TIMEOUT(StillRunning(encoder).isEmpty(),
                                  qPrintable(StillRunning(encoder).join(" | ")), 10000);
        QVERIFY2(StillRunning(ToolProcesses()).isEmpty(),
                 qPrintable(StillRunning(ToolProcesses()).join(" | ")));
        QCOMPARE(FolderContents(x.out.path()), QStringList());
        QCOMPARE(x.power.calls, QStringList({"hold", "release"}));
        QVERIFY(!x.power.inhibitorHeld());
        QVERIFY(form.isVisible());
        QVERIFY(form.stopQueueBtn->isHidden());
        QVERIFY(form.startButton->isEnabled());
        for (QWidget *button : {form.delBtn, form.mUpBtn, form.mDownBtn, form.clearBtn})
            QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
        QVERIFY(LogMemo(form)->toPlainText().contains(
            QStringLiteral("long.flv: stopped; not converted")));

        // Start converts again, from the stopped row on.
        form.afterDoneBox->setCurrentIndex(0);
        x.form->jobs().change(x.row(0),
                              [](TStartRecord &r) { r.ClipLength = QStringLiteral("00:00:02"); });
        QVERIFY(x.runQueue());
        QCOMPARE(x.status(0), statusDone());
        QCOMPARE(x.status(1), statusDone());
        QCOMPARE(form.runLabel->text(), QStringLiteral("2 converted, 0 failed"));
        QVERIFY(QFileInfo::exists(x.output(0)));
        QVERIFY(QFileInfo::exists(x.output(1)));
    }

    // Esc belongs to an open dialog or a text box: it closes the dialog,
    // or leaves the edit, and the run goes on.
    void escapeInADialogLeavesTheRunAlone()
    {
        ConvertFixture x;
        TForm1 &form = *x.form;
        QVERIFY(startLongRun(x));
        bool dialogSawEscape = false;
        modaltest::whenModal([&](QDialog *dialog) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            dialogSawEscape = !dialog->isVisible();
        });
        form.aboutBtnClick();
        QVERIFY(dialogSawEscape);
        QTest::qWait(300);
        QVERIFY(x.area().isConverting());
        QCOMPARE(x.area().convertingRow(), 0);

        // Esc in a text box of the window leaves the edit, not the run.
        form.pathdir->setFocus();
        QTRY_VERIFY(form.pathdir->hasFocus());
        QTest::keyClick(form.pathdir, Qt::Key_Escape);
        QTest::qWait(300);
        QVERIFY(x.area().isConverting());

        QSignalSpy done(&x.area(), &ConvertArea::queueDone);
        form.stopQueueBtn->click();
        QVERIFY(done.wait(30000));
        QCOMPARE(x.status(0), statusReady());
    }
};

QTEST_MAIN(StopQueueTest)
#include "tst_stopqueue_xvfb.moc"

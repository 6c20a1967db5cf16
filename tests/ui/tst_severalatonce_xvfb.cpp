// Several files at a time in the window, with the real encoder: they run
// at once, each output is whole, each file's log text stays together, and
// the user's Stop (now, or after the running files) leaves nothing behind.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include "convertfixture.h"
#include "xview.h"

using namespace vidlark;
using namespace converttest;

namespace {

QStringList FolderContents(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

QString CommandName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed()
                                          : QString();
}

// The ffmpeg processes below this test right now.
int RunningFfmpegs()
{
    int count = 0;
    for (qint64 pid : Descendants(QCoreApplication::applicationPid()))
        count += CommandName(pid) == QLatin1String("ffmpeg");
    return count;
}

// Counts the most ffmpeg processes seen at once while it lives.
class FfmpegWatch : public QObject {
public:
    int most = 0;
    FfmpegWatch()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { most = qMax(most, RunningFfmpegs()); });
        m_timer.start(15);
    }

private:
    QTimer m_timer;
};

}  // namespace

class SeveralAtOnceTest : public QObject {
    Q_OBJECT
private:
    QProcess m_windowManager;
    QTemporaryDir m_media;

    QString clip(const QString &name, double seconds, QSize size = QSize(320, 240))
    {
        const QString path = m_media.filePath(name);
        if (!QFileInfo::exists(path)) {
            testsupport::ClipSpec clipSpec;
            clipSpec.seconds = seconds;
            clipSpec.size = size;
            if (!testsupport::makeClip(path, clipSpec))
                return QString();
        }
        return path;
    }

    static bool showWindow(ConvertFixture &x, int filesAtATime)
    {
        x.form->jobsBox->setValue(filesAtATime);
        x.form->show();
        return QTest::qWaitForWindowActive(x.form);
    }

private slots:
    void initTestCase()
    {
        m_windowManager.start(QStringLiteral("openbox"), {});
        QVERIFY2(m_windowManager.waitForStarted(), "openbox is needed");
        QTRY_VERIFY_WITH_TIMEOUT(XView().hasWindowManager(), 20000);
        QVERIFY(QDir(m_media.path()).mkpath(QStringLiteral("other")));
    }

    void cleanupTestCase()
    {
        m_windowManager.terminate();
        m_windowManager.waitForFinished();
    }

    // Six clips at three at a time: three encoders at one moment, every
    // output whole, two sources of one name written under two names, the
    // after-done action once, each file's text together in the log.
    void sixClipsThreeAtATime()
    {
        ConvertFixture x;
        TForm1 &form = *x.form;
        QVERIFY(showWindow(x, 3));
        QStringList sources;
        for (int i = 0; i < 5; ++i)
            sources << clip(QStringLiteral("clip %1 \u00e9.flv").arg(i), 6);
        // The same name in another folder, the same length.
        const QString twin = m_media.filePath(QStringLiteral("other/clip 0 \u00e9.flv"));
        QVERIFY(QFile::copy(sources.first(), twin));
        sources << twin;
        QVERIFY(!sources.contains(QString()));
        QVERIFY(x.add(sources));
        form.afterDoneBox->setCurrentIndex(1);  // Browse Output

        FfmpegWatch watch;
        QSignalSpy started(&x.area().scheduler(), &ConvertScheduler::rowStarted);
        QVERIFY(x.runQueue());
        QCOMPARE(started.size(), 6);
        QVERIFY2(watch.most == 3, qPrintable(QString::number(watch.most)));
        QSet<QString> outputs;
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(x.status(i), statusDone());
            const QString output = x.output(i);
            outputs.insert(output);
            QVERIFY2(QFileInfo::exists(output), qPrintable(output));
            QVERIFY2(qAbs(testsupport::probeDuration(output) -
                          testsupport::probeDuration(sources.at(i))) <= 0.1,
                     qPrintable(output));
            QCOMPARE(testsupport::decodeProblems(output), QString());
        }
        QCOMPARE(outputs.size(), 6);
        QCOMPARE(x.f.openedUrls.size(), 1);
        // Only the outputs lie in the folder: no part file was left.
        QCOMPARE(FolderContents(x.out.path()).size(), 6);
        QCOMPARE(form.runLabel->text(), QStringLiteral("6 converted, 0 failed"));

        // The log: each "Converting" line is followed by its own file's
        // text only: its progress in order, then its one end line.
        const QString log = LogMemo(form)->toPlainText();
        const QStringList parts = log.split(QStringLiteral("\nConverting \""));
        QCOMPARE(parts.size(), 7);
        static const QRegularExpression time(QStringLiteral("time=([0-9.]+)"));
        for (int part = 1; part < parts.size(); ++part) {
            const QString &text = parts.at(part);
            QCOMPARE(text.count(QStringLiteral("global: finished")), 1);
            const QString beforeEnd = text.left(text.indexOf(QStringLiteral("global: finished")));
            const QString afterEnd = text.mid(beforeEnd.size());
            QVERIFY2(!afterEnd.contains(QStringLiteral("time=")), qPrintable(text));
            double last = -1;
            for (const QRegularExpressionMatch &m : time.globalMatch(beforeEnd)) {
                const double seconds = m.captured(1).toDouble();
                QVERIFY2(seconds >= last, qPrintable(text));
                last = seconds;
            }
            QVERIFY2(last > 5, qPrintable(text));
        }
    }

    // Stop now while three run: every encoder ends, no part file is left,
    // the three rows go back to "ready", the after-done action does not run.
    void stopNowWhileThreeRun()
    {
        ConvertFixture x;
        TForm1 &form = *x.form;
        QVERIFY(showWindow(x, 3));
        const QString longClip = m_media.filePath(QStringLiteral("long.flv"));
        if (!QFileInfo::exists(longClip))
            QVERIFY(MakeLongClip(longClip));
        QStringList sources;
        for (int i = 0; i < 4; ++i) {
            const QString copy = m_media.filePath(QStringLiteral("long %1.flv").arg(i));
            QVERIFY(QFileInfo::exists(copy) || QFile::copy(longClip, copy));
            sources << copy;
        }
        QVERIFY(x.add(sources));
        form.afterDoneBox->setCurrentIndex(1);
        QSignalSpy started(&x.area().scheduler(), &ConvertScheduler::rowStarted);
        form.startButton->click();
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 3, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(FolderContents(x.out.path()).size(), 3, 30000);
        QCOMPARE(RunningFfmpegs(), 3);
        QVERIFY(!form.jobsBox->isEnabled());
        QVERIFY(form.runLabel->text().startsWith(QStringLiteral("Files 1\u20133 of 4")));

        x.f.prompter.choices = {0};  // Stop now
        QSignalSpy done(&x.area(), &ConvertArea::queueDone);
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(done.wait(30000));
        QVERIFY(x.f.prompter.shown.last().startsWith(QStringLiteral("3 files are converting now")));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(x.status(i), statusReady());
        QCOMPARE(started.size(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(RunningFfmpegs(), 0, 10000);
        QCOMPARE(FolderContents(x.out.path()), QStringList());
        QCOMPARE(x.f.openedUrls.size(), 0);
        QVERIFY(form.runLabel->text().startsWith(QStringLiteral("Stopped: ")));
        QVERIFY(form.jobsBox->isEnabled());
    }

    // "Stop after the running files": the two running end converted, no
    // other starts; Esc in the question (going on) changes nothing.
    void stopAfterTheRunningFiles()
    {
        ConvertFixture x;
        TForm1 &form = *x.form;
        QVERIFY(showWindow(x, 2));
        QStringList sources;
        for (int i = 0; i < 5; ++i)
            sources << clip(QStringLiteral("mid %1.flv").arg(i), 12, QSize(640, 480));
        QVERIFY(x.add(sources));
        form.afterDoneBox->setCurrentIndex(1);
        QSignalSpy started(&x.area().scheduler(), &ConvertScheduler::rowStarted);
        form.startButton->click();
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 2, 30000);

        x.f.prompter.choices = {2};  // go on
        form.stopQueueBtn->click();
        QVERIFY(x.area().isConverting());
        QVERIFY(!x.area().scheduler().isFinishing());

        x.f.prompter.choices = {1};  // after the running files
        QSignalSpy done(&x.area(), &ConvertArea::queueDone);
        form.stopQueueBtn->click();
        QVERIFY(x.area().scheduler().isFinishing());
        QVERIFY(done.wait(60000));
        QCOMPARE(started.size(), 2);
        QCOMPARE(x.status(0), statusDone());
        QCOMPARE(x.status(1), statusDone());
        for (int i = 2; i < 5; ++i)
            QCOMPARE(x.status(i), statusReady());
        QCOMPARE(FolderContents(x.out.path()).size(), 2);
        QCOMPARE(x.f.openedUrls.size(), 0);
        QCOMPARE(form.runLabel->text(), QStringLiteral("Stopped: 2 converted, 0 failed"));
    }
};

QTEST_MAIN(SeveralAtOnceTest)
#include "tst_severalatonce_xvfb.moc"

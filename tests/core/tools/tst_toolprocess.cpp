/*
 * Runs real child processes to check how their output, their end and their failures are reported.
 * ProbeRun is used where the complete output matters and arrives in one signal, ToolProcess where
 * text has to be followed piece by piece or the process stopped midway. Results arrive through
 * signals, so each test sets up its spies and connections before start() and then lets the event
 * loop run by waiting.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "probe/proberun.h"
#include "tools/toolprocess.h"

using namespace vidlark;

namespace {

// A child run through the system shell with a fixed script of the test.
ToolCommand Script(const QString &script)
{
    // The script serves both as the argument of sh -c and as the command's text.
    return {QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, script};
}

}  // namespace

class ToolProcessTest : public QObject {
    Q_OBJECT
private slots:
    void megabyteArrivesWhole()
    {
        ProbeRun run;
        QSignalSpy finished(&run, &ProbeRun::finished);
        run.start(Script(
            QStringLiteral("yes 0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXY"
                           " | head -c 1048576")));
        QVERIFY(finished.wait(30000));
        const QString report = finished.at(0).at(0).toString();
        QCOMPARE(report.size(), 1048576);
        const QString line =
            QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXY\n");
        // A line is 61 characters and a line break, 62 in all, so the expected report is 16912
        // whole lines and the first 32 characters of another.
        QCOMPARE(report, line.repeated(1048576 / line.size()) + line.left(1048576 % line.size()));
    }

    void textComesAsItIsWritten()
    {
        // The child writes its second line only once the test has seen the
        // first and answered with a file: a reader that waited for the end
        // would never let it finish.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString answer = dir.filePath(QStringLiteral("seen"));
        ToolProcess process;
        QString text;
        connect(&process, &ToolProcess::textArrived, this, [&](const QString &t) { text += t; });
        QSignalSpy ended(&process, &ToolProcess::ended);
        process.start(Script(
            QStringLiteral("echo first; while [ ! -e '%1' ]; do sleep 0.05; done; echo second")
                .arg(answer)));
        QTRY_COMPARE_WITH_TIMEOUT(text, QStringLiteral("first\n"), 10000);
        // The child is still looping for the answer file, so the first line arrived before the
        // process ended.
        QVERIFY(process.isRunning());
        QFile file(answer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(ended.wait(10000));
        QCOMPARE(text, QStringLiteral("first\nsecond\n"));
    }

    void multibyteTextSurvivesCuts()
    {
        ProbeRun run;
        QSignalSpy finished(&run, &ProbeRun::finished);
        // 9 bytes a line, so characters of 2 and 3 bytes straddle every
        // read boundary somewhere in 450 kB.
        run.start(Script(QStringLiteral("yes 'äö€' | head -n 50000")));
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("äö€\n").repeated(50000));
    }

    void invalidBytesAreReplaced()
    {
        ProbeRun run;
        QSignalSpy finished(&run, &ProbeRun::finished);
        // The shell's printf turns \377 into the byte 0xFF, which never occurs in valid UTF-8; its
        // neighbours a and b must survive.
        run.start(Script(QStringLiteral("printf 'a\\377b\\n'")));
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("a\uFFFDb\n"));
    }

    void missingToolFailsAfterStartReturns()
    {
        ToolProcess process;
        QSignalSpy failed(&process, &ToolProcess::failedToStart);
        QSignalSpy ended(&process, &ToolProcess::ended);
        process.start(
            {QStringLiteral("/nonexistent/dizAredera"), {QStringLiteral("zlt")}, QString()});
        QCOMPARE(failed.count(), 0);  // the start is deferred
        QVERIFY(failed.wait(10000));
        QVERIFY(failed.at(0).at(0).toString().contains(QStringLiteral("/nonexistent/dizAredera")));
        // A tool that never started reports only the failure, so a listener must not count on
        // ended() to follow.
        QCOMPARE(ended.count(), 0);
        QVERIFY(!process.isRunning());
    }

    void stopEndsAToolThatIgnoresTerminate()
    {
        ToolProcess process;
        // Shortens the time between the polite request and the forced end, so the test does not
        // sit out the default.
        process.setStopGracePeriod(300);
        QSignalSpy started(&process, &ToolProcess::started);
        QSignalSpy ended(&process, &ToolProcess::ended);
        QString text;
        connect(&process, &ToolProcess::textArrived, this, [&](const QString &t) { text += t; });
        process.start(
            Script(QStringLiteral("trap '' TERM; echo ready; while :; do sleep 0.1; done")));
        // The script prints "ready" after setting its trap. Stopping earlier could hit the shell
        // while SIGTERM still ends it, and the forced end would go untested.
        QTRY_VERIFY_WITH_TIMEOUT(text.contains(QStringLiteral("ready")), 10000);
        process.stop();
        QVERIFY(process.isRunning());  // stop() returned without waiting
        QVERIFY(ended.wait(10000));
        QVERIFY(process.endedAbnormally());
        QVERIFY(!process.isRunning());
    }

    // Since the start is deferred, a stop() in the same turn of the event loop can still cancel
    // it. The caller hears of that through failedToStart(), not through silence.
    void stopBeforeStartStartsNothing()
    {
        ToolProcess process;
        QSignalSpy started(&process, &ToolProcess::started);
        QSignalSpy failed(&process, &ToolProcess::failedToStart);
        process.start(Script(QStringLiteral("echo never")));
        process.stop();
        QVERIFY(failed.wait(10000));
        QCOMPARE(started.count(), 0);
    }
};

QTEST_GUILESS_MAIN(ToolProcessTest)
#include "tst_toolprocess.moc"

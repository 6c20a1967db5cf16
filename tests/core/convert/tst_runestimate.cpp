#include <QtTest>

#include "convert/runestimate.h"

using namespace vidlark;

class RunEstimateTest : public QObject {
    Q_OBJECT
private slots:
    // The time left is the clip still to convert at the speed shown so
    // far; a row trimmed after the run began counts with its new length.
    void timeLeftFollowsTheEncodersSpeed()
    {
        RunEstimate run;
        run.begin({{0, 60}, {2, 30}, {3, 30}});
        QCOMPARE(run.total(), 3);
        QCOMPARE(run.position(), 0);
        QCOMPARE(run.secondsLeft(5000), std::nullopt);

        run.rowStarted(0, 60);
        QCOMPARE(run.position(), 1);
        QCOMPARE(run.secondsLeft(1000), std::nullopt);  // no speed shown yet
        run.rowProgress(30);
        // 30 s of clip in 15 s: twice real time; 30 + 30 + 30 s left.
        QCOMPARE(run.secondsLeft(15000), 45);
        // Slower now: 30 s of clip in 30 s.
        QCOMPARE(run.secondsLeft(30000), 90);

        run.rowProgress(60);
        run.rowFinished(0, true);
        run.rowStarted(2, 10);
        QCOMPARE(run.position(), 2);
        // 60 s of clip in 30 s; 10 + 30 s of clip left.
        QCOMPARE(run.secondsLeft(30000), 20);
        run.rowProgress(5);
        QCOMPARE(run.secondsLeft(32500), 18);  // 65 s in 32.5 s; 35 s left: 17.5
    }

    void rowsOfUnknownLengthAddNothing()
    {
        RunEstimate run;
        run.begin({{0, 0}, {1, 20}});
        run.rowStarted(0, 0);
        run.rowProgress(10);
        QCOMPARE(run.secondsLeft(10000), 20);
    }

    void countsOfTheEnd_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<int>("converted");
        QTest::addColumn<int>("failed");
        QTest::addColumn<QString>("summary");
        // Row 0 converted; row 1 failed before it started (its command
        // could not be built); row 2 could not start; row 3 converting at
        // the end; row 4 never reached.
        QTest::newRow("ran to the end") << false << 1 << 4 << "1 converted, 4 failed";
        QTest::newRow("stopped") << true << 1 << 2 << "Stopped: 1 converted, 2 failed";
    }

    void countsOfTheEnd()
    {
        QFETCH(bool, stopped);
        RunEstimate run;
        run.begin({{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}});
        run.rowStarted(0, 5);
        run.rowFinished(0, true);
        run.rowFinished(1, false);
        QCOMPARE(run.position(), 2);
        run.rowStarted(3, 5);
        QCOMPARE(run.position(), 4);
        if (!stopped)
            run.rowFinished(3, false);
        run.end(stopped);
        QTEST(run.converted(), "converted");
        QTEST(run.failed(), "failed");
        QCOMPARE(run.stopped(), stopped);
        QTEST(RunSummaryText(run.converted(), run.failed(), run.stopped()), "summary");
    }

    void progressText_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("secondsLeft");  // -1: none
        QTest::addColumn<QString>("text");
        QTest::newRow("with estimate") << 2 << 3 << 83 << "File 2 of 3, 00:01:23 left";
        QTest::newRow("no estimate yet") << 1 << 12 << -1 << "File 1 of 12";
        QTest::newRow("hours") << 1 << 1 << 3725 << "File 1 of 1, 01:02:05 left";
    }

    void progressText()
    {
        QFETCH(int, position);
        QFETCH(int, total);
        QFETCH(int, secondsLeft);
        const std::optional<int> left =
            secondsLeft < 0 ? std::nullopt : std::optional<int>(secondsLeft);
        QTEST(RunProgressText(position, total, left), "text");
    }
};

QTEST_GUILESS_MAIN(RunEstimateTest)
#include "tst_runestimate.moc"

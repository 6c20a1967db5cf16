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
        QCOMPARE(run.places(), QList<int>());
        QCOMPARE(run.secondsLeft(5000), std::nullopt);

        run.rowStarted(0, 60);
        QCOMPARE(run.places(), QList<int>{1});
        QCOMPARE(run.secondsLeft(1000), std::nullopt);  // no speed shown yet
        run.rowProgress(0, 30);
        // 30 s of clip in 15 s: twice real time; 30 + 30 + 30 s left.
        QCOMPARE(run.secondsLeft(15000), 45);
        // Slower now: 30 s of clip in 30 s.
        QCOMPARE(run.secondsLeft(30000), 90);

        run.rowProgress(0, 60);
        run.rowFinished(0, true);
        run.rowStarted(2, 10);
        QCOMPARE(run.places(), QList<int>{2});
        // 60 s of clip in 30 s; 10 + 30 s of clip left.
        QCOMPARE(run.secondsLeft(30000), 20);
        run.rowProgress(2, 5);
        QCOMPARE(run.secondsLeft(32500), 18);  // 65 s in 32.5 s; 35 s left: 17.5
    }

    void rowsOfUnknownLengthAddNothing()
    {
        RunEstimate run;
        run.begin({{0, 0}, {1, 20}});
        run.rowStarted(0, 0);
        run.rowProgress(0, 10);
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
        QCOMPARE(run.places(), QList<int>{1});  // between rows: the last one started
        run.rowFinished(2, false);               // its encoder could not start
        run.rowStarted(3, 5);
        QCOMPARE(run.places(), QList<int>{4});
        if (!stopped)
            run.rowFinished(3, false);
        run.end(stopped);
        QTEST(run.converted(), "converted");
        QTEST(run.failed(), "failed");
        QCOMPARE(run.stopped(), stopped);
        QTEST(RunSummaryText(run.converted(), run.warned(), run.failed(), run.stopped()),
              "summary");
    }

    // Several rows at once: each keeps its own progress, the places say
    // which run, rows end in any order, and a source that ended early is
    // counted apart.
    void severalRowsAtOnce()
    {
        RunEstimate run;
        run.begin({{0, 10}, {1, 20}, {2, 10}, {3, 40}, {4, 20}});
        run.rowStarted(0, 10);
        run.rowStarted(1, 20);
        run.rowStarted(2, 10);
        QCOMPARE(run.places(), (QList<int>{1, 2, 3}));
        run.rowProgress(0, 10);
        run.rowProgress(1, 5);
        run.rowProgress(2, 5);
        // 20 of 100 s behind; 20 s of clip in 10 s: 80 s left at twice real time.
        QCOMPARE(run.doneFraction(), 0.2);
        QCOMPARE(run.secondsLeft(10000), 40);
        run.rowFinished(0, true);
        run.rowFinished(2, true, true);
        run.rowStarted(3, 40);
        QCOMPARE(run.places(), (QList<int>{2, 4}));
        QCOMPARE(run.doneFraction(), 0.25);  // rows 0 and 2 whole, 5 s of row 1
        run.rowFinished(3, false);
        run.rowFinished(1, true);
        run.rowStarted(4, 20);
        run.rowFinished(4, true);
        run.end(false);
        QCOMPARE(run.converted(), 3);
        QCOMPARE(run.warned(), 1);
        QCOMPARE(run.failed(), 1);
        QCOMPARE(run.doneFraction(), 1.0);
        QCOMPARE(RunSummaryText(run.converted(), run.warned(), run.failed(), run.stopped()),
                 QStringLiteral("3 converted, 1 with a warning, 1 failed"));
    }

    // No length known at all: the bar moves by rows.
    void fractionByRowsWithoutLengths()
    {
        RunEstimate run;
        run.begin({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
        run.rowStarted(0, 0);
        run.rowFinished(0, true);
        QCOMPARE(run.doneFraction(), 0.25);
    }

    void progressText_data()
    {
        QTest::addColumn<QList<int>>("places");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("secondsLeft");  // -1: none
        QTest::addColumn<QString>("text");
        QTest::newRow("with estimate") << QList<int>{2} << 3 << 83 << "File 2 of 3, 00:01:23 left";
        QTest::newRow("no estimate yet") << QList<int>{1} << 12 << -1 << "File 1 of 12";
        QTest::newRow("hours") << QList<int>{1} << 1 << 3725 << "File 1 of 1, 01:02:05 left";
        QTest::newRow("neighbours") << QList<int>{3, 4, 5, 6} << 24 << 83
                                    << "Files 3\u2013""6 of 24, 00:01:23 left";
        QTest::newRow("a gap") << QList<int>{2, 4, 5} << 9 << -1 << "Files 2, 4\u2013""5 of 9";
        QTest::newRow("two apart") << QList<int>{1, 3} << 3 << -1 << "Files 1, 3 of 3";
    }

    void progressText()
    {
        QFETCH(QList<int>, places);
        QFETCH(int, total);
        QFETCH(int, secondsLeft);
        const std::optional<int> left =
            secondsLeft < 0 ? std::nullopt : std::optional<int>(secondsLeft);
        QTEST(RunProgressText(places, total, left), "text");
    }
};

QTEST_GUILESS_MAIN(RunEstimateTest)
#include "tst_runestimate.moc"

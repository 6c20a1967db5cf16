#include <QtTest>

#include "convert/runlog.h"

using namespace vidlark;

class RunLogTest : public QObject {
    Q_OBJECT
private slots:
    // Three encoders speak at once; the log reads as if they had spoken
    // one after another, in the order they began.
    void eachFilesTextStaysTogether()
    {
        RunLog log;
        QString out;
        out += log.add(0, QStringLiteral("[a1]"));
        out += log.add(1, QStringLiteral("[b1]"));
        out += log.add(2, QStringLiteral("[c1]"));
        out += log.add(0, QStringLiteral("[a2]"));
        QCOMPARE(out, QStringLiteral("[a1][a2]"));  // the first file's text as it comes
        out += log.add(2, QStringLiteral("[c2]"));
        out += log.rowEnded(2);  // ended while waiting: goes out whole, later
        out += log.add(1, QStringLiteral("[b2]"));
        QCOMPARE(out, QStringLiteral("[a1][a2]"));
        out += log.rowEnded(0);
        QCOMPARE(out, QStringLiteral("[a1][a2][b1][b2]"));
        out += log.add(1, QStringLiteral("[b3]"));  // now b goes out as it comes
        QCOMPARE(out, QStringLiteral("[a1][a2][b1][b2][b3]"));
        out += log.rowEnded(1);
        QCOMPARE(out, QStringLiteral("[a1][a2][b1][b2][b3][c1][c2]"));
        // A new file after the others have all ended goes out at once.
        QCOMPARE(log.add(3, QStringLiteral("[d1]")), QStringLiteral("[d1]"));
    }

    // One file at a time: nothing ever waits.
    void oneAtATimeGoesOutAsItComes()
    {
        RunLog log;
        QCOMPARE(log.add(0, QStringLiteral("x")), QStringLiteral("x"));
        QCOMPARE(log.rowEnded(0), QString());
        QCOMPARE(log.add(1, QStringLiteral("y")), QStringLiteral("y"));
    }

    // The run is over (closing the program): nothing that was said is lost.
    void drainGivesWhatWaits()
    {
        RunLog log;
        log.add(0, QStringLiteral("a"));
        log.add(1, QStringLiteral("b"));
        log.add(2, QStringLiteral("c"));
        QCOMPARE(log.drain(), QStringLiteral("bc"));
        QCOMPARE(log.add(5, QStringLiteral("e")), QStringLiteral("e"));
    }
};

QTEST_GUILESS_MAIN(RunLogTest)
#include "tst_runlog.moc"

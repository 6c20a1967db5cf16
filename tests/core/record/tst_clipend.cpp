/*
 * Checks two functions that work on times written as HH:MM:SS: one decides whether a clip reaches
 * the end of its source, the other which progress second to show for it. Qt Test calls each _data
 * function first, then runs the test function of the same name once per row, where QFETCH picks
 * the columns up by name. Both tests build their input through Selection, so a row holds only the
 * strings that matter to it. The progress test uses a fixed source length of ten seconds.
 */
#include <QtTest>

#include "record/clipend.h"

using namespace vidlark;

namespace {

// Fills only the fields the tests vary. The default for exact keeps the progress rows on
// selections without an exact length.
TStartRecord Selection(const QString &duration, const QString &start, const QString &length,
                       bool exact = false)
{
    TStartRecord r;
    r.ExactLength = exact;
    r.Duration = duration;
    r.StartTime = start;
    r.ClipLength = length;
    return r;
}

}  // namespace

class ClipEndTest : public QObject {
    Q_OBJECT
private slots:
    void runsToSourceEnd_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("length");
        // The expected answer comes before the exact flag, so the last two booleans of a row read
        // as result, then input.
        QTest::addColumn<bool>("toEnd");
        QTest::addColumn<bool>("exact");
        QTest::newRow("untrimmed") << "00:00:05"
                                   << "00:00:00"
                                   << "00:00:05" << true << false;
        // 10 + 49 = 59 meets the duration, so the clip reaches the end; with 48 in the next row
        // the sum is 58 and it does not.
        QTest::newRow("trim ending at the end") << "00:00:59"
                                                << "00:00:10"
                                                << "00:00:49" << true << false;
        QTest::newRow("trim ending a second early") << "00:00:59"
                                                    << "00:00:10"
                                                    << "00:00:48" << false << false;
        QTest::newRow("trim from the start, shorter") << "00:00:05"
                                                      << "00:00:00"
                                                      << "00:00:04" << false << false;
        // 3 + 9 = 12 lies past 5 and still counts as the end: the sum has to reach the duration,
        // not equal it.
        QTest::newRow("length past the end") << "00:00:05"
                                             << "00:00:03"
                                             << "00:00:09" << true << false;
        QTest::newRow("start at the end, no length") << "00:00:05"
                                                     << "00:00:05"
                                                     << "00:00:00" << true << false;
        // 3600 + 123 = 3723 seconds, which is 01:02:03, so hours and minutes must enter the sum.
        QTest::newRow("hours") << "01:02:03"
                               << "01:00:00"
                               << "00:02:03" << true << false;
        // The fraction of the duration must not count: 0 + 5 reaches 5 but would miss 5.99.
        QTest::newRow("duration with hundredths") << "00:00:05.99"
                                                  << "00:00:00"
                                                  << "00:00:05" << true << false;
        // A length given in seconds that ends inside the last second.
        QTest::newRow("exact length to the whole second") << "00:00:05"
                                                          << "00:00:00"
                                                          << "00:00:05" << false << true;
        // The same times as the trim ending at the end above; only the exact flag turns the answer
        // to false.
        QTest::newRow("exact length, trimmed") << "00:00:59"
                                               << "00:00:10"
                                               << "00:00:49" << false << true;
        QTest::newRow("no duration") << ""
                                     << "00:00:00"
                                     << "00:00:05" << false << false;
        QTest::newRow("unreadable duration") << "--:--:--"
                                             << "00:00:00"
                                             << "00:00:05" << false << false;
        // 0 + 0 does reach 0, yet the answer is false: a zero duration gives no end to run to.
        QTest::newRow("zero duration") << "00:00:00"
                                       << "00:00:00"
                                       << "00:00:00" << false << false;
        QTest::newRow("no length") << "00:00:05"
                                   << "00:00:00"
                                   << "" << false << false;
        // A start taken as 0 would make 0 + 5 reach the end, so unreadable text must not pass for
        // zero.
        QTest::newRow("unreadable start") << "00:00:05"
                                          << "ab:cd:ef"
                                          << "00:00:05" << false << false;
    }
    void runsToSourceEnd()
    {
        QFETCH(QString, duration);
        QFETCH(QString, start);
        QFETCH(QString, length);
        QFETCH(bool, toEnd);
        QFETCH(bool, exact);
        QCOMPARE(RunsToSourceEnd(Selection(duration, start, length, exact)), toEnd);
    }

    void shownProgressSeconds_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("length");
        QTest::addColumn<int>("encoded");
        QTest::addColumn<int>("shown");
        // The source lasts 10.6 s: its record says 00:00:10.
        QTest::newRow("to the end, within the length") << "00:00:00" << "00:00:10" << 7 << 7;
        // The encoder reports second 11 of a clip listed as 10 long, and the display stops at 10.
        QTest::newRow("to the end, past the whole second") << "00:00:00" << "00:00:10" << 11
                                                           << 10;
        // 4 + 6 = 10 reaches the end, so the limit is the clip's own length: 7 is shown as 6, not
        // held against the source's 10.
        QTest::newRow("trimmed to the end") << "00:00:04" << "00:00:06" << 7 << 6;
        // A row cut inside the source shows what the encoder says.
        QTest::newRow("cut inside") << "00:00:02" << "00:00:03" << 4 << 4;
    }
    void shownProgressSeconds()
    {
        QFETCH(QString, start);
        QFETCH(QString, length);
        QFETCH(int, encoded);
        QFETCH(int, shown);
        QCOMPARE(ShownProgressSeconds(Selection("00:00:10", start, length), encoded), shown);
    }
};

QTEST_GUILESS_MAIN(ClipEndTest)
#include "tst_clipend.moc"

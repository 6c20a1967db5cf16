/*
 * Checks how a row's state turns into the text of its status column, how that text is read back,
 * and when two statuses count as equal. Writing and reading are tested as a pair, because a saved
 * list holds only the text. The pair is not a perfect mirror: some states share a text, and the
 * tables fix which state wins. Text that matches no known form reads as a ready row.
 */
#include <QtTest>

#include "record/rowstate.h"

using namespace vidlark;

class RowStateTest : public QObject {
    Q_OBJECT
private slots:
    void statusTextOfEachState_data()
    {
        QTest::addColumn<RowStatus>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("ready") << RowStatus{RowState::Ready} << "ready";
        // Stopped and ready share one text, so the difference is lost once a list is saved.
        QTest::newRow("stopped waits again") << RowStatus{RowState::Stopped} << "ready";
        QTest::newRow("done") << RowStatus{RowState::Done} << "100%";
        // The blanks are part of the text: the same string one blank short is read as ready in
        // oddTexts.
        QTest::newRow("failed") << RowStatus{RowState::Failed} << " -  -  -  ";
        QTest::newRow("converting, started") << Converting(0) << "0%";
        QTest::newRow("converting") << Converting(57) << "57%";
        // The percentage is not held to 100, and it must also survive being read back.
        QTest::newRow("converting past the clip") << Converting(130) << "130%";
        QTest::newRow("percent of a done row is no matter")
            << RowStatus{RowState::Done, 40} << "100%";
    }
    void statusTextOfEachState()
    {
        QFETCH(RowStatus, status);
        QFETCH(QString, text);
        QCOMPARE(StatusText(status), text);
    }

    // What a saved list holds comes back as the state it was written from;
    // a stopped row comes back as one that waits.
    void textComesBackAsItsState_data()
    {
        QTest::addColumn<RowStatus>("status");
        QTest::addColumn<RowStatus>("readBack");
        QTest::newRow("ready") << RowStatus{RowState::Ready} << RowStatus{RowState::Ready};
        QTest::newRow("done") << RowStatus{RowState::Done} << RowStatus{RowState::Done};
        QTest::newRow("failed") << RowStatus{RowState::Failed} << RowStatus{RowState::Failed};
        QTest::newRow("converting at 0") << Converting(0) << Converting(0);
        QTest::newRow("converting") << Converting(57) << Converting(57);
        QTest::newRow("converting past 100") << Converting(130) << Converting(130);
        QTest::newRow("stopped") << RowStatus{RowState::Stopped} << RowStatus{RowState::Ready};
        // The text of 100 % is the text of a converted row.
        QTest::newRow("converting at 100") << Converting(100) << RowStatus{RowState::Done};
    }
    void textComesBackAsItsState()
    {
        QFETCH(RowStatus, status);
        QFETCH(RowStatus, readBack);
        // State and percent are compared one by one because == ignores the percentage outside a
        // conversion; a stray number on a done or ready row would otherwise go unnoticed.
        const RowStatus read = RowStatusOfText(StatusText(status));
        QCOMPARE(read.state, readBack.state);
        QCOMPARE(read.percent, readBack.percent);
    }

    void oddTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<RowStatus>("status");
        const RowStatus ready{RowState::Ready};
        QTest::newRow("empty") << QString() << ready;
        QTest::newRow("sign alone") << "%" << ready;
        QTest::newRow("number without sign") << "57" << ready;
        QTest::newRow("blank before the sign") << "57 %" << ready;
        QTest::newRow("blank before the number") << " 57%" << ready;
        QTest::newRow("negative") << "-5%" << ready;
        QTest::newRow("plus sign") << "+5%" << ready;
        QTest::newRow("fraction") << "5.5%" << ready;
        // The number is beyond the largest 32-bit int, 2147483647, and must be refused rather than
        // wrapped or cut to some percentage.
        QTest::newRow("too large for a number") << "99999999999%" << ready;
        // These are the Arabic-Indic digits 5 and 7. Unicode counts them as digits, but a
        // percentage is read from ASCII digits alone.
        QTest::newRow("other digits") << QString::fromUtf8("\u0665\u0667%") << ready;
        QTest::newRow("failed, a blank short") << " -  -  - " << ready;
        QTest::newRow("ready in capitals") << "READY" << ready;
        QTest::newRow("done with a blank") << "100 %" << ready;
        // Leading zeros are accepted and the number stays decimal: 057 is 57, not the octal 47.
        QTest::newRow("leading zero") << "057%" << Converting(57);
        QTest::newRow("zeros only") << "000%" << Converting(0);
    }
    void oddTexts()
    {
        QFETCH(QString, text);
        QFETCH(RowStatus, status);
        const RowStatus read = RowStatusOfText(text);
        QCOMPARE(read.state, status.state);
        QCOMPARE(read.percent, status.percent);
    }

    // Only a conversion's percentage tells two statuses of a state apart.
    void sameStatus_data()
    {
        QTest::addColumn<RowStatus>("a");
        QTest::addColumn<RowStatus>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("converting, same percent") << Converting(5) << Converting(5) << true;
        QTest::newRow("converting, other percent") << Converting(5) << Converting(6) << false;
        QTest::newRow("done, percent left over")
            << RowStatus{RowState::Done, 40} << RowStatus{RowState::Done} << true;
        QTest::newRow("stopped is not ready")
            << RowStatus{RowState::Stopped} << RowStatus{RowState::Ready} << false;
        // Both would show 100%, yet they differ, since the state is compared as well as the
        // number.
        QTest::newRow("converting at 100 is not done")
            << Converting(100) << RowStatus{RowState::Done, 100} << false;
    }
    void sameStatus()
    {
        QFETCH(RowStatus, a);
        QFETCH(RowStatus, b);
        QFETCH(bool, same);
        QCOMPARE(a == b, same);
        // Checked on its own so that the two operators cannot drift apart.
        QCOMPARE(a != b, !same);
    }
};

QTEST_GUILESS_MAIN(RowStateTest)
#include "tst_rowstate.moc"

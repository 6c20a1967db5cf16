// Size limits as users write them, and the text a limit is shown with.
#include <QtTest>

#include "record/sizelimit.h"

using namespace vidlark;

// Reading and showing a limit are tested separately and then as a round trip, with units that are
// powers of a thousand.
class SizeLimitTest : public QObject {
    Q_OBJECT
private slots:
    void textsAreRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("bytes");  // -1: refused
        QTest::newRow("kilo is a thousand") << "300k" << qint64(300'000);
        QTest::newRow("mega") << "25M" << qint64(25'000'000);
        QTest::newRow("giga with a fraction") << "1.5G" << qint64(1'500'000'000);
        QTest::newRow("unit with B and blanks") << " 16 MB " << qint64(16'000'000);
        QTest::newRow("lower-case unit") << "2mb" << qint64(2'000'000);
        QTest::newRow("plain bytes") << "400000" << qint64(400'000);
        QTest::newRow("bytes with B") << "5000B" << qint64(5000);
        // 1.0005 times 1000 is 1000.5, and the half byte is dropped rather than rounded up.
        QTest::newRow("fraction of a byte cut") << "1.0005k" << qint64(1000);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("unit alone") << "MB" << qint64(-1);
        QTest::newRow("negative") << "-300k" << qint64(-1);
        QTest::newRow("decimal comma") << "1,5G" << qint64(-1);
        QTest::newRow("unknown unit") << "3T" << qint64(-1);
        QTest::newRow("binary unit") << "3MiB" << qint64(-1);
        // 1000 bytes is the smallest limit accepted, as the last row of textReadsBack shows, so
        // 999 is refused.
        QTest::newRow("below a kilobyte") << "999" << qint64(-1);
        QTest::newRow("zero") << "0k" << qint64(-1);
        // About 1.0e17 bytes would still fit a qint64, so the refusal comes from a lower bound
        // than the type's own.
        QTest::newRow("past any file") << "99999999G" << qint64(-1);
    }
    void textsAreRead()
    {
        QFETCH(QString, text);
        QFETCH(qint64, bytes);
        const std::optional<qint64> read = ParseSizeLimit(text);
        // A negative expectation means that no value may come back; value_or(0) only feeds the
        // failure message.
        if (bytes < 0)
            QVERIFY2(!read, qPrintable(QString::number(read.value_or(0))));
        else
            QCOMPARE(read, std::optional<qint64>(bytes));
    }

    // The shown text is short and reads back to the very same limit.
    void textReadsBack_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("MMS") << qint64(300'000) << "300 kB";
        QTest::newRow("mail") << qint64(25'000'000) << "25 MB";
        QTest::newRow("fraction") << qint64(1'500'000'000) << "1.5 GB";
        QTest::newRow("three decimals") << qint64(4'321'000) << "4.321 MB";
        // In MB this would need six decimals, 1.234567. With at most three, kB is the largest unit
        // that gives the exact number.
        QTest::newRow("no unit gives it") << qint64(1'234'567) << "1234.567 kB";
        QTest::newRow("odd bytes") << qint64(1'234'567'891) << "1234567.891 kB";
        QTest::newRow("smallest") << qint64(1000) << "1 kB";
    }
    void textReadsBack()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(SizeLimitText(bytes), text);
        // The round trip is what forbids rounding in the shown text: a single byte lost would
        // change the limit.
        QCOMPARE(ParseSizeLimit(SizeLimitText(bytes)), std::optional<qint64>(bytes));
    }
};

QTEST_GUILESS_MAIN(SizeLimitTest)
#include "tst_sizelimit.moc"

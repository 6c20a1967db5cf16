/*
 * Converts between time texts such as 01:02:05 and whole seconds, in both directions.
 * TimeTextToSeconds returns an optional, so that unreadable text differs from a real zero. The
 * last test ties the two functions together by sending a whole day through both.
 */
#include "record/timetext.h"

#include <QtTest>

using namespace vidlark;

class TimeTextTest : public QObject {
    Q_OBJECT
private slots:
    void toSeconds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds");
        // Empty text is readable and means 0; the placeholder --:--:-- further down has no value.
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("zero") << "00:00:00" << 0;
        QTest::newRow("hour") << "01:00:00" << 3600;
        QTest::newRow("mixed") << "10:20:30" << 37230;
        QTest::newRow("fraction ignored") << "00:01:23.45" << 83;
        // Fields are added up without a range check, unlike in TimeOfDayToSeconds, which refuses
        // 00:00:60.
        QTest::newRow("seconds above 59 add up") << "00:00:75" << 75;
        // Digits are found by their place, whatever separates them: 1 * 60 + 2 = 62.
        QTest::newRow("no colons needed") << "00-01-02" << 62;
    }
    void toSeconds()
    {
        QFETCH(QString, text);
        QFETCH(int, seconds);
        const auto value = TimeTextToSeconds(text);
        QVERIFY(value.has_value());
        QCOMPARE(*value, seconds);
    }

    void unreadableTextHasNoValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("placeholder") << "--:--:--";
        QTest::newRow("too short") << "00:01";
        QTest::newRow("letters") << "ab:cd:ef";
        // "-1" would pass as a number, so the sign must be refused explicitly.
        QTest::newRow("sign") << "-1:00:00";
    }
    void unreadableTextHasNoValue()
    {
        QFETCH(QString, text);
        QVERIFY(!TimeTextToSeconds(text).has_value());
    }

    void toText_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "00:00:00";
        QTest::newRow("59") << 59 << "00:00:59";
        QTest::newRow("60") << 60 << "00:01:00";
        QTest::newRow("83") << 83 << "00:01:23";
        QTest::newRow("3599") << 3599 << "00:59:59";
        QTest::newRow("3600") << 3600 << "01:00:00";
        QTest::newRow("3725") << 3725 << "01:02:05";
        QTest::newRow("ten hours") << 36000 << "10:00:00";
        // Hours neither wrap nor get cut: 360000 / 3600 = 100 makes the text nine characters long.
        QTest::newRow("100 hours in full") << 360000 << "100:00:00";
    }
    void toText()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(SecondsToTimeText(seconds), text);
    }

    void roundTripOverADay()
    {
        // Runs from 0 to 86399, which is 23:59:59.
        for (int s = 0; s < 24 * 3600; ++s) {
            const auto back = TimeTextToSeconds(SecondsToTimeText(s));
            if (!back || *back != s)
                QFAIL(qPrintable(QStringLiteral("round trip failed at %1").arg(s)));
        }
    }
};

QTEST_GUILESS_MAIN(TimeTextTest)
#include "tst_timetext.moc"

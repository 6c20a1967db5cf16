// Choosing the rate that fits a size limit: the first guess from the
// limit, the length and the sound, and the search that follows what the
// encoder really wrote.
#include <QtTest>
#include <functional>

#include "dizAredera/progressfeed.h"
#include "dizAredera/sizefit.h"

using namespace dizaredera;

namespace {

// 3GP: a picture beside 12.2 kbit/s of sound.
FitSubject phoneClip(double seconds)
{
    FitSubject subject;
    subject.seconds = seconds;
    subject.fixedBitsPerSecond = 12200;
    subject.lowestBitsPerSecond = 16000;
    return subject;
}

// An encoder as the search sees it: the bytes a whole file takes at a rate.
using Encoder = std::function<qint64(double rate)>;

struct SearchOutcome {
    bool fits = false;
    qint64 bytes = 0;  // of the output left by the last try
    int tries = 0;
};

// Runs the search the way the tool does, with at most `mostTries`.
SearchOutcome search(const FitSubject &subject, qint64 limit, const Encoder &encoder,
                     int mostTries = 5)
{
    RateSearch rates(subject, limit);
    std::optional<double> rate = rates.first();
    SearchOutcome outcome;
    while (rate && outcome.tries < mostTries) {
        ++outcome.tries;
        outcome.bytes = encoder(*rate);
        rates.record(*rate, outcome.bytes);
        if (rates.lastFitsWell())
            break;
        rate = rates.next(mostTries - outcome.tries);
    }
    outcome.fits = outcome.tries > 0 && outcome.bytes <= limit;
    return outcome;
}

}  // namespace

class SizeFitTest : public QObject {
    Q_OBJECT
private slots:
    // Encoders that hit their rate, miss it by a share, or answer in steps:
    // the output ends at most the limit and at least 90 % of it.
    void searchLandsBelowTheLimit_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<double>("overshoot");  // output bytes per asked byte
        QTest::addColumn<double>("step");       // the encoder's rates come in these steps
        QTest::newRow("true, MMS") << 20.0 << qint64(300'000) << 1.0 << 0.0;
        QTest::newRow("20 % over, MMS") << 20.0 << qint64(300'000) << 1.2 << 0.0;
        QTest::newRow("half again over, mail") << 60.0 << qint64(25'000'000) << 1.5 << 0.0;
        QTest::newRow("under, messenger") << 90.0 << qint64(16'000'000) << 0.9 << 0.0;
        QTest::newRow("in steps of 16k") << 40.0 << qint64(2'000'000) << 1.1 << 16000.0;
    }
    void searchLandsBelowTheLimit()
    {
        QFETCH(double, seconds);
        QFETCH(qint64, limit);
        QFETCH(double, overshoot);
        QFETCH(double, step);
        const FitSubject subject = phoneClip(seconds);
        const Encoder encoder = [&](double rate) {
            const double given = step > 0 ? std::ceil(rate / step) * step : rate;
            return qint64(given * overshoot * seconds / 8 + 12200 * seconds / 8 +
                          ContainerBytes(seconds));
        };
        const SearchOutcome outcome = search(subject, limit, encoder);
        QVERIFY2(outcome.fits, qPrintable(QString::number(outcome.bytes)));
        QVERIFY2(outcome.bytes >= 0.9 * double(limit), qPrintable(QString::number(outcome.bytes)));
    }

    // An encoder that jumps past the limit above some rate and falls far
    // below it under that: the last try still leaves a file that fits.
    void lastTryKeepsAFittingOutput()
    {
        const qint64 limit = 300'000;
        const Encoder jumpy = [&](double rate) {
            return rate > 60000 ? qint64(limit * 1.3) : qint64(limit * 0.5);
        };
        const SearchOutcome outcome = search(phoneClip(20), limit, jumpy);
        QVERIFY(outcome.fits);
        QCOMPARE(outcome.bytes, qint64(limit * 0.5));
    }

    // A picture that does not move takes no more bytes for more rate: the
    // search stops instead of spending its tries.
    void stillPictureStopsTheRaise()
    {
        const Encoder still = [](double) { return qint64(120'000); };
        const SearchOutcome outcome = search(phoneClip(60), 2'000'000, still);
        QVERIFY(outcome.fits);
        QCOMPARE(outcome.tries, 2);
    }

    // An encoder that never gets below the limit: every try is over, and
    // the search ends at the lowest rate without a fitting output.
    void encoderThatCannotFitEndsOver()
    {
        const Encoder stubborn = [](double) { return qint64(500'000); };
        RateSearch rates(phoneClip(20), 300'000);
        std::optional<double> rate = rates.first();
        int tries = 0;
        while (rate && tries < 50) {
            ++tries;
            rates.record(*rate, stubborn(*rate));
            rate = rates.next(50 - tries);
        }
        QVERIFY(tries < 50);
        QVERIFY(!rates.lastFits());
        QVERIFY(!rates.bestFit());
        QCOMPARE(rates.smallestBytes(), qint64(500'000));
    }

    // The sound alone of 20 minutes of a phone clip is larger than an MMS:
    // there is no first rate, and the smallest possible size is given.
    void impossibleLimitHasNoRate()
    {
        const FitSubject twentyMinutes = phoneClip(20 * 60);
        QVERIFY(!RateSearch(twentyMinutes, 300'000).first());
        const qint64 smallest = SmallestPossibleBytes(twentyMinutes);
        // Sound and the lowest picture, 28.2 kbit/s for 1200 s.
        QVERIFY2(smallest >= 4'230'000 && smallest <= 4'700'000,
                 qPrintable(QString::number(smallest)));
        const QString text = LimitUnreachableText(300'000, smallest);
        QVERIFY2(text.startsWith(QLatin1String("Error: Unable")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("300 kB")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("%1 MB").arg(double(smallest) / 1e6)),
                 qPrintable(text));
        // The same clip cut to 10 s fits.
        QVERIFY(RateSearch(phoneClip(10), 300'000).first());
    }

    // Sound alone is fitted by its own rate, never above the profile's.
    void soundAloneKeepsItsRateWhenThatFits()
    {
        FitSubject sound;
        sound.fitsPicture = false;
        sound.seconds = 60;
        sound.lowestBitsPerSecond = 16000;
        sound.highestBitsPerSecond = 128000;
        QCOMPARE(RateSearch(sound, 25'000'000).first(), std::optional<double>(128000));
        const std::optional<double> squeezed = RateSearch(sound, 300'000).first();
        QVERIFY(squeezed && *squeezed < 40000 && *squeezed >= 16000);
    }

    // Two runs of one 10 s conversion, the first shown as its first
    // third: their lines make one time that never goes back, even where a
    // run's last block names a time short of the one before or past the
    // length.
    void passesMakeOneProgress()
    {
        const qint64 length = 10'000'000;
        ProgressFeed first;
        first.reportWithin(0, 1.0 / 3, length);
        QStringList lines = first.feed(
            "out_time_us=6000000\nprogress=continue\nout_time_us=10400000\nprogress=continue\n"
            "out_time_us=10300000\nprogress=end\n");
        ProgressFeed second;
        second.reportWithin(length / 3, 2.0 / 3, length);
        lines += second.feed(
            "out_time_us=-9000\nprogress=continue\nout_time_us=4500000\n"
            "progress=continue\nout_time_us=10000000\nprogress=end\n");
        QStringList times;
        for (const QString &line : lines)
            times << line.section(QLatin1Char(' '), 0, 0);
        QCOMPARE(times, QStringList({"time=2.00", "time=3.33", "time=3.33", "time=3.33",
                                     "time=6.33", "time=10.00"}));
        // The real time of the run stays what ffmpeg said, for the checks
        // of a short output.
        QCOMPARE(first.outputMicroseconds(), 10'300'000);
    }

    void ratesAreRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("bitsPerSecond");  // -1: refused
        QTest::newRow("AMR") << "12.2k" << 12200.0;
        QTest::newRow("AAC") << "128k" << 128000.0;
        QTest::newRow("bits") << "64000" << 64000.0;
        QTest::newRow("mega") << "1.5M" << 1500000.0;
        QTest::newRow("empty") << "" << -1.0;
        QTest::newRow("unit alone") << "k" << -1.0;
        QTest::newRow("words") << "high" << -1.0;
    }
    void ratesAreRead()
    {
        QFETCH(QString, text);
        QFETCH(double, bitsPerSecond);
        const std::optional<double> read = BitsPerSecondOf(text);
        QCOMPARE(read.has_value(), bitsPerSecond >= 0);
        if (read)
            QCOMPARE(*read, bitsPerSecond);
    }

    void sizesRoundUp_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("rounded");
        QTest::newRow("two digits already") << qint64(47) << qint64(47);
        QTest::newRow("up, never down") << qint64(4'210'001) << qint64(4'300'000);
        QTest::newRow("exact stays") << qint64(380'000) << qint64(380'000);
        QTest::newRow("just past") << qint64(380'001) << qint64(390'000);
    }
    void sizesRoundUp()
    {
        QFETCH(qint64, bytes);
        QFETCH(qint64, rounded);
        QCOMPARE(RoundedUpSize(bytes), rounded);
    }
};

QTEST_GUILESS_MAIN(SizeFitTest)
#include "tst_sizefit.moc"

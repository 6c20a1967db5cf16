/*
 * Checks how the text an encoder tool prints about a file is read into a verdict, a duration and a
 * picture size, and how file sizes and refusal messages are worded. Most tests are table-driven:
 * QTest runs the function ending in _data first, then calls its partner once per row. Hand-written
 * reports pin down single rules, while recorded ones show that the same reader copes with the
 * tool's whole output.
 */
#include <QFile>
#include <QtTest>

#include "probe/probereport.h"
#include "testpaths.h"

using namespace vidlark;

class ProbeReportTest : public QObject {
    Q_OBJECT
private slots:
    void read_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // clang-format off
        QTest::newRow("320x240")
            << "Input #0, flv, from 'a.flv':\n  Duration: 00:01:23.45, start: 0.000000\nResolution: 320 x 240\n"
            << true << "00:01:23" << 320 << 240;
        QTest::newRow("1920x1080")
            << "  Duration: 01:02:03.00, start: 0.0\nResolution: 1920x1080\n"
            << true << "01:02:03" << 1920 << 1080;
        // The spaces around the x may be missing, as in the row above, or doubled, as here.
        QTest::newRow("short fields")
            << "  Duration: 00:00:02.00\nResolution: 96  x  64\n" << true << "00:00:02" << 96 << 64;
        // A missing Resolution line is no fault: the file is accepted as sound only, with a size
        // of 0 by 0.
        QTest::newRow("no Resolution (sound only)")
            << "  Duration: 00:00:10.00, bitrate: 64 kb/s\n" << true << "00:00:10" << 0 << 0;
        // Nothing to read means nothing to object to, so an empty report passes, with dashes in
        // place of the duration. Text without a Duration line, in the next row, is refused.
        QTest::newRow("empty report is taken unchecked") << "" << true << "--:--:--" << 0 << 0;
        QTest::newRow("no Duration") << "Input #0\nResolution: 320 x 240\n" << false << "--:--:--" << 0 << 0;
        // The check looks at whole seconds: 0.04 s is cut to 00:00:00 and refused. The size stays
        // 0 by 0 although the Resolution line is good, as in every refused row of this table.
        QTest::newRow("zero duration") << "Duration: 00:00:00.04\nResolution: 320 x 240\n" << false << "00:00:00" << 0 << 0;
        // From here to "Unsupported", one telltale word refuses a report whose duration is good.
        // The duration is still read and handed back with the refusal.
        QTest::newRow("Unknown") << "Duration: 00:00:05.00\nUnknown format\n" << false << "00:00:05" << 0 << 0;
        QTest::newRow("no such file") << "Duration: 00:00:05.00\nx: no such file\n" << false << "00:00:05" << 0 << 0;
        QTest::newRow("Incorrect") << "Duration: 00:00:05.00\nIncorrect codec\n" << false << "00:00:05" << 0 << 0;
        QTest::newRow("no file") << "Duration: 00:00:05.00\nthere is no file\n" << false << "00:00:05" << 0 << 0;
        QTest::newRow("Unable") << "Duration: 00:00:05.00\nUnable to find\n" << false << "00:00:05" << 0 << 0;
        QTest::newRow("Unsupported") << "Duration: 00:00:05.00\nUnsupported codec\n" << false << "00:00:05" << 0 << 0;
        QTest::newRow("words are case-sensitive")
            << "Duration: 00:00:05.00\nunknown unable unsupported\nResolution: 320 x 240" << true << "00:00:05" << 320 << 240;
        // Unlike a missing Resolution line, one that is there but cannot be read refuses the file.
        QTest::newRow("width not a number")
            << "Duration: 00:00:05.00\nResolution: abcd x 240\n" << false << "00:00:05" << 0 << 0;
        // Four digits fit, as 1920 does above; the five of 12345 do not, and the file is refused
        // rather than given a cut-off width.
        QTest::newRow("size too wide for its field")
            << "Duration: 00:00:05.00\nResolution: 12345 x 240\n" << false << "00:00:05" << 0 << 0;
        // clang-format on
    }
    void read()
    {
        QFETCH(QString, report);
        QFETCH(bool, accepted);
        QFETCH(QString, duration);
        QFETCH(int, width);
        QFETCH(int, height);
        const ProbeReport r = ReadProbeReport(report);
        QCOMPARE(r.accepted, accepted);
        // A rejection text is there exactly when the file is refused, so either field can be
        // tested for the verdict.
        QCOMPARE(r.rejection.isEmpty(), accepted);
        QCOMPARE(r.durationText, duration);
        QCOMPARE(r.width, width);
        QCOMPARE(r.height, height);
    }

    // Reports recorded from the encoder tool.
    void recorded_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("flv 320x240") << "probe-a.txt" << true << "00:00:05" << 320 << 240;
        QTest::newRow("mp4 1920x1080") << "probe-big.txt" << true << "00:00:01" << 1920 << 1080;
        QTest::newRow("flv 96x64") << "probe-small.txt" << true << "00:00:01" << 96 << 64;
        QTest::newRow("sound only") << "probe-snd.txt" << true << "00:00:03" << 0 << 0;
        QTest::newRow("not a media file") << "probe-textfile.txt" << false << "--:--:--" << 0 << 0;
        QTest::newRow("missing file") << "probe-missing.txt" << false << "--:--:--" << 0 << 0;
    }
    void recorded()
    {
        QFETCH(QString, file);
        QFETCH(bool, accepted);
        QFETCH(QString, duration);
        QFETCH(int, width);
        QFETCH(int, height);
        QFile f(testsupport::fixturesDir() + QStringLiteral("/transcripts/") + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const ProbeReport r = ReadProbeReport(QString::fromUtf8(f.readAll()));
        QCOMPARE(r.accepted, accepted);
        QCOMPARE(r.durationText, duration);
        QCOMPARE(r.width, width);
        QCOMPARE(r.height, height);
    }

    // The whole seconds are what the list shows; the hundredths tell where
    // the real end lies inside the last second.
    void secondsToTheHundredth_data()
    {
        QTest::addColumn<QString>("report");
        // The column holds a plain double, so a negative number stands for an empty optional.
        QTest::addColumn<double>("seconds");  // -1: none
        QTest::newRow("hundredths") << "Duration: 00:00:05.90\nResolution:  320x240 \n" << 5.9;
        // 1 x 3600 + 2 x 60 + 3.04 = 3723.04.
        QTest::newRow("hours") << "Duration: 01:02:03.04, start: 0\n" << 3723.04;
        // Without hundredths the exact time counts as unknown: no value is given, not 5.0.
        QTest::newRow("whole seconds only") << "Duration: 00:00:05\n" << -1.0;
        QTest::newRow("no duration") << "Resolution:  320x240 \n" << -1.0;
    }
    void secondsToTheHundredth()
    {
        QFETCH(QString, report);
        QFETCH(double, seconds);
        const ProbeReport r = ReadProbeReport(report);
        QCOMPARE(r.seconds.has_value(), seconds >= 0);
        // The hundredths have no exact binary form, so the sum is compared within a tolerance. The
        // check above has already failed the row if a value is missing where one is due.
        if (r.seconds)
            QVERIFY(qAbs(*r.seconds - seconds) < 1e-9);
    }

    void rejectionNamesTheToolsLine()
    {
        // This report has no Duration line either, yet the reason quotes the line with the
        // telltale word, whole and without its neighbours.
        const ProbeReport r = ReadProbeReport(
            QStringLiteral("Streams: none\nError: Unsupported source: damaged.\nmore\n"));
        QVERIFY(!r.accepted);
        QCOMPARE(r.rejection,
                 QStringLiteral("the report says \"Error: Unsupported source: damaged.\""));
    }

    void fileSizeText_data()
    {
        // Sizes are counted in units of 1048576 bytes although the text says MB. The 64-bit type
        // matters for the last row, where 5120 x 1048576 = 5368709120 is past 32 bits.
        const qint64 mib = 1048576;
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // A negative size stands for a missing file and reads like an empty one: a zero count
        // leaves out its digit, so just the space and the unit remain.
        QTest::newRow("missing") << qint64(-1) << " MB";
        QTest::newRow("empty") << qint64(0) << " MB";
        QTest::newRow("0.4 MiB") << qint64(mib * 4 / 10) << " MB";
        // Halves go to the even neighbour: 0.5 becomes 0, and below 1.5 becomes 2 and 2.5 becomes
        // 2 as well.
        QTest::newRow("half MiB goes to even 0") << qint64(mib / 2) << " MB";
        QTest::newRow("0.7 MiB") << qint64(mib * 7 / 10) << "1 MB";
        QTest::newRow("1.5 MiB goes to 2") << qint64(mib * 3 / 2) << "2 MB";
        QTest::newRow("2.5 MiB goes to 2") << qint64(mib * 5 / 2) << "2 MB";
        QTest::newRow("1.5 GiB") << qint64(mib * 1536) << "1,536 MB";
        QTest::newRow("past 32 bits") << qint64(mib * 5120) << "5,120 MB";
    }
    void fileSizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        // The locale is passed in, so the thousands separator does not depend on the machine
        // running the test.
        QCOMPARE(FileSizeText(bytes, QLocale(QLocale::English, QLocale::UnitedStates)), text);
    }

    void fileSizeFollowsLocale()
    {
        QCOMPARE(FileSizeText(qint64(1536) * 1048576, QLocale(QLocale::German, QLocale::Germany)),
                 QStringLiteral("1.536 MB"));
    }

    void messages()
    {
        // The two messages differ in more than the path: this one puts it in quotes and ends with
        // a space, the other does neither. Both have two spaces after the path, and the comparison
        // is exact.
        QCOMPARE(
            ProbeRejectedMessage(QStringLiteral("/v/a.flv")),
            QStringLiteral("Video or audio file: \"/v/a.flv\"  is not valid and fails to load. "));
        QCOMPARE(ProbeStartFailedMessage(QStringLiteral("a.flv")),
                 QStringLiteral("Video or audio file: a.flv  is not valid and fails to load."));
    }
};

QTEST_GUILESS_MAIN(ProbeReportTest)
#include "tst_probereport.moc"

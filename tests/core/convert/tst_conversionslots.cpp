// How many conversions run at once when the program chooses: by the CPUs
// this process may use and how busy one conversion keeps a CPU.

#include <sched.h>

#include <QtTest>

#include "convert/conversionslots.h"

using namespace vidlark;

class ConversionSlotsTest : public QObject {
    Q_OBJECT
private slots:
    void conversionsFillTheCpus_data()
    {
        QTest::addColumn<int>("cpus");
        QTest::addColumn<QString>("videoCodec");
        QTest::addColumn<int>("conversions");
        // Light encoders: two per CPU.
        QTest::newRow("3GP, 1 CPU") << 1 << "h263" << 2;
        QTest::newRow("3GP, 2 CPUs") << 2 << "h263" << 4;
        QTest::newRow("3G2, 8 CPUs") << 8 << "mpeg4" << 16;
        QTest::newRow("3GP, 15 CPUs") << 15 << "h263" << 30;
        QTest::newRow("a profile without a video encoder") << 3 << "" << 6;
        // H.264 and later: one per CPU, whatever ffmpeg calls the encoder.
        QTest::newRow("MP4, 2 CPUs") << 2 << "libx264" << 2;
        QTest::newRow("MP4, 8 CPUs") << 8 << "libx264" << 8;
        QTest::newRow("hardware H.264") << 4 << "h264_vaapi" << 4;
        QTest::newRow("H.265") << 4 << "libx265" << 4;
        QTest::newRow("HEVC by name") << 4 << "hevc_nvenc" << 4;
        QTest::newRow("VP8") << 4 << "libvpx" << 4;
        QTest::newRow("VP9") << 4 << "libvpx-vp9" << 4;
        QTest::newRow("AV1") << 4 << "libsvtav1" << 4;
        QTest::newRow("letter case") << 4 << "LibX264" << 4;
        QTest::newRow("copied picture, maybe encoded to H.264") << 4 << "copy" << 4;
        // A machine that says nothing still converts.
        QTest::newRow("no CPU said") << 0 << "libx264" << 1;
    }

    void conversionsFillTheCpus()
    {
        QFETCH(int, cpus);
        QFETCH(QString, videoCodec);
        QFETCH(int, conversions);
        QCOMPARE(AutoConversionCount(cpus, CpusPerConversion(videoCodec)), conversions);
    }

    // An encoder that keeps several CPUs busy by itself gets fewer slots,
    // never none.
    void severalCpusPerConversion()
    {
        QCOMPARE(AutoConversionCount(8, 3.0), 2);
        QCOMPARE(AutoConversionCount(2, 3.0), 1);
        QCOMPARE(AutoConversionCount(6), 6);
        QCOMPARE(AutoConversionCount(6, 0.0), 6);
    }

    // The CPUs of the process's affinity mask, as `taskset` narrows it.
    void usableCpusFollowTheAffinityMask()
    {
        cpu_set_t all;
        QCOMPARE(sched_getaffinity(0, sizeof all, &all), 0);
        QCOMPARE(UsableCpuCount(), CPU_COUNT(&all));
        int first = 0;
        while (!CPU_ISSET(first, &all))
            ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        QCOMPARE(sched_setaffinity(0, sizeof one, &one), 0);
        const int narrowed = UsableCpuCount();
        QCOMPARE(sched_setaffinity(0, sizeof all, &all), 0);
        QCOMPARE(narrowed, 1);
    }
};

QTEST_GUILESS_MAIN(ConversionSlotsTest)
#include "tst_conversionslots.moc"

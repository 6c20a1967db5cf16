// The time line the encoder tool reads from a Flash video's tags: files
// made by ffmpeg and rewritten by the test as other programs write them,
// judged against ffmpeg's decoding of the same file.

#include <QtTest>

#include "dizAredera/flvtimeline.h"
#include "flvrewriter.h"
#include "testmedia.h"

using namespace testsupport;
using dizaredera::FlvKeyFrameAtOrBefore;
using dizaredera::FlvTimeline;
using dizaredera::IntendedSeconds;
using dizaredera::ReadFlvTimeline;

class FlvTimelineTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::optional<FlvFile> m_made;  // 4 s, Sorenson Spark and MP3
    std::optional<FlvFile> m_h264;  // 3 s, H.264 with reordered pictures and AAC

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        ClipSpec four;
        four.seconds = 4;
        QVERIFY(makeClip(path("made.flv"), four));
        m_made = readFlv(path("made.flv"));
        ClipSpec h264 = four;
        h264.seconds = 3;
        h264.videoCodec = QStringLiteral("libx264");
        h264.audioCodec = QStringLiteral("aac");
        QVERIFY(makeClip(path("h264.flv"), h264));
        m_h264 = readFlv(path("h264.flv"));
        QVERIFY(m_made && m_h264);
    }

    void timelineOfRewrittenFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("header");
        QTest::newRow("as made") << "asmade.flv" << true << true;
        QTest::newRow("H.264 and AAC") << "h264.flv" << true << true;
        QTest::newRow("clock starts at 37 s") << "late.flv" << true << true;
        QTest::newRow("clock jumps forward") << "jump.flv" << true << true;
        QTest::newRow("no header duration") << "noheader.flv" << true << false;
        QTest::newRow("cut in the middle") << "cuthalf.flv" << false << true;
        QTest::newRow("cut in the last tag") << "cutlast.flv" << false << true;
        QTest::newRow("H.264 cut") << "h264cut.flv" << false << true;
    }
    void timelineOfRewrittenFiles()
    {
        QFETCH(QString, name);
        QFETCH(bool, complete);
        QFETCH(bool, header);
        FlvFile flv = name.startsWith(QLatin1String("h264")) ? *m_h264 : *m_made;
        std::optional<double> cutAt;
        if (name == QLatin1String("late.flv"))
            flv.shiftClock(37000);
        if (name == QLatin1String("jump.flv"))
            flv.insertGap(2000, 3000);
        if (name == QLatin1String("noheader.flv"))
            QVERIFY(flv.removeHeaderDuration());
        if (name == QLatin1String("cuthalf.flv") || name == QLatin1String("h264cut.flv"))
            cutAt = 0.5;
        if (name == QLatin1String("cutlast.flv"))
            cutAt = 1.0 - 0.5 / flv.tags.size();
        if (name != QLatin1String("h264.flv"))
            QVERIFY(flv.write(path(name), cutAt));

        const std::optional<FlvTimeline> timeline = ReadFlvTimeline(path(name));
        QVERIFY(timeline);
        QCOMPARE(timeline->complete, complete);
        QCOMPARE(timeline->headerSeconds.has_value(), header);
        if (header)
            QVERIFY(qAbs(*timeline->headerSeconds - *flv.headerDuration()) < 1e-9);
        const double played = decodedSeconds(path(name));
        QVERIFY(timeline->playingSeconds);
        QVERIFY2(qAbs(*timeline->playingSeconds - played) < 0.03,
                 qPrintable(QStringLiteral("%1 s read, %2 s played")
                                .arg(*timeline->playingSeconds)
                                .arg(played)));
        // A cut file was meant to play as long as its header says.
        QCOMPARE(*IntendedSeconds(*timeline),
                 complete || !header ? *timeline->playingSeconds : *timeline->headerSeconds);
    }

    void otherFilesHaveNoTimeline()
    {
        ClipSpec mp4;
        mp4.container = QStringLiteral("mp4");
        mp4.videoCodec = QStringLiteral("libx264");
        mp4.audioCodec = QStringLiteral("aac");
        QVERIFY(makeClip(path("clip.mp4"), mp4));
        QCOMPARE(ReadFlvTimeline(path("clip.mp4")).has_value(), false);
        QCOMPARE(ReadFlvTimeline(path("missing.flv")).has_value(), false);
        // A header and nothing of the media.
        QFile stub(path("stub.flv"));
        QVERIFY(stub.open(QIODevice::WriteOnly));
        stub.write(m_made->bytes().left(20));
        stub.close();
        QCOMPARE(ReadFlvTimeline(path("stub.flv")).has_value(), false);
    }

    // The key frame a copied picture can start at, counted from the file's
    // first tag. Sorenson Spark as ffmpeg writes it has one every 12
    // pictures (0.48 s at 25 per second), the first 25 ms after the first
    // sound; the H.264 clip only its first, after the codec set-up tag.
    void keyFrameAtOrBefore_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("keyFrame");  // -1: none
        QTest::newRow("before the first picture") << "made.flv" << 0.01 << -1.0;
        QTest::newRow("the first") << "made.flv" << 0.025 << 0.025;
        QTest::newRow("between two") << "made.flv" << 1.0 << 0.985;
        QTest::newRow("on one") << "made.flv" << 0.505 << 0.505;
        QTest::newRow("just before one") << "made.flv" << 0.5 << 0.025;
        QTest::newRow("past the end") << "made.flv" << 60.0 << 3.865;
        QTest::newRow("H.264") << "h264.flv" << 2.5 << 0.0;
    }
    void keyFrameAtOrBefore()
    {
        QFETCH(QString, file);
        QFETCH(double, seconds);
        QFETCH(double, keyFrame);
        const std::optional<double> found = FlvKeyFrameAtOrBefore(path(file), seconds);
        QCOMPARE(found.value_or(-1), keyFrame);
    }

    void otherFilesHaveNoKeyFrames()
    {
        ClipSpec mp4;
        mp4.container = QStringLiteral("mp4");
        mp4.videoCodec = QStringLiteral("libx264");
        mp4.audioCodec = QStringLiteral("aac");
        QVERIFY(makeClip(path("clip.mp4"), mp4));
        QVERIFY(!FlvKeyFrameAtOrBefore(path("clip.mp4"), 1.0));
        QVERIFY(!FlvKeyFrameAtOrBefore(path("missing.flv"), 1.0));
    }
};

QTEST_GUILESS_MAIN(FlvTimelineTest)
#include "tst_flvtimeline.moc"

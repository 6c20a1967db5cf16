// Streams kept as they are by the encoder tool, with real ffmpeg: a picture
// and sound that MP4 holds are copied packet for packet, anything that has
// to change is encoded; a trimmed copy starts at a key frame; sound-only
// outputs; constant quality.

#include <QtTest>

#include "dizarederafixture.h"
#include "testmedia.h"
#include "testpaths.h"

using namespace testsupport;
using namespace dizarederatest;

namespace {

// A source with a key frame every two seconds (and B-frames, for H.264).
bool makeSource(const QString &path, const QString &video, const QString &audio, double seconds = 6,
                const QStringList &videoOptions = {})
{
    QStringList args{
        "-hide_banner", "-loglevel",
        "error",        "-y",
        "-f",           "lavfi",
        "-i",           QStringLiteral("testsrc2=size=320x240:rate=25:duration=%1").arg(seconds)};
    if (!audio.isEmpty())
        args << "-f"
             << "lavfi"
             << "-i"
             << QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds);
    args << "-c:v" << video << "-g"
         << "50" << videoOptions;
    if (video == QLatin1String("libx264"))
        args << "-pix_fmt"
             << "yuv420p"
             << "-bf"
             << "2";
    if (!audio.isEmpty())
        args << "-c:a" << audio << "-ar"
             << "44100";
    args << "-f"
         << "flv" << path;
    int code = 0;
    const QString out = runProgram(QStringLiteral("ffmpeg"), args, &code);
    if (code != 0)
        qWarning().noquote() << out;
    return code == 0;
}

// The packets of a file's first stream of a kind, each as its size and
// checksum (the timestamps' units differ between containers).
QStringList packets(const QString &path, const QString &kind)
{
    const QString out =
        runProgram(QStringLiteral("ffmpeg"),
                   {"-hide_banner", "-nostdin", "-loglevel", "error", "-i", path, "-map",
                    "0:" + kind + ":0", "-c", "copy", "-f", "framemd5", "-"});
    QStringList list;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() == 6)
            list << fields.at(4).trimmed() + QLatin1Char(' ') + fields.at(5).trimmed();
    }
    return list;
}

// The times the packets of a file's first stream of a kind are shown, in
// the order of packets().
QList<double> packetTimes(const QString &path, const QString &kind)
{
    const QString out = runProgram(QStringLiteral("ffprobe"),
                                   {"-v", "error", "-select_streams", kind + ":0", "-show_entries",
                                    "packet=pts_time", "-of", "csv=p=0", path});
    QList<double> times;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        times << line.trimmed().toDouble();
    return times;
}

double streamField(const QString &path, const QString &kind, const QString &field)
{
    return probeStreamField(path, kind, field).toDouble();
}

// The options the program writes for a row of the copying MP4 profile.
QStringList copyOptions(const QStringList &extra = {}, const QString &volume = "100")
{
    return QStringList{"-ss",     "00:00:00", "-vcodec", "copy",  "-crf",     "23",
                       "-acodec", "copy",     "-ar",     "44100", "-ac",      "2",
                       "-ab",     "128k",     "-qscale", "6",     "-threads", "3"} +
           extra + QStringList{"-vol", volume};
}

}  // namespace

class StreamCopyTest : public QObject, public DizArederaFixture {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(makeSource(path("h264 aac.flv"), "libx264", "aac"));
        QVERIFY(makeSource(path("sorenson mp3.flv"), "flv1", "libmp3lame"));
        QVERIFY(makeSource(path("sorenson nellymoser.flv"), "flv1", "nellymoser"));
        QVERIFY(makeSource(path("silent.flv"), "flv1", QString(), 3));
        // A Flash video of its time: Sorenson at 500 kbit/s.
        QVERIFY(makeSource(path("sorenson 500k.flv"), "flv1", QString(), 6, {"-b:v", "500k"}));
    }

    // What MP4 holds is copied, what it cannot hold or what must change is
    // encoded, each stream on its own.
    void eachStreamIsCopiedOrEncoded_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<bool>("videoCopied");
        QTest::addColumn<bool>("audioCopied");
        // clang-format off
        QTest::newRow("H.264 and AAC") << "h264 aac.flv" << copyOptions() << "h264" << "aac" << true << true;
        QTest::newRow("the source's own size") << "h264 aac.flv" << copyOptions({"-s", "320*240"}) << "h264" << "aac" << true << true;
        QTest::newRow("louder") << "h264 aac.flv" << copyOptions({}, "150") << "h264" << "aac" << true << false;
        QTest::newRow("cropped") << "h264 aac.flv" << copyOptions({"-croptop", "8"}) << "h264" << "aac" << false << true;
        QTest::newRow("other size") << "h264 aac.flv" << copyOptions({"-s", "160*120"}) << "h264" << "aac" << false << true;
        QTest::newRow("other frame rate") << "h264 aac.flv" << copyOptions({"-r", "15"}) << "h264" << "aac" << false << true;
        QTest::newRow("Sorenson and MP3") << "sorenson mp3.flv" << copyOptions() << "h264" << "mp3" << false << true;
        QTest::newRow("Nellymoser") << "sorenson nellymoser.flv" << copyOptions() << "h264" << "aac" << false << false;
        // clang-format on
    }
    void eachStreamIsCopiedOrEncoded()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, options);
        QFETCH(QString, video);
        QFETCH(QString, audio);
        QFETCH(bool, videoCopied);
        QFETCH(bool, audioCopied);
        const QString output = path("out.mp4");
        QFile::remove(output);
        const ToolResult result = convert(path(source), options, output);
        verifySuccessText(result);

        QCOMPARE(probeStreamKinds(output), (QStringList{"video", "audio"}));
        QCOMPARE(probeStreamField(output, "v", "codec_name"), video);
        QCOMPARE(probeStreamField(output, "a", "codec_name"), audio);
        QCOMPARE(packets(output, "v") == packets(path(source), "v"), videoCopied);
        QCOMPARE(packets(output, "a") == packets(path(source), "a"), audioCopied);
        QVERIFY(qAbs(probeDuration(output) - probeDuration(path(source))) < 0.1);
        // Index first, time from zero, picture and sound together.
        const QStringList boxes = topLevelBoxes(output);
        QVERIFY2(boxes.indexOf("moov") >= 0 && boxes.indexOf("moov") < boxes.indexOf("mdat"),
                 qPrintable(boxes.join(' ')));
        const double videoStart = streamField(output, "v", "start_time");
        const double audioStart = streamField(output, "a", "start_time");
        QVERIFY2(videoStart >= 0 && videoStart < 0.1, qPrintable(QString::number(videoStart)));
        QVERIFY2(audioStart >= 0 && audioStart < 0.1, qPrintable(QString::number(audioStart)));
        const double videoEnd = videoStart + streamField(output, "v", "duration");
        const double audioEnd = audioStart + streamField(output, "a", "duration");
        QVERIFY2(qAbs(videoEnd - audioEnd) < 0.04,
                 qPrintable(QStringLiteral("%1 against %2").arg(videoEnd).arg(audioEnd)));
        QVERIFY(decodeProblems(output).isEmpty());
    }

    // A copied picture starts at the key frame at or before the start and
    // ends where the selection does; the text tells how much earlier.
    void trimmedCopyStartsAtTheKeyFrameBefore_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<double>("earlier");
        QTest::addColumn<int>("keyFramePacket");
        QTest::newRow("between key frames") << "00:00:03" << 1.0 << 50;
        QTest::newRow("at a key frame") << "00:00:02" << 0.0 << 50;
        QTest::newRow("to the end") << "00:00:05" << 1.0 << 100;
    }
    void trimmedCopyStartsAtTheKeyFrameBefore()
    {
        QFETCH(QString, start);
        QFETCH(double, earlier);
        QFETCH(int, keyFramePacket);
        const QString source = path("h264 aac.flv");
        const QString output = path("trimmed.mp4");
        QFile::remove(output);
        QStringList options = copyOptions();
        options.replace(1, start);
        options.insert(2, "-t");
        options.insert(3, "00:00:01");
        const ToolResult result = convert(source, options, output);
        QVERIFY2(result.exitCode == 0, qPrintable(result.text));
        QVERIFY(result.text.contains("global"));
        const QString note = QStringLiteral("starts at the key frame %1 s before the chosen start")
                                 .arg(earlier, 0, 'f', 3);
        QCOMPARE(result.text.contains(note), earlier > 0);
        // Progress counts the selection, not the lead before it: the
        // program's percentage never runs past the end.
        static const QRegularExpression progress(QStringLiteral("time=([0-9.]+) bitrate"));
        double lastProgress = -1;
        for (auto it = progress.globalMatch(result.text); it.hasNext();)
            lastProgress = it.next().captured(1).toDouble();
        QVERIFY2(lastProgress >= 0.9 && lastProgress < 1.1, qPrintable(result.text));

        // The sound ends where the selection does; the picture, cut where
        // its packets are in decoding order, may run a few frames longer.
        const double audioLength = streamField(output, "a", "duration");
        QVERIFY2(qAbs(audioLength - (1 + earlier)) < 0.1, qPrintable(QString::number(audioLength)));
        QVERIFY(streamField(output, "v", "duration") < 1 + earlier + 0.25);
        // The packets are the source's own from its key frame on.
        const QStringList copied = packets(output, "v");
        const QStringList whole = packets(source, "v");
        QVERIFY(!copied.isEmpty());
        QCOMPARE(copied, whole.mid(keyFramePacket, copied.size()));
        const QStringList copiedSound = packets(output, "a");
        const QStringList wholeSound = packets(source, "a");
        const qsizetype firstSound = wholeSound.indexOf(copiedSound.value(0));
        QVERIFY(firstSound >= 0);
        QCOMPARE(copiedSound, wholeSound.mid(firstSound, copiedSound.size()));
        // Both moved back by about the key frame's time: picture and sound
        // stay in step (within a frame), and the output's time begins at
        // zero.
        const double pictureShift =
            packetTimes(source, "v").value(keyFramePacket) - packetTimes(output, "v").value(0);
        const double soundShift =
            packetTimes(source, "a").value(firstSound) - packetTimes(output, "a").value(0);
        QVERIFY2(qAbs(pictureShift - soundShift) < 0.04,
                 qPrintable(QStringLiteral("%1 against %2").arg(pictureShift).arg(soundShift)));
        const double keyFrame = QTime(0, 0).secsTo(QTime::fromString(start)) - earlier;
        QVERIFY2(qAbs(soundShift - keyFrame) < 0.06, qPrintable(QString::number(soundShift)));
        QVERIFY(streamField(output, "v", "start_time") < 0.1);
        QVERIFY(streamField(output, "a", "start_time") < 0.1);
    }

    void soundOnlyOutputs_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("audioCodec");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<bool>("copied");
        // clang-format off
        QTest::newRow("MP3 from MP3") << "sorenson mp3.flv" << "out.mp3" << "libmp3lame" << "100" << "mp3" << false;
        QTest::newRow("MP3 from AAC") << "h264 aac.flv" << "out.mp3" << "libmp3lame" << "100" << "mp3" << false;
        QTest::newRow("M4A from AAC") << "h264 aac.flv" << "out.m4a" << "copy" << "100" << "aac" << true;
        QTest::newRow("M4A from AAC, louder") << "h264 aac.flv" << "out.m4a" << "copy" << "200" << "aac" << false;
        QTest::newRow("M4A from MP3") << "sorenson mp3.flv" << "out.m4a" << "copy" << "100" << "aac" << false;
        // clang-format on
    }
    void soundOnlyOutputs()
    {
        QFETCH(QString, source);
        QFETCH(QString, output);
        QFETCH(QString, audioCodec);
        QFETCH(QString, volume);
        QFETCH(QString, codec);
        QFETCH(bool, copied);
        QFile::remove(path(output));
        const ToolResult result =
            convert(path(source),
                    {"-ss",      "00:00:00", "-vcodec", "",        "-acodec", audioCodec, "-ar",
                     "44100",    "-ac",      "2",       "-ab",     "128k",    "-qscale",  "6",
                     "-threads", "3",        "-s",      "320*240", "-vol",    volume},
                    path(output));
        verifySuccessText(result);
        QCOMPARE(probeStreamKinds(path(output)), QStringList{"audio"});
        QCOMPARE(probeStreamField(path(output), "a", "codec_name"), codec);
        QCOMPARE(packets(path(output), "a") == packets(path(source), "a"), copied);
        QVERIFY(qAbs(probeDuration(path(output)) - probeDuration(path(source))) < 0.1);
    }

    void soundOnlyOutputOfASilentSourceIsRefused()
    {
        for (const QString &output : {QStringLiteral("silent.mp3"), QStringLiteral("silent.m4a")}) {
            const ToolResult result =
                convert(path("silent.flv"),
                        {"-vcodec", "", "-acodec", "libmp3lame", "-ab", "128k", "-vol", "100"},
                        path(output));
            verifyFailureText(result);
            QVERIFY2(result.text.contains("the source has no sound"), qPrintable(result.text));
            QVERIFY(!QFileInfo::exists(path(output)));
            QVERIFY(temporaryOutputs().isEmpty());
        }
    }

    // A small picture at a constant quality takes fewer bits than its
    // Flash video did, where a fixed bit rate made it grow.
    void constantQualityKeepsASmallSourceSmall()
    {
        const QString source = path("sorenson 500k.flv");
        const auto sizeAt = [&](const QStringList &rate) {
            const QString output = path("quality.mp4");
            QFile::remove(output);
            const ToolResult result = convert(
                source, QStringList{"-vcodec", "libx264"} + rate + QStringList{"-vol", "100"},
                output);
            verifySuccessText(result);
            return QFileInfo(output).size();
        };
        const qint64 constantQuality = sizeAt({"-crf", "23"});
        const qint64 fixedRate = sizeAt({"-b", "1000k"});
        const qint64 flash = QFileInfo(source).size();
        QVERIFY2(constantQuality < flash && fixedRate > flash,
                 qPrintable(QStringLiteral("%1 and %2 bytes from %3")
                                .arg(constantQuality)
                                .arg(fixedRate)
                                .arg(flash)));
    }
};

QTEST_GUILESS_MAIN(StreamCopyTest)
#include "tst_dizaredera_streamcopy.moc"

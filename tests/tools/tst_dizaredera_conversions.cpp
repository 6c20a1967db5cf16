// Conversions by the encoder tool with real ffmpeg, checked with ffprobe
// rather than by reading the tool's text back: the profiles' options,
// container brands, the MP4 index, pads, volume, the ways a conversion
// fails, a source cut short and an output name taken meanwhile.

#include <QtEndian>
#include <QtTest>

#include "dizarederafixture.h"
#include "testmedia.h"
#include "testpaths.h"

using namespace testsupport;
using namespace dizarederatest;

namespace {

// The options the program writes for a row of the MP4 starter profile.
QStringList mp4Options(const QString &sourceSize)
{
    // The times select the first 2 seconds, which is the length the starter row of conversions()
    // expects. The size goes to -s as given, here written with an "x", while the 3GP and 3G2
    // option lists write it with a "*".
    return {"-ss",  "00:00:00", "-t",  "00:00:02", "-vcodec",  "libx264", "-b",
            "1000k", "-acodec", "aac", "-ar",      "44100",    "-ac",     "2",
            "-ab",  "128k",     "-qscale", "6",    "-threads", "3",       "-s",
            sourceSize, "-vol", "100"};
}

// Types of an ISO media file's top-level boxes, in file order.
QStringList TopLevelBoxes(const QString &path)
{
    // Walks from box to box by the sizes in their headers without reading the contents. A file
    // that cannot be opened gives an empty list, which the callers' contains() checks turn into a
    // failure.
    QFile file(path);
    QStringList types;
    if (!file.open(QIODevice::ReadOnly))
        return types;
    qint64 at = 0;
    while (at + 8 <= file.size()) {
        file.seek(at);
        // A header has a 4 byte size and a 4 byte type, with 8 more bytes of size in the long
        // form, so 16 bytes cover both. Near the end of the file fewer may come back, and 8 are
        // enough for the short form.
        const QByteArray header = file.read(16);
        if (header.size() < 8)
            break;
        // The size counts the header itself: a first box of size 32 puts the next one at offset
        // 32. The value 1 says that a 64 bit size follows the type, and 0 that the box reaches to
        // the end of the file.
        quint64 size = qFromBigEndian<quint32>(header.constData());
        if (size == 1 && header.size() == 16)
            size = qFromBigEndian<quint64>(header.constData() + 8);
        else if (size == 0)
            size = quint64(file.size() - at);
        types << QString::fromLatin1(header.mid(4, 4));
        // Less than a header cannot be a real box size and would hardly move the position forward.
        // The type is already in the list, so a broken box shows up as the last entry.
        if (size < 8)
            break;
        at += qint64(size);
    }
    return types;
}

// Mean volume in dB from ffmpeg's volumedetect filter.
double meanVolume(const QString &path)
{
    // The filter reports through ffmpeg's log at its normal level, so there must be no "-v error"
    // here. The null output throws the decoded sound away.
    const QString out = runProgram(
        QStringLiteral("ffmpeg"),
        {"-hide_banner", "-nostdin", "-i", path, "-af", "volumedetect", "-f", "null", "-"});
    static const QRegularExpression mean(QStringLiteral("mean_volume: (-?[0-9.]+) dB"));
    const auto match = mean.match(out);
    // 0.0 stands for no reading. volumeChangesTheLevel() demands a level below 0 at normal volume,
    // so a missing reading fails there.
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

// Mean brightness of each row of the first frame.
QList<double> rowBrightness(const QString &path, const QString &rawPath, QSize frame)
{
    // Raw gray video is one byte per pixel, rows from top to bottom with nothing between them, so
    // the file can be indexed directly.
    runProgram(QStringLiteral("ffmpeg"), {"-v", "error", "-nostdin", "-y", "-i", path, "-frames:v",
                                          "1", "-f", "rawvideo", "-pix_fmt", "gray", rawPath});
    QFile raw(rawPath);
    if (!raw.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pixels = raw.readAll();
    // A wrong size means that the frame was not decoded or has other dimensions than expected. For
    // 320x240 the file must hold 76,800 bytes. The caller sees the empty list by its size.
    if (pixels.size() != frame.width() * frame.height())
        return {};
    QList<double> rows;
    for (int y = 0; y < frame.height(); ++y) {
        double sum = 0;
        // Plain char is signed on common platforms, where a brightness above 127 would be added as
        // a negative number. Row y starts at y * width, so row 2 of a 320 pixel wide frame starts
        // at byte 640.
        for (int x = 0; x < frame.width(); ++x)
            sum += static_cast<unsigned char>(pixels.at(y * frame.width() + x));
        rows << sum / frame.width();
    }
    return rows;
}

}  // namespace

// QObject has to stay the first base class, as moc requires with multiple inheritance. The fixture
// brings the clips, the paths and the calls of the tool.
class DizArederaConversionsTest : public QObject, public DizArederaFixture {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The clips that the tests below name through path(). A data row that uses a further clip
        // needs it listed here.
        prepare({"flv1.flv", "h264.flv", "audio.flv", "video.flv", "odd.avi", "short.flv", "hd.flv",
                 "wide.flv"});
    }

    // The muxer follows the output's extension whatever its letter case,
    // and every MP4-family output has its index before the media.
    void indexFirstWhateverTheExtensionsCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("options");
        // These three take H.264 and AAC. The two phone containers below get option lists of their
        // own.
        for (const char *name : {"upper.MP4", "video.m4v", "movie.mov"})
            QTest::newRow(name) << QString::fromLatin1(name)
                                << QStringList{"-vcodec", "libx264", "-acodec", "aac", "-vol", "100"};
        QTest::newRow("upper.3GP") << "upper.3GP" << threeGpOptions();
        QTest::newRow("phone.3G2") << "phone.3G2" << mpeg4Options();
    }
    void indexFirstWhateverTheExtensionsCase()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, options);
        const QString output = path(name);
        // The output of an earlier run must not pass for the result of this one.
        QFile::remove(output);
        const ToolResult result =
            convert(path("flv1.flv"), QStringList{"-t", "00:00:01"} + options, output);
        verifySuccessText(result);
        const QStringList boxes = testsupport::topLevelBoxes(output);
        // Both boxes must be present before their order means anything: indexOf() gives -1 for a
        // missing one, and a missing "moov" would count as coming first.
        QVERIFY2(boxes.contains("moov") && boxes.contains("mdat"), qPrintable(boxes.join(' ')));
        QVERIFY2(boxes.indexOf("moov") < boxes.indexOf("mdat"), qPrintable(boxes.join(' ')));
    }

    // Only the probe's own line is a probe: a conversion of the program's
    // shape into a file named like the scratch file converts.
    void conversionToTheScratchNameConverts()
    {
        const QString output = path("inadd.wmv");
        QFile::remove(output);
        // The arguments are spelled out in full, so that the line has the shape of a conversion
        // while its output has the scratch file's name.
        const ToolResult result = runWithToken({"-y", "-i", path("flv1.flv"), "-ss", "00:00:00",
                                                "-t", "00:00:01", "-vcodec", "wmv2", "-vol",
                                                "100", output});
        verifySuccessText(result);
        QVERIFY(QFileInfo(output).size() > 0);
        QVERIFY(!probeStreamField(output, "v", "codec_name").isEmpty());
    }

    // A conversion to a usual container needs none of FFmpeg's libraries in
    // the tool (their load would cost more than the tool's start): it runs
    // from a folder that lacks the probe library. An unusual one asks them.
    void usualConversionsNeedNoProbeLibrary()
    {
        QTemporaryDir bare;
        // QFile::copy() carries the permissions over, so the copy can be executed.
        QVERIFY(QFile::copy(toolPath(), bare.filePath("dizAredera")));
        QVERIFY(QDir(bare.path()).mkpath("Config"));
        QVERIFY(QFile::copy(programDir() + "/Config/tools.ini", bare.filePath("Config/tools.ini")));
        const QString output = path("bare.3gp");
        QFile::remove(output);
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        // Started directly and not through convert(), because the copy in the bare folder has to
        // run. The source and the output stay in the fixture's folder.
        tool.start(bare.filePath("dizAredera"),
                   QStringList{token(), "-y", "-i", path("flv1.flv"), "-ss", "0", "-t",
                               "00:00:02"} +
                       threeGpOptions() + QStringList{output});
        QVERIFY(tool.waitForFinished(60000));
        // Read once into a variable, as readAll() empties the buffer and the text is needed for
        // the failure message.
        const QString text = QString::fromUtf8(tool.readAll());
        // The exit code means something only after a normal exit, so the status is tested first.
        QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
                 qPrintable(text));
        QCOMPARE(probeStreamField(output, "v", "codec_name"), QStringLiteral("h263"));

        const QString unusual = path("unusual.nut");
        QFile::remove(unusual);
        // The second half goes through the fixture again, with the tool in its full folder.
        verifySuccessText(convert(path("flv1.flv"), mpeg4Options(), unusual));
        QCOMPARE(probeStreamField(unusual, "v", "codec_name"), QStringLiteral("mpeg4"));
    }

    void conversions_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("output");
        // An invalid QSize() skips the size check. The codec names are compared even when empty,
        // so "" demands that the output has no such stream.
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QString>("videoCodec");
        QTest::addColumn<QString>("audioCodec");
        QTest::addColumn<double>("seconds");  // -1: not checked

        // 132 rows of picture with 6 above and 6 below make the expected 144.
        QTest::newRow("3GP as the built-in profile")
            << "flv1.flv"
            << QStringList{"-ss",     "00:00:00", "-t",  "00:00:02",   "-vcodec", "h263", "-b",
                           "120k",    "-r",       "15",  "-acodec",    "libfaac", "-ar",  "8000",
                           "-ac",     "1",        "-ab", "12.2k",      "-qscale", "6",    "-s",
                           "176*132", "-padtop",  "6",   "-padbottom", "6",       "-vol", "100"}
            << "profile.3gp" << QSize(176, 144) << "h263"
            << "aac" << 2.0;
        QTest::newRow("3G2 as the built-in profile")
            << "flv1.flv"
            << QStringList{"-ss",     "00:00:00", "-t",         "00:00:02", "-vcodec", "mpeg4",
                           "-b",      "120k",     "-r",         "15",       "-acodec", "libfaac",
                           "-ar",     "22050",    "-ac",        "1",        "-ab",     "32k",
                           "-qscale", "6",        "-threads",   "3",        "-s",      "176*132",
                           "-padtop", "6",        "-padbottom", "6",        "-vol",    "100"}
            << "profile.3g2" << QSize(176, 144) << "mpeg4"
            << "aac" << 2.0;
        // The expected frame includes the pads: 180 + 30 + 30 = 240 rows, with the width
        // unchanged.
        QTest::newRow("H.264 source letterboxed")
            << "h264.flv"
            << QStringList{"-vcodec", "mpeg4", "-acodec",    "libfaac", "-s",   "320*180",
                           "-padtop", "30",    "-padbottom", "30",      "-vol", "100"}
            << "letterbox.3g2" << QSize(320, 240) << "mpeg4"
            << "aac" << -1.0;
        // Here the width grows: 108 + 34 + 34 = 176.
        QTest::newRow("pillarbox")
            << "flv1.flv"
            << QStringList{"-vcodec",  "mpeg4", "-acodec",   "libfaac", "-s",   "108*144",
                           "-padleft", "34",    "-padright", "34",      "-vol", "100"}
            << "pillarbox.3g2" << QSize(176, 144) << "mpeg4"
            << "aac" << -1.0;
        // 118 + 14 + 14 would be 146 rows, which is no H.263 picture size. The output must come
        // out at the legal 176x144, two rows fewer than asked for.
        QTest::newRow("H.263 pads rounded to a legal frame")
            << "wide.flv"
            << QStringList{"-vcodec",    "h263", "-acodec", "libfaac", "-ar",     "8000",
                           "-ac",        "1",    "-s",      "176*118", "-padtop", "14",
                           "-padbottom", "14",   "-vol",    "100"}
            << "rounded.3gp" << QSize(176, 144) << "h263"
            << "aac" << -1.0;
        // Without -s the crop alone sets the size: 240 - 40 - 40 = 160 rows, at the full width of
        // 320.
        QTest::newRow("crop without scaling")
            << "flv1.flv" << QStringList{"-vcodec", "mpeg4",       "-acodec", "libfaac", "-croptop",
                                         "40",      "-cropbottom", "40",      "-vol",    "100"}
            << "crop.3g2" << QSize(320, 160) << "mpeg4"
            << "aac" << -1.0;
        // The crop applies to the source picture: 320x240 loses 80 columns and 40 rows and becomes
        // 240x200, which is then scaled to 160x100. Cropping after the scaling would leave 80x60.
        QTest::newRow("crop before scaling")
            << "flv1.flv"
            << QStringList{"-vcodec",     "mpeg4", "-acodec",   "libfaac", "-s",         "160*100",
                           "-croptop",    "20",    "-cropleft", "40",      "-cropright", "40",
                           "-cropbottom", "20",    "-vol",      "100"}
            << "cropscale.3g2" << QSize(160, 100) << "mpeg4"
            << "aac" << -1.0;
        QTest::newRow("start and length")
            << "flv1.flv" << QStringList{"-ss",   "00:00:01", "-t",      "00:00:01", "-vcodec",
                                         "mpeg4", "-acodec",  "libfaac", "-vol",     "100"}
            << "part.3g2" << QSize(320, 240) << "mpeg4"
            << "aac" << 1.0;
        // The clip lasts 2 seconds, so a start at 1.5 without a length leaves half a second.
        QTest::newRow("start only")
            << "flv1.flv"
            << QStringList{"-ss", "1.5", "-vcodec", "mpeg4", "-acodec", "libfaac", "-vol", "100"}
            << "tail.3g2" << QSize(320, 240) << "mpeg4"
            << "aac" << 0.5;
        // The same options give a picture from other clips. With no video in the source they must
        // neither fail nor add a video stream.
        QTest::newRow("audio-only source")
            << "audio.flv" << threeGpOptions() << "audio.3gp" << QSize() << ""
            << "aac" << 2.0;
        // The counterpart: these options give AAC from clips with sound, while here the output
        // must stay without an audio stream.
        QTest::newRow("video-only source") << "video.flv" << threeGpOptions(QStringLiteral("150"))
                                           << "video.3gp" << QSize(176, 144) << "h263"
                                           << "" << 2.0;
        QTest::newRow("odd source size")
            << "odd.avi" << threeGpOptions() << "odd.3gp" << QSize(176, 144) << "h263"
            << "aac" << -1.0;
        // An empty codec name leaves the choice to the output's container, which for FLV gives
        // flv1 and MP3 at the source's own size.
        QTest::newRow("empty codecs, FLV's own")
            << "flv1.flv" << QStringList{"-vcodec", "", "-acodec", "", "-vol", "100"}
            << "defaults.flv" << QSize(320, 240) << "flv1"
            << "mp3" << -1.0;
        // The source's 320x240 is no H.263 size. The expected 352x288 is the next legal one that
        // holds it.
        QTest::newRow("empty codecs, 3GP keeps a legal H.263 frame")
            << "flv1.flv" << QStringList{"-vcodec", "", "-acodec", "", "-vol", "100"}
            << "defaults.3gp" << QSize(352, 288) << "h263"
            << "aac" << -1.0;
        // The names given to the tool differ from those ffprobe reports: "xvid" makes an mpeg4
        // stream and "libmp3lame" an mp3 one.
        QTest::newRow("xvid with aspect")
            << "flv1.flv" << QStringList{"-vcodec", "xvid",    "-acodec", "libmp3lame", "-s",
                                         "320*240", "-aspect", "320:240", "-vol",       "100"}
            << "xvid.avi" << QSize(320, 240) << "mpeg4"
            << "mp3" << -1.0;
        QTest::newRow("MP4 as the starter profile")
            << "flv1.flv" << mp4Options(QStringLiteral("320x240")) << "starter.mp4"
            << QSize(320, 240) << "h264"
            << "aac" << 2.0;
        // The 4:2:0 picture that H.264 is written in here needs even sides, so 321x241 must come
        // out as 320x240 and not fail.
        QTest::newRow("MP4 from an odd source size")
            << "odd.avi" << mp4Options(QStringLiteral("321x241")) << "odd.mp4" << QSize(320, 240)
            << "h264"
            << "aac" << -1.0;
        // A length with a fraction of a second has to be understood. The duration is not checked
        // for so short a clip, just that both streams come out.
        QTest::newRow("0.4 second clip")
            << "short.flv"
            << QStringList{"-ss",     "00:00:00", "-t",   "00:00:00.4", "-vcodec", "h263",
                           "-acodec", "libfaac",  "-ar",  "8000",       "-ac",     "1",
                           "-s",      "176*144",  "-vol", "100"}
            << "short.3gp" << QSize(176, 144) << "h263"
            << "aac" << -1.0;
    }
    void conversions()
    {
        QFETCH(QString, clip);
        QFETCH(QStringList, options);
        QFETCH(QString, output);
        QFETCH(QSize, frame);
        QFETCH(QString, videoCodec);
        QFETCH(QString, audioCodec);
        QFETCH(double, seconds);
        QFile::remove(path(output));
        const ToolResult result = convert(path(clip), options, path(output));
        verifySuccessText(result);
        // A failed check inside verifySuccessText() returns from that helper alone. Stopping here
        // keeps one broken conversion from adding a failure for each later check.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(probeStreamField(path(output), "v", "codec_name"), videoCodec);
        QCOMPARE(probeStreamField(path(output), "a", "codec_name"), audioCodec);
        if (frame.isValid()) {
            QCOMPARE(probeStreamField(path(output), "v", "width").toInt(), frame.width());
            QCOMPARE(probeStreamField(path(output), "v", "height").toInt(), frame.height());
        }
        // Containers and audio frames do not end on the exact second, hence the tolerance of 0.15
        // s.
        if (seconds >= 0)
            QVERIFY2(qAbs(probeDuration(path(output)) - seconds) < 0.15,
                     qPrintable(QString::number(probeDuration(path(output)))));
    }

    void containerBrands_data()
    {
        // Both rows use the same options, so the brand can come from nothing but the extension of
        // the output.
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("brand");
        QTest::newRow("3GP") << "brand.3gp"
                             << "3gp4";
        QTest::newRow("3G2") << "brand.3g2"
                             << "3g2a";
    }
    void containerBrands()
    {
        QFETCH(QString, output);
        QFETCH(QString, brand);
        QFile::remove(path(output));
        verifySuccessText(convert(path("flv1.flv"), threeGpOptions(), path(output)));
        // The two writer settings leave the bare value without a section header or key name, so
        // that after trimming it can be compared as it is.
        const QString tags = runProgram(
            QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format_tags=major_brand",
                                        "-of", "default=noprint_wrappers=1:nokey=1", path(output)});
        QCOMPARE(tags.trimmed(), brand);
    }

    // An empty selection (a Trim whose start is its end) is named for what
    // it is, and nothing is written.
    void emptySelectionIsNamed()
    {
        const QString output = path("empty.3gp");
        QFile::remove(output);
        // A length of zero has to be refused as a selection and not be taken for "no limit".
        const ToolResult result = convert(
            path("flv1.flv"), QStringList{"-ss", "00:00:01", "-t", "00:00:00"} + threeGpOptions(),
            output);
        verifyFailureText(result);
        QVERIFY2(result.text.contains(QLatin1String("the selection is empty")),
                 qPrintable(result.text));
        QVERIFY(!QFile::exists(output));
        // The refusal must not leave a hidden temporary file either.
        QCOMPARE(temporaryOutputs(), QStringList());
    }

    // Phones and browsers play an MP4 while it loads only when its index
    // comes first; the picture is H.264 as every player takes it.
    void mp4HasItsIndexBeforeTheMedia()
    {
        const QString output = path("faststart.mp4");
        QFile::remove(output);
        verifySuccessText(convert(path("h264.flv"), mp4Options(QStringLiteral("640x360")), output));
        const QStringList boxes = TopLevelBoxes(output);
        // As in the test of the extensions, presence is checked first, because a missing box would
        // have the index -1 and seem to come first.
        QVERIFY2(boxes.contains("moov") && boxes.contains("mdat"), qPrintable(boxes.join(' ')));
        QVERIFY2(boxes.indexOf("moov") < boxes.indexOf("mdat"), qPrintable(boxes.join(' ')));
        // 4:2:0 with 8 bits and the Main profile are what the encoder has to be told, since a
        // source in another format would otherwise decide them.
        QCOMPARE(probeStreamField(output, "v", "pix_fmt"), QStringLiteral("yuv420p"));
        QCOMPARE(probeStreamField(output, "v", "profile"), QStringLiteral("Main"));
        const QString format = runProgram(QStringLiteral("ffprobe"),
                                          {"-v", "error", "-show_entries", "format=format_name",
                                           "-of", "default=noprint_wrappers=1:nokey=1", output});
        // ffprobe names a whole family of formats in this field, separated by commas, so the test
        // looks for "mp4" within it.
        QVERIFY2(format.contains(QLatin1String("mp4")), qPrintable(format));
    }

    // The pads are black and the picture lies between them.
    void letterboxPadsAreBlackBands()
    {
        const QString output = path("bands.3g2");
        QFile::remove(output);
        verifySuccessText(convert(path("h264.flv"),
                                  {"-vcodec", "mpeg4", "-b", "1000k", "-acodec", "libfaac", "-s",
                                   "320*180", "-padtop", "30", "-padbottom", "30", "-vol", "100"},
                                  output));
        const QList<double> rows = rowBrightness(output, path("bands.raw"), QSize(320, 240));
        // rowBrightness() returns an empty list on failure. Checking the size first keeps the at()
        // calls below within range.
        QCOMPARE(rows.size(), 240);
        // The pads cover rows 0 to 29 and 210 to 239. The samples keep three rows away from each
        // edge, at 27 and 213 here and at 33 and 206 below, because lossy coding blurs the border.
        // A brightness from 24 to 40 passes neither check.
        for (int y : {0, 10, 27, 213, 230, 239})
            QVERIFY2(rows.at(y) < 24,
                     qPrintable(QStringLiteral("row %1: %2").arg(y).arg(rows.at(y))));
        for (int y : {33, 60, 120, 180, 206})
            QVERIFY2(rows.at(y) > 40,
                     qPrintable(QStringLiteral("row %1: %2").arg(y).arg(rows.at(y))));
    }

    void volumeChangesTheLevel()
    {
        // Writes 16 bit PCM, which adds no coding loss to the level being measured. A failed
        // conversion returns 1000, a level that none of the three checks below accepts on its own
        // reading.
        const auto levelAt = [this](const QString &percent) {
            const QString output = path("volume" + percent + ".wav");
            QFile::remove(output);
            const ToolResult result =
                convert(path("audio.flv"), {"-vcodec", "", "-acodec", "pcm_s16le", "-vol", percent},
                        output);
            return result.exitCode == 0 ? meanVolume(output) : 1000.0;
        };
        const double normal = levelAt("100");
        const double doubled = levelAt("200");
        const double silent = levelAt("0");
        QVERIFY2(normal < 0, qPrintable(QString::number(normal)));
        // Doubling the amplitude raises the level by 20 * log10(2), about 6.02 dB.
        QVERIFY2(qAbs(doubled - normal - 6.02) < 0.5,
                 qPrintable(QStringLiteral("%1 against %2").arg(doubled).arg(normal)));
        // ffmpeg reports 16 bit silence at about -91 dB, so -80 separates it clearly from sound
        // that is merely quiet.
        QVERIFY2(silent < -80, qPrintable(QString::number(silent)));
    }

    void failuresNeverSayGlobal_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("output");
        QTest::newRow("unknown encoder")
            << "flv1.flv"
            << QStringList{"-vcodec", "nosuchcodec", "-acodec", "libfaac", "-vol", "100"}
            << "unknown.3gp";
        // Nothing in the fixture's folder has this name, and the tool is expected to fail and not
        // to create it.
        QTest::newRow("output folder missing")
            << "flv1.flv" << mpeg4Options() << "no folder/out.3g2";
        // The clip lasts 2 seconds, so a start at 10 selects nothing that could be converted.
        QTest::newRow("start past the end")
            << "flv1.flv" << QStringList{"-ss",   "00:00:10", "-t",      "00:00:02", "-vcodec",
                                         "mpeg4", "-acodec",  "libfaac", "-vol",     "100"}
            << "past.3g2";
        QTest::newRow("frame rate not a number")
            << "flv1.flv" << QStringList{"-vcodec", "mpeg4", "-r", "auto", "-vol", "100"}
            << "rate.3g2";
        // The largest standard H.263 picture is 1408x1152, and no -s is given here that would
        // bring the clip's size down.
        QTest::newRow("H.263 picture larger than every frame")
            << "hd.flv" << QStringList{"-vcodec", "h263", "-acodec", "libfaac", "-vol", "100"}
            << "hd.3gp";
        QTest::newRow("MP4 into a missing folder")
            << "flv1.flv" << mp4Options(QStringLiteral("320x240")) << "no folder/out.mp4";
        // 200 + 200 rows are to go from a picture of 240.
        QTest::newRow("crop larger than the picture")
            << "flv1.flv" << QStringList{"-vcodec",     "mpeg4", "-croptop", "200",
                                         "-cropbottom", "200",   "-vol",     "100"}
            << "overcrop.3g2";
    }
    void failuresNeverSayGlobal()
    {
        QFETCH(QString, clip);
        QFETCH(QStringList, options);
        QFETCH(QString, output);
        verifyFailureText(convert(path(clip), options, path(output)));
    }

    // A name that is taken when the conversion ends is never written over
    // nor written through: the row fails with the reason and the finished
    // file is kept under the next free name. A plain file that stood there
    // from the start is replaced, as -y asks.
    void takenOutputNameIsLeftAlone_data()
    {
        QTest::addColumn<QString>("taker");  // what stands at the name
        // False stands for the rows that must fail and keep their result under another name, true
        // for the one ordinary overwrite.
        QTest::addColumn<bool>("replaced");
        QTest::newRow("dangling link") << "dangling" << false;
        QTest::newRow("link to a file") << "link" << false;
        QTest::newRow("file appearing meanwhile") << "appearing" << false;
        QTest::newRow("file there from the start") << "plain" << true;
    }
    void takenOutputNameIsLeftAlone()
    {
        QFETCH(QString, taker);
        QFETCH(bool, replaced);
        const QString output = path("taken.3gp");
        // The first free name is the output's own with "-1" before the extension. The clean-up
        // below makes sure that it is free.
        const QString kept = path("taken-1.3gp");
        const QString target = path("elsewhere/target.3gp");
        // Undoes what the previous data row left. Removing a link removes the link and not its
        // target, so the target is listed too, and it has to go before rmdir(), which takes just
        // an empty folder. Failures are ignored, since most rows leave only some of these.
        for (const QString &file : {output, kept, target})
            QFile::remove(file);
        QDir(m_dir.path()).rmdir("elsewhere");
        // The folder "elsewhere" has just been removed, so the link points at a file whose very
        // folder is missing.
        if (taker == QLatin1String("dangling"))
            QVERIFY(QFile::link(target, output));
        if (taker == QLatin1String("link")) {
            QVERIFY(QDir(m_dir.path()).mkdir("elsewhere"));
            // The link's target gets known contents of 16 bytes, so that writing through the link
            // would show in its size.
            QVERIFY(writeOldPicture(target));
            QVERIFY(QFile::link(target, output));
        }
        if (taker == QLatin1String("plain"))
            QVERIFY(writeOldPicture(output));

        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        // The long clip keeps the conversion running while the test puts a file in its way.
        tool.start(toolPath(), QStringList{token(), "-y", "-i", longClip()} + threeGpOptions() +
                                   QStringList{output});
        QVERIFY(tool.waitForStarted());
        if (taker == QLatin1String("appearing")) {
            // The temporary file shows that the conversion is under way, so what is written next
            // counts as newly appeared and not as there from the start.
            QTRY_COMPARE_WITH_TIMEOUT(temporaryOutputs().size(), 1, 20000);
            QVERIFY(writeOldPicture(output));
        }
        QVERIFY(tool.waitForFinished(60000));
        const QString text = QString::fromUtf8(tool.readAll());
        // In each case the hidden part is gone: it has become either the output or the file kept
        // under the other name.
        QCOMPARE(temporaryOutputs(), QStringList());
        if (replaced) {
            verifySuccessText({text, tool.exitCode()});
            QCOMPARE(probeStreamField(output, "v", "codec_name"), QStringLiteral("h263"));
            QVERIFY(!QFile::exists(kept));
            // The checks below are for the rows that must fail.
            return;
        }
        verifyFailureText({text, tool.exitCode()});
        QVERIFY2(text.contains(QLatin1String("\"-1\"")), qPrintable(text));
        QCOMPARE(probeStreamField(kept, "v", "codec_name"), QStringLiteral("h263"));
        // The target is either still missing or still has its 16 bytes, so nothing was written
        // through the link.
        QVERIFY(!QFile::exists(target) || QFileInfo(target).size() == 16);
        // For a link, QFileInfo gives the size of the file it points to, so the last comparison
        // serves the linked file and the newly appeared one alike.
        if (taker == QLatin1String("dangling"))
            QVERIFY(!QFile::exists(target));
        else
            QCOMPARE(QFileInfo(output).size(), 16);
    }

    // An output path the system takes, up to its limit of 4095 bytes,
    // converts: the hidden part's longer name plays no part in it. So does
    // an output with a source named relative to where the tool starts.
    void outputPathAtTheSystemsLimitConverts()
    {
        // Linux limits a path to 4096 bytes including the closing zero byte.
        constexpr int kLongestPath = 4095;
        const QString name = QStringLiteral("a.3gp");
        QString folder = path("limit");
        // One folder name may have at most 255 bytes, so the length is built from pieces of 250
        // letters and a slash. The loop stops as soon as another piece would leave no room for the
        // slash and the file name.
        while (folder.size() + 1 + 250 + 1 + name.size() <= kLongestPath)
            folder += QLatin1Char('/') + QString(250, QLatin1Char('d'));
        // Fills what is left, minus two slashes and the file name. With 3900 characters so far it
        // adds 188 letters: 3900 + 1 + 188 + 1 + 5 = 4095.
        folder += QLatin1Char('/') + QString(kLongestPath - folder.size() - 2 - name.size(),
                                             QLatin1Char('e'));
        QVERIFY(QDir().mkpath(folder));
        const QString output = folder + QLatin1Char('/') + name;
        // The limit counts bytes and not characters, so the encoded name is what has to be
        // measured.
        QCOMPARE(QFile::encodeName(output).size(), kLongestPath);
        // The source is a bare file name, which resolves because the last argument makes the
        // fixture's folder the working directory.
        verifySuccessText(convert(QStringLiteral("flv1.flv"),
                                  QStringList{"-ss", "0", "-t", "00:00:01"} + threeGpOptions(),
                                  output, m_dir.path()));
        QVERIFY(QFileInfo(output).size() > 0);
        // The listing includes hidden files, so a temporary part left behind would show up here.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }

    // A source cut short converts what can be read; the tool says how much
    // of the expected length it reached and still ends with "global".
    void shortSourceIsNamedInAWarning_data()
    {
        QTest::addColumn<QStringList>("trim");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<double>("expectedSeconds");  // -1: the cut source's length
        // With no trim the expected length is the one the cut file still declares.
        QTest::newRow("cut, whole length") << QStringList() << true << -1.0;
        QTest::newRow("cut, trimmed length")
            << QStringList{"-ss", "0", "-t", "00:00:02"} << true << 2.0;
        // One minute is asked for, but the warning must name the source's own length, since more
        // than that was never there to convert.
        QTest::newRow("cut, length past its end")
            << QStringList{"-ss", "0", "-t", "00:01:00"} << true << -1.0;
        // The rows with an uncut source expect no warning, so their number is not looked at.
        QTest::newRow("whole source") << QStringList() << false << 0.0;
        QTest::newRow("whole source, trimmed") << QStringList{"-ss", "1", "-t", "1"} << false << 0.0;
        // Only the source's own length tells that nothing is missing.
        QTest::newRow("whole source, length past its end")
            << QStringList{"-ss", "1", "-t", "00:01:00"} << false << 0.0;
    }
    void shortSourceIsNamedInAWarning()
    {
        QFETCH(QStringList, trim);
        QFETCH(bool, cut);
        QFETCH(double, expectedSeconds);
        QFile whole(path("flv1.flv"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile part(path("cut.flv"));
        QVERIFY(part.open(QIODevice::WriteOnly));
        // A quarter of the bytes keeps the FLV's beginning with the declared length, so the file
        // promises more than it holds.
        part.write(whole.read(whole.size() / 4));
        // Closed before the tool starts, so that the data is on disk for it to read.
        part.close();
        const QString output = path("cut.3g2");
        QFile::remove(output);
        const ToolResult result =
            convert(path(cut ? "cut.flv" : "flv1.flv"), trim + mpeg4Options(), output);
        QVERIFY2(result.exitCode == 0, qPrintable(result.text));
        QVERIFY(result.text.trimmed().endsWith(QLatin1String(" s of output")));
        QVERIFY(!holdsRejectWord(result.text) && !result.text.contains(QLatin1String("Error")));
        // The first number is the length reached, the second the length expected.
        static const QRegularExpression warning(
            QStringLiteral("Warning: the source ended early: ([0-9.]+) s of ([0-9.]+) s"));
        const QRegularExpressionMatch match = warning.match(result.text);
        // Checks both directions: a cut source must give the warning and a whole one must not.
        QCOMPARE(match.hasMatch(), cut);
        if (!cut)
            return;
        const double expected =
            expectedSeconds < 0 ? probeDuration(path("cut.flv")) : expectedSeconds;
        // The expected length is printed to the hundredth, so it is compared that closely. The
        // reached length below gets 0.2 s, because the duration of the finished container can
        // differ a little from the last progress.
        QVERIFY2(qAbs(match.captured(2).toDouble() - expected) < 0.01, qPrintable(result.text));
        QVERIFY2(qAbs(match.captured(1).toDouble() - probeDuration(output)) < 0.2,
                 qPrintable(result.text));
    }
};

QTEST_GUILESS_MAIN(DizArederaConversionsTest)
#include "tst_dizaredera_conversions.moc"

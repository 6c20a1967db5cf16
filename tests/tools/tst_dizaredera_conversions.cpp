// The encoder tool as the program runs it: real ffmpeg, clips made by the
// test, results checked with ffprobe rather than by reading the tool's text
// back.

#include <sys/stat.h>

#include <QtEndian>
#include <QtTest>
#include <csignal>

#include "childprocesses.h"
#include "settings/accesstoken.h"
#include "testmedia.h"
#include "testpaths.h"

using namespace testsupport;

namespace {

struct ToolResult {
    QString text;
    int exitCode = -1;  // -1: crashed or killed after the time limit
};

QString toolPath()
{
    return programDir() + QStringLiteral("/dizAredera");
}
QString token()
{
    return vidlark::ReadAccessToken(programDir());
}

ToolResult runTool(const QStringList &arguments, const QString &workingDir = QString())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(toolPath(), arguments);
    ToolResult result;
    if (!process.waitForStarted())
        return result;
    if (!process.waitForFinished(90000)) {
        process.kill();
        process.waitForFinished();
    }
    result.text = QString::fromUtf8(process.readAll());
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

ToolResult runWithToken(const QStringList &arguments, const QString &workingDir = QString())
{
    return runTool(QStringList{token()} + arguments, workingDir);
}

ToolResult probe(const QString &source, const QString &workingDir = QString())
{
    return runWithToken({"-y", "-i", source, "-t", "0.001", programDir() + "/inadd.wmv"},
                        workingDir);
}

// The options of a 3GP conversion: H.263 at 176x144, AAC 8000 Hz mono.
QStringList threeGpOptions(const QString &volume = QStringLiteral("100"))
{
    return {"-vcodec", "h263", "-acodec", "libfaac", "-ar",  "8000",
            "-ac",     "1",    "-s",      "176*144", "-vol", volume};
}

// The options of a 3G2 conversion: MPEG-4 and AAC, the source's picture size.
QStringList mpeg4Options()
{
    return {"-vcodec", "mpeg4", "-acodec", "libfaac", "-vol", "100"};
}

ToolResult convert(const QString &source, const QStringList &options, const QString &output,
                   const QString &workingDir = QString())
{
    return runWithToken(QStringList{"-y", "-i", source} + options + QStringList{output},
                        workingDir);
}

ToolResult snapshot(const QString &source, int second, const QString &output)
{
    return runWithToken(
        {"-i", source, "-f", "image2", "-t", "0.0001", "-ss", QString::number(second), output});
}

// The program's reading of a probe report (see the logic test for why).
QSize programReadsResolution(const QString &report)
{
    const qsizetype r = report.indexOf(QLatin1String("Resolution:"));
    if (r < 0)
        return {};
    return {report.mid(r + 12, 4).trimmed().toInt(), report.mid(r + 17, 4).trimmed().toInt()};
}

double reportedSeconds(const QString &report)
{
    const qsizetype d = report.indexOf(QLatin1String("Duration: "));
    if (d < 0)
        return -1;
    const QStringList parts = report.mid(d + 10, 11).split(QLatin1Char(':'));
    if (parts.size() != 3)
        return -1;
    return parts.at(0).toInt() * 3600 + parts.at(1).toInt() * 60 + parts.at(2).toDouble();
}

// The options the program writes for a row of the MP4 starter profile.
QStringList mp4Options(const QString &sourceSize)
{
    return {"-ss",  "00:00:00", "-t",  "00:00:02", "-vcodec",  "libx264", "-b",
            "1000k", "-acodec", "aac", "-ar",      "44100",    "-ac",     "2",
            "-ab",  "128k",     "-qscale", "6",    "-threads", "3",       "-s",
            sourceSize, "-vol", "100"};
}

// Types of an ISO media file's top-level boxes, in file order.
QStringList TopLevelBoxes(const QString &path)
{
    QFile file(path);
    QStringList types;
    if (!file.open(QIODevice::ReadOnly))
        return types;
    qint64 at = 0;
    while (at + 8 <= file.size()) {
        file.seek(at);
        const QByteArray header = file.read(16);
        if (header.size() < 8)
            break;
        quint64 size = qFromBigEndian<quint32>(header.constData());
        if (size == 1 && header.size() == 16)
            size = qFromBigEndian<quint64>(header.constData() + 8);
        else if (size == 0)
            size = quint64(file.size() - at);
        types << QString::fromLatin1(header.mid(4, 4));
        if (size < 8)
            break;
        at += qint64(size);
    }
    return types;
}

bool holdsRejectWord(const QString &text)
{
    for (const char *word :
         {"Unknown", "no such file", "Incorrect", "no file", "Unable", "Unsupported"}) {
        if (text.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

// A successful conversion's text: progress lines the program can read,
// then one last line with "global", and "global" nowhere else.
void verifySuccessText(const ToolResult &result)
{
    QVERIFY2(result.exitCode == 0, qPrintable(result.text));
    const QStringList lines = result.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 2, qPrintable(result.text));
    static const QRegularExpression progress(
        QStringLiteral("^time=[0-9]+\\.[0-9]{2} bitrate=\\S+$"));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        QVERIFY2(progress.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i)));
    QVERIFY(lines.last().contains(QLatin1String("global")));
    QCOMPARE(result.text.count(QLatin1String("global")), 1);
    QVERIFY(!result.text.contains(QLatin1String("Error")));
}

void verifyFailureText(const ToolResult &result)
{
    QVERIFY2(result.exitCode > 0, qPrintable(result.text));
    QVERIFY2(result.text.contains(QLatin1String("Error")), qPrintable(result.text));
    QVERIFY2(!result.text.contains(QLatin1String("global")), qPrintable(result.text));
}

// Mean volume in dB from ffmpeg's volumedetect filter.
double meanVolume(const QString &path)
{
    const QString out = runProgram(
        QStringLiteral("ffmpeg"),
        {"-hide_banner", "-nostdin", "-i", path, "-af", "volumedetect", "-f", "null", "-"});
    static const QRegularExpression mean(QStringLiteral("mean_volume: (-?[0-9.]+) dB"));
    const auto match = mean.match(out);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

// Mean brightness of each row of the first frame.
QList<double> rowBrightness(const QString &path, const QString &rawPath, QSize frame)
{
    runProgram(QStringLiteral("ffmpeg"), {"-v", "error", "-nostdin", "-y", "-i", path, "-frames:v",
                                          "1", "-f", "rawvideo", "-pix_fmt", "gray", rawPath});
    QFile raw(rawPath);
    if (!raw.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pixels = raw.readAll();
    if (pixels.size() != frame.width() * frame.height())
        return {};
    QList<double> rows;
    for (int y = 0; y < frame.height(); ++y) {
        double sum = 0;
        for (int x = 0; x < frame.width(); ++x)
            sum += static_cast<unsigned char>(pixels.at(y * frame.width() + x));
        rows << sum / frame.width();
    }
    return rows;
}

}  // namespace

class DizArederaTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    void makeOrFail(const QString &name, const ClipSpec &clipSpec)
    {
        QVERIFY2(makeClip(path(name), clipSpec), qPrintable(name));
    }

    // A picture that an earlier snapshot left at `picture`.
    static bool writeOldPicture(const QString &picture)
    {
        QFile old(picture);
        return old.open(QIODevice::WriteOnly) && old.write("an older picture") == 16;
    }

    // The temporary outputs the tool left in the clips' folder.
    QStringList temporaryOutputs() const
    {
        return QDir(m_dir.path()).entryList({".vidlark-*.part"}, QDir::Hidden | QDir::Files);
    }

    // A 30 second clip, made on first use.
    QString longClip() const
    {
        const QString source = path("long.flv");
        ClipSpec thirtySeconds;
        thirtySeconds.seconds = 30;
        return QFile::exists(source) || makeClip(source, thirtySeconds) ? source : QString();
    }

    // Starts a conversion that keeps ffmpeg busy far longer than a test
    // waits (upscaling into H.264) and returns once progress shows.
    bool startLongConversion(QProcess &tool, const QString &output, QByteArray &text)
    {
        const QString source = longClip();
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(toolPath(), {token(), "-y", "-i", source, "-vcodec", "libx264", "-acodec", "aac",
                                "-s", "1280*960", "-vol", "100", output});
        if (!tool.waitForStarted())
            return false;
        QDeadlineTimer deadline(30000);
        while (!text.contains("time=") && !deadline.hasExpired() &&
               tool.state() == QProcess::Running) {
            tool.waitForReadyRead(100);
            text += tool.readAll();
        }
        return text.contains("time=");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(!token().isEmpty(), "the access token must be readable beside the tool");
        ClipSpec flv1;  // 2 s, 320x240, Sorenson Spark and MP3
        makeOrFail("flv1.flv", flv1);
        ClipSpec h264;
        h264.size = QSize(640, 360);
        h264.videoCodec = QStringLiteral("libx264");
        h264.audioCodec = QStringLiteral("aac");
        makeOrFail("h264.flv", h264);
        ClipSpec audio;
        audio.video = false;
        makeOrFail("audio.flv", audio);
        ClipSpec video;
        video.audio = false;
        makeOrFail("video.flv", video);
        ClipSpec odd;
        odd.size = QSize(321, 241);
        odd.seconds = 1;
        odd.videoCodec = QStringLiteral("mpeg4");
        odd.container = QStringLiteral("avi");
        makeOrFail("odd.avi", odd);
        ClipSpec shortClip;
        shortClip.seconds = 0.4;
        makeOrFail("short.flv", shortClip);
        ClipSpec hd;
        hd.size = QSize(1920, 1080);
        hd.seconds = 0.2;
        hd.videoCodec = QStringLiteral("libx264");
        hd.audio = false;
        makeOrFail("hd.flv", hd);
        ClipSpec wide;  // 3:2, whose fit into 176x144 misses H.263's frame
        wide.size = QSize(360, 240);
        makeOrFail("wide.flv", wide);
        QVERIFY(makeUndecodableAvi(path("undecodable.avi"), odd));
        int code = -1;
        runProgram(QStringLiteral("ffmpeg"),
                   {"-v",
                    "error",
                    "-nostdin",
                    "-y",
                    "-i",
                    path("audio.flv"),
                    "-f",
                    "lavfi",
                    "-i",
                    "testsrc=size=64x64:duration=0.04",
                    "-map",
                    "0:a",
                    "-map",
                    "1:v",
                    "-c:a",
                    "libmp3lame",
                    "-c:v",
                    "png",
                    "-disposition:v",
                    "attached_pic",
                    "-frames:v",
                    "1",
                    path("cover.mp3")},
                   &code);
        QCOMPARE(code, 0);
    }

    // Reports recorded from the earlier ffprobe-based probe; the same files
    // made again must give the same report, line by line.
    void reportMatchesRecordedTranscripts_data()
    {
        QTest::addColumn<QString>("transcript");
        QTest::addColumn<QString>("clip");  // made below; empty: no file
        QTest::newRow("flv with sound") << "probe-a.txt"
                                        << "tr-a.flv";
        QTest::newRow("mp4 1920x1080") << "probe-big.txt"
                                       << "tr-big.mp4";
        QTest::newRow("flv 96x64") << "probe-small.txt"
                                   << "tr-small.flv";
        QTest::newRow("sound only") << "probe-snd.txt"
                                    << "tr-snd.flv";
        QTest::newRow("text file") << "probe-textfile.txt"
                                   << "tr-text.flv";
        QTest::newRow("missing") << "probe-missing.txt"
                                 << "tr-missing.flv";
    }
    void reportMatchesRecordedTranscripts()
    {
        QFETCH(QString, transcript);
        QFETCH(QString, clip);
        ClipSpec a;
        a.seconds = 5;
        ClipSpec big;
        big.size = QSize(1920, 1080);
        big.seconds = 1;
        big.videoCodec = QStringLiteral("libx264");
        big.container = QStringLiteral("mp4");
        big.audio = false;
        ClipSpec small;
        small.size = QSize(96, 64);
        small.seconds = 1;
        small.audio = false;
        ClipSpec snd;
        snd.seconds = 3;
        snd.video = false;
        const QMap<QString, ClipSpec> specs{
            {"tr-a.flv", a}, {"tr-big.mp4", big}, {"tr-small.flv", small}, {"tr-snd.flv", snd}};
        if (specs.contains(clip) && !QFile::exists(path(clip)))
            makeOrFail(clip, specs.value(clip));
        if (clip == QLatin1String("tr-text.flv")) {
            QFile text(path(clip));
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("Just some words, no video here.\n");
        }
        QFile recorded(fixturesDir() + QStringLiteral("/transcripts/") + transcript);
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        const QStringList expected =
            QString::fromUtf8(recorded.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const ToolResult result = probe(path(clip));
        QCOMPARE(result.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
        QCOMPARE(result.exitCode == 0, !holdsRejectWord(result.text));
    }

    // What cannot be decoded is refused by the probe, as the old test
    // conversion refused it, even though its stream facts read well.
    void undecodableStreamIsRejected()
    {
        const QString facts = probeStreamField(path("undecodable.avi"), "v", "width");
        QCOMPARE(facts, QStringLiteral("321"));
        const ToolResult probed = probe(path("undecodable.avi"));
        QVERIFY2(probed.exitCode > 0, qPrintable(probed.text));
        QVERIFY2(probed.text.contains(QLatin1String("Unsupported")), qPrintable(probed.text));
        QVERIFY(!probed.text.contains(QLatin1String("Duration:")));
    }

    // A FIFO would hold a reader until a writer comes: refused at once.
    void fifoIsRefusedWithoutWaiting()
    {
        const QString fifo = path("fifo.flv");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QElapsedTimer clock;
        clock.start();
        const ToolResult probed = probe(fifo);
        QVERIFY2(clock.elapsed() < 30000, "the probe waited on the FIFO");
        QVERIFY2(probed.exitCode > 0, qPrintable(probed.text));
        QVERIFY2(holdsRejectWord(probed.text), qPrintable(probed.text));
        QFile::remove(fifo);
    }

    // Only the probe's own line is a probe: a conversion of the program's
    // shape into a file named like the scratch file converts.
    void conversionToTheScratchNameConverts()
    {
        const QString output = path("inadd.wmv");
        QFile::remove(output);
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
        QVERIFY(QFile::copy(toolPath(), bare.filePath("dizAredera")));
        QVERIFY(QDir(bare.path()).mkpath("Config"));
        QVERIFY(QFile::copy(programDir() + "/Config/tools.ini", bare.filePath("Config/tools.ini")));
        const QString output = path("bare.3gp");
        QFile::remove(output);
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(bare.filePath("dizAredera"),
                   QStringList{token(), "-y", "-i", path("flv1.flv"), "-ss", "0", "-t",
                               "00:00:02"} +
                       threeGpOptions() + QStringList{output});
        QVERIFY(tool.waitForFinished(60000));
        const QString text = QString::fromUtf8(tool.readAll());
        QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
                 qPrintable(text));
        QCOMPARE(probeStreamField(output, "v", "codec_name"), QStringLiteral("h263"));

        const QString unusual = path("unusual.nut");
        QFile::remove(unusual);
        verifySuccessText(convert(path("flv1.flv"), mpeg4Options(), unusual));
        QCOMPARE(probeStreamField(unusual, "v", "codec_name"), QStringLiteral("mpeg4"));
    }

    // One run answers many probes: paths in, each ended by a NUL; for each
    // the report a probe of that file alone prints, ended by a NUL. The run
    // ends when its input does.
    void probeSessionAnswersAsSingleProbes()
    {
        const QString odd = path("-odd\nname.flv");
        QVERIFY(QFile::exists(odd) || QFile::copy(path("flv1.flv"), odd));
        QFile notes(path("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("no video\n") > 0);
        notes.close();
        const QStringList sources{path("flv1.flv"), path("gone.flv"), path("notes.txt"), odd,
                                  path("flv1.flv")};
        QProcess session;
        session.setProcessChannelMode(QProcess::MergedChannels);
        session.start(toolPath(), {token(), "-probe-session"});
        QVERIFY(session.waitForStarted());
        for (const QString &source : sources)
            session.write(QFile::encodeName(source) + '\0');
        session.closeWriteChannel();
        QVERIFY(session.waitForFinished(60000));
        QCOMPARE(session.exitStatus(), QProcess::NormalExit);
        QCOMPARE(session.exitCode(), 0);
        QList<QByteArray> reports = session.readAll().split('\0');
        QCOMPARE(reports.size(), sources.size() + 1);
        QVERIFY(reports.takeLast().isEmpty());
        for (int i = 0; i < sources.size(); ++i)
            QCOMPARE(QString::fromUtf8(reports[i]), probe(sources[i]).text);
        QVERIFY(reports[0].contains("Duration: 00:00:02"));
        QVERIFY(holdsRejectWord(QString::fromUtf8(reports[1])));
        QVERIFY(holdsRejectWord(QString::fromUtf8(reports[2])));
    }

    // A waiting session ends at a stop signal as every run of the tool does.
    void probeSessionEndsWhenStopped()
    {
        QProcess session;
        session.setProcessChannelMode(QProcess::MergedChannels);
        session.start(toolPath(), {token(), "-probe-session"});
        QVERIFY(session.waitForStarted());
        session.write(QFile::encodeName(path("flv1.flv")) + '\0');
        QVERIFY(session.waitForReadyRead(30000));
        session.terminate();
        QVERIFY(session.waitForFinished(5000));
        QCOMPARE(session.exitStatus(), QProcess::CrashExit);
    }

    void probeReportsDurationAndPictureSize_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QSize>("picture");
        QTest::newRow("Sorenson and MP3") << "flv1.flv" << QSize(320, 240);
        QTest::newRow("H.264 and AAC") << "h264.flv" << QSize(640, 360);
        QTest::newRow("1920x1080") << "hd.flv" << QSize(1920, 1080);
        QTest::newRow("odd size") << "odd.avi" << QSize(321, 241);
        QTest::newRow("video only") << "video.flv" << QSize(320, 240);
        QTest::newRow("audio only") << "audio.flv" << QSize();
        QTest::newRow("0.4 seconds") << "short.flv" << QSize(320, 240);
        QTest::newRow("sound with a cover picture") << "cover.mp3" << QSize();
    }
    void probeReportsDurationAndPictureSize()
    {
        QFETCH(QString, clip);
        QFETCH(QSize, picture);
        const ToolResult result = probe(path(clip));
        QVERIFY2(result.exitCode == 0, qPrintable(result.text));
        QVERIFY2(!holdsRejectWord(result.text), qPrintable(result.text));
        QVERIFY2(qAbs(reportedSeconds(result.text) - probeDuration(path(clip))) < 0.006,
                 qPrintable(result.text));
        QCOMPARE(programReadsResolution(result.text), picture);
        QCOMPARE(result.text.contains(QLatin1String("Resolution:")), picture.isValid());
    }

    void badSourcesAreRejected_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("missing") << "missing.flv";
        QTest::newRow("empty") << "empty.flv";
        QTest::newRow("text named flv") << "text.flv";
        QTest::newRow("cut inside its header") << "truncated.flv";
        QTest::newRow("a folder") << "folder.flv";
    }
    void badSourcesAreRejected()
    {
        QFETCH(QString, source);
        QFile(path("empty.flv")).open(QIODevice::WriteOnly);
        QFile text(path("text.flv"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Just some words, no video here.\n");
        text.close();
        QFile whole(path("flv1.flv"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile truncated(path("truncated.flv"));
        QVERIFY(truncated.open(QIODevice::WriteOnly));
        truncated.write(whole.read(300));
        truncated.close();
        QDir(m_dir.path()).mkpath("folder.flv");

        const ToolResult probed = probe(path(source));
        QVERIFY2(probed.exitCode > 0, qPrintable(probed.text));
        QVERIFY2(holdsRejectWord(probed.text), qPrintable(probed.text));
        QVERIFY(!probed.text.contains(QLatin1String("Duration:")));

        const ToolResult converted = convert(path(source), mpeg4Options(), path("bad.3g2"));
        verifyFailureText(converted);
    }

    // Paths arrive as single arguments whatever they hold; names that hold
    // the words the program searches for must not reach the tool's text.
    void awkwardPathsWork_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks") << "with  some blanks.flv";
        QTest::newRow("quotes") << "say \"cheese\" and 'bye'.flv";
        QTest::newRow("non-ASCII") << "Ünïcødé ñame 日本.flv";
        QTest::newRow("leading dash") << "-leading dash.flv";
        QTest::newRow("the program's words") << "Error global Unknown time=7 bitrate no file.flv";
    }
    void awkwardPathsWork()
    {
        QFETCH(QString, name);
        QFile::remove(path(name));
        QVERIFY(QFile::copy(path("flv1.flv"), path(name)));
        // Relative names from the clips' folder, so a leading dash leads.
        const ToolResult probed = probe(name, m_dir.path());
        QVERIFY2(probed.exitCode == 0, qPrintable(probed.text));
        QVERIFY2(!holdsRejectWord(probed.text), qPrintable(probed.text));
        QCOMPARE(programReadsResolution(probed.text), QSize(320, 240));

        const QString output = QString(name).replace(".flv", ".3gp");
        QFile::remove(path(output));
        const ToolResult converted = convert(name, threeGpOptions(), output, m_dir.path());
        verifySuccessText(converted);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(probeStreamField(path(output), "v", "width"), QStringLiteral("176"));
    }

    void sourceTextsNeverReachTheReport()
    {
        const QString tagged = path("tagged.flv");
        int code = -1;
        runProgram(QStringLiteral("ffmpeg"),
                   {"-v", "error", "-nostdin", "-y", "-i", path("flv1.flv"), "-c", "copy",
                    "-metadata", "title=Unknown Unsupported global", "-metadata",
                    "comment=Error time=99 bitrate", tagged},
                   &code);
        QCOMPARE(code, 0);
        const ToolResult probed = probe(tagged);
        QVERIFY2(probed.exitCode == 0, qPrintable(probed.text));
        QVERIFY2(!holdsRejectWord(probed.text) && !probed.text.contains("global"),
                 qPrintable(probed.text));
        const ToolResult converted = convert(tagged, mpeg4Options(), path("tagged.3g2"));
        verifySuccessText(converted);
        QVERIFY(!converted.text.contains(QLatin1String("time=99")));
    }

    void conversions_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QString>("videoCodec");
        QTest::addColumn<QString>("audioCodec");
        QTest::addColumn<double>("seconds");  // -1: not checked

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
        QTest::newRow("H.264 source letterboxed")
            << "h264.flv"
            << QStringList{"-vcodec", "mpeg4", "-acodec",    "libfaac", "-s",   "320*180",
                           "-padtop", "30",    "-padbottom", "30",      "-vol", "100"}
            << "letterbox.3g2" << QSize(320, 240) << "mpeg4"
            << "aac" << -1.0;
        QTest::newRow("pillarbox")
            << "flv1.flv"
            << QStringList{"-vcodec",  "mpeg4", "-acodec",   "libfaac", "-s",   "108*144",
                           "-padleft", "34",    "-padright", "34",      "-vol", "100"}
            << "pillarbox.3g2" << QSize(176, 144) << "mpeg4"
            << "aac" << -1.0;
        QTest::newRow("H.263 pads rounded to a legal frame")
            << "wide.flv"
            << QStringList{"-vcodec",    "h263", "-acodec", "libfaac", "-ar",     "8000",
                           "-ac",        "1",    "-s",      "176*118", "-padtop", "14",
                           "-padbottom", "14",   "-vol",    "100"}
            << "rounded.3gp" << QSize(176, 144) << "h263"
            << "aac" << -1.0;
        QTest::newRow("crop without scaling")
            << "flv1.flv" << QStringList{"-vcodec", "mpeg4",       "-acodec", "libfaac", "-croptop",
                                         "40",      "-cropbottom", "40",      "-vol",    "100"}
            << "crop.3g2" << QSize(320, 160) << "mpeg4"
            << "aac" << -1.0;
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
        QTest::newRow("start only")
            << "flv1.flv"
            << QStringList{"-ss", "1.5", "-vcodec", "mpeg4", "-acodec", "libfaac", "-vol", "100"}
            << "tail.3g2" << QSize(320, 240) << "mpeg4"
            << "aac" << 0.5;
        QTest::newRow("audio-only source")
            << "audio.flv" << threeGpOptions() << "audio.3gp" << QSize() << ""
            << "aac" << 2.0;
        QTest::newRow("video-only source") << "video.flv" << threeGpOptions(QStringLiteral("150"))
                                           << "video.3gp" << QSize(176, 144) << "h263"
                                           << "" << 2.0;
        QTest::newRow("odd source size")
            << "odd.avi" << threeGpOptions() << "odd.3gp" << QSize(176, 144) << "h263"
            << "aac" << -1.0;
        QTest::newRow("empty codecs, FLV's own")
            << "flv1.flv" << QStringList{"-vcodec", "", "-acodec", "", "-vol", "100"}
            << "defaults.flv" << QSize(320, 240) << "flv1"
            << "mp3" << -1.0;
        QTest::newRow("empty codecs, 3GP keeps a legal H.263 frame")
            << "flv1.flv" << QStringList{"-vcodec", "", "-acodec", "", "-vol", "100"}
            << "defaults.3gp" << QSize(352, 288) << "h263"
            << "aac" << -1.0;
        QTest::newRow("xvid with aspect")
            << "flv1.flv" << QStringList{"-vcodec", "xvid",    "-acodec", "libmp3lame", "-s",
                                         "320*240", "-aspect", "320:240", "-vol",       "100"}
            << "xvid.avi" << QSize(320, 240) << "mpeg4"
            << "mp3" << -1.0;
        QTest::newRow("MP4 as the starter profile")
            << "flv1.flv" << mp4Options(QStringLiteral("320x240")) << "starter.mp4"
            << QSize(320, 240) << "h264"
            << "aac" << 2.0;
        QTest::newRow("MP4 from an odd source size")
            << "odd.avi" << mp4Options(QStringLiteral("321x241")) << "odd.mp4" << QSize(320, 240)
            << "h264"
            << "aac" << -1.0;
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
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(probeStreamField(path(output), "v", "codec_name"), videoCodec);
        QCOMPARE(probeStreamField(path(output), "a", "codec_name"), audioCodec);
        if (frame.isValid()) {
            QCOMPARE(probeStreamField(path(output), "v", "width").toInt(), frame.width());
            QCOMPARE(probeStreamField(path(output), "v", "height").toInt(), frame.height());
        }
        if (seconds >= 0)
            QVERIFY2(qAbs(probeDuration(path(output)) - seconds) < 0.15,
                     qPrintable(QString::number(probeDuration(path(output)))));
    }

    void containerBrands_data()
    {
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
        const QString tags = runProgram(
            QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format_tags=major_brand",
                                        "-of", "default=noprint_wrappers=1:nokey=1", path(output)});
        QCOMPARE(tags.trimmed(), brand);
    }

    // Phones and browsers play an MP4 while it loads only when its index
    // comes first; the picture is H.264 as every player takes it.
    void mp4HasItsIndexBeforeTheMedia()
    {
        const QString output = path("faststart.mp4");
        QFile::remove(output);
        verifySuccessText(convert(path("h264.flv"), mp4Options(QStringLiteral("640x360")), output));
        const QStringList boxes = TopLevelBoxes(output);
        QVERIFY2(boxes.contains("moov") && boxes.contains("mdat"), qPrintable(boxes.join(' ')));
        QVERIFY2(boxes.indexOf("moov") < boxes.indexOf("mdat"), qPrintable(boxes.join(' ')));
        QCOMPARE(probeStreamField(output, "v", "pix_fmt"), QStringLiteral("yuv420p"));
        QCOMPARE(probeStreamField(output, "v", "profile"), QStringLiteral("Main"));
        const QString format = runProgram(QStringLiteral("ffprobe"),
                                          {"-v", "error", "-show_entries", "format=format_name",
                                           "-of", "default=noprint_wrappers=1:nokey=1", output});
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
        QCOMPARE(rows.size(), 240);
        for (int y : {0, 10, 27, 213, 230, 239})
            QVERIFY2(rows.at(y) < 24,
                     qPrintable(QStringLiteral("row %1: %2").arg(y).arg(rows.at(y))));
        for (int y : {33, 60, 120, 180, 206})
            QVERIFY2(rows.at(y) > 40,
                     qPrintable(QStringLiteral("row %1: %2").arg(y).arg(rows.at(y))));
    }

    void volumeChangesTheLevel()
    {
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
        QVERIFY2(qAbs(doubled - normal - 6.02) < 0.5,
                 qPrintable(QStringLiteral("%1 against %2").arg(doubled).arg(normal)));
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
        QTest::newRow("output folder missing")
            << "flv1.flv" << mpeg4Options() << "no folder/out.3g2";
        QTest::newRow("start past the end")
            << "flv1.flv" << QStringList{"-ss",   "00:00:10", "-t",      "00:00:02", "-vcodec",
                                         "mpeg4", "-acodec",  "libfaac", "-vol",     "100"}
            << "past.3g2";
        QTest::newRow("frame rate not a number")
            << "flv1.flv" << QStringList{"-vcodec", "mpeg4", "-r", "auto", "-vol", "100"}
            << "rate.3g2";
        QTest::newRow("H.263 picture larger than every frame")
            << "hd.flv" << QStringList{"-vcodec", "h263", "-acodec", "libfaac", "-vol", "100"}
            << "hd.3gp";
        QTest::newRow("MP4 into a missing folder")
            << "flv1.flv" << mp4Options(QStringLiteral("320x240")) << "no folder/out.mp4";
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

    void accessTokenIsRequired_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QStringList conversion{"-y", "-i", "FLV", "-vcodec", "mpeg4", "-vol", "100", "OUT"};
        QTest::newRow("nothing at all") << QStringList();
        QTest::newRow("no token") << conversion;
        QTest::newRow("wrong token") << QStringList{"abc"} + conversion;
        QTest::newRow("empty token") << QStringList{""} + conversion;
        QTest::newRow("token in other letters") << QStringList{token().toUpper()} + conversion;
    }
    void accessTokenIsRequired()
    {
        QFETCH(QStringList, arguments);
        const QString output = path("token.3g2");
        QFile::remove(output);
        arguments.replaceInStrings(QRegularExpression("^FLV$"), path("flv1.flv"));
        arguments.replaceInStrings(QRegularExpression("^OUT$"), output);
        const ToolResult result = runTool(arguments);
        QVERIFY2(result.exitCode > 0, qPrintable(result.text));
        QVERIFY(result.text.contains(QLatin1String("Error")));
        QVERIFY(!QFile::exists(output));
    }

    // A picture already there is kept; the new one takes the next free
    // name and gets the permissions the user's umask gives a new file.
    void snapshotKeepsAnOldPictureAndTakesTheNextName()
    {
        const QString picture = path("clip.flv-1.bmp");
        const QString next = path("clip.flv-1-1.bmp");
        QFile::remove(next);
        QVERIFY(writeOldPicture(picture));
        const mode_t oldMask = umask(027);
        const ToolResult result = snapshot(path("flv1.flv"), 1, picture);
        umask(oldMask);
        QVERIFY2(result.exitCode == 0, qPrintable(result.text));
        QFile old(picture);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("an older picture"));
        QCOMPARE(probeStreamField(next, "v", "codec_name"), QStringLiteral("bmp"));
        QCOMPARE(probeStreamField(next, "v", "width"), QStringLiteral("320"));
        QCOMPARE(probeStreamField(next, "v", "height"), QStringLiteral("240"));
        struct stat info = {};
        QCOMPARE(stat(QFile::encodeName(next).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0640);
        QCOMPARE(temporaryOutputs(), QStringList());
    }

    void failedSnapshotKeepsTheOldPicture()
    {
        const QString picture = path("clip.flv-10.bmp");
        QVERIFY(writeOldPicture(picture));
        const ToolResult result = snapshot(path("flv1.flv"), 10, picture);
        QVERIFY2(result.exitCode > 0, qPrintable(result.text));
        QVERIFY(result.text.contains(QLatin1String("Error")));
        QFile old(picture);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("an older picture"));
        QCOMPARE(temporaryOutputs(), QStringList());
    }

    // Stopping a snapshot leaves no temporary picture behind.
    void stoppedSnapshotLeavesNothing()
    {
        ClipSpec big;
        big.size = QSize(1920, 1080);
        big.seconds = 20;
        big.videoCodec = QStringLiteral("libx264");
        big.audio = false;
        if (!QFile::exists(path("big.mp4")))
            makeOrFail("big.mp4", big);
        QProcess tool;
        tool.start(toolPath(), {token(), "-i", path("big.mp4"), "-f", "image2", "-t", "0.0001",
                                "-ss", "19", path("big.mp4-19.bmp")});
        QVERIFY(tool.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!ChildProcesses(tool.processId()).isEmpty(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(temporaryOutputs().size(), 1, 10000);
        ::kill(static_cast<pid_t>(tool.processId()), SIGTERM);
        QVERIFY(tool.waitForFinished(10000));
        QCOMPARE(tool.exitStatus(), QProcess::CrashExit);
        QCOMPARE(temporaryOutputs(), QStringList());
        QVERIFY(!QFile::exists(path("big.mp4-19.bmp")));
    }

    // A name that is taken when the conversion ends is never written over
    // nor written through: the row fails with the reason and the finished
    // file is kept under the next free name. A plain file that stood there
    // from the start is replaced, as -y asks.
    void takenOutputNameIsLeftAlone_data()
    {
        QTest::addColumn<QString>("taker");  // what stands at the name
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
        const QString kept = path("taken-1.3gp");
        const QString target = path("elsewhere/target.3gp");
        for (const QString &file : {output, kept, target})
            QFile::remove(file);
        QDir(m_dir.path()).rmdir("elsewhere");
        if (taker == QLatin1String("dangling"))
            QVERIFY(QFile::link(target, output));
        if (taker == QLatin1String("link")) {
            QVERIFY(QDir(m_dir.path()).mkdir("elsewhere"));
            QVERIFY(writeOldPicture(target));
            QVERIFY(QFile::link(target, output));
        }
        if (taker == QLatin1String("plain"))
            QVERIFY(writeOldPicture(output));

        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(toolPath(), QStringList{token(), "-y", "-i", longClip()} + threeGpOptions() +
                                   QStringList{output});
        QVERIFY(tool.waitForStarted());
        if (taker == QLatin1String("appearing")) {
            QTRY_COMPARE_WITH_TIMEOUT(temporaryOutputs().size(), 1, 20000);
            QVERIFY(writeOldPicture(output));
        }
        QVERIFY(tool.waitForFinished(60000));
        const QString text = QString::fromUtf8(tool.readAll());
        QCOMPARE(temporaryOutputs(), QStringList());
        if (replaced) {
            verifySuccessText({text, tool.exitCode()});
            QCOMPARE(probeStreamField(output, "v", "codec_name"), QStringLiteral("h263"));
            QVERIFY(!QFile::exists(kept));
            return;
        }
        verifyFailureText({text, tool.exitCode()});
        QVERIFY2(text.contains(QLatin1String("\"-1\"")), qPrintable(text));
        QCOMPARE(probeStreamField(kept, "v", "codec_name"), QStringLiteral("h263"));
        QVERIFY(!QFile::exists(target) || QFileInfo(target).size() == 16);
        if (taker == QLatin1String("dangling"))
            QVERIFY(!QFile::exists(target));
        else
            QCOMPARE(QFileInfo(output).size(), 16);
    }

    // A source cut short converts what can be read; the tool says how much
    // of the expected length it reached and still ends with "global".
    void shortSourceIsNamedInAWarning_data()
    {
        QTest::addColumn<QStringList>("trim");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<double>("expectedSeconds");  // -1: the cut source's length
        QTest::newRow("cut, whole length") << QStringList() << true << -1.0;
        QTest::newRow("cut, trimmed length")
            << QStringList{"-ss", "0", "-t", "00:00:02"} << true << 2.0;
        QTest::newRow("cut, length past its end")
            << QStringList{"-ss", "0", "-t", "00:01:00"} << true << -1.0;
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
        part.write(whole.read(whole.size() / 4));
        part.close();
        const QString output = path("cut.3g2");
        QFile::remove(output);
        const ToolResult result =
            convert(path(cut ? "cut.flv" : "flv1.flv"), trim + mpeg4Options(), output);
        QVERIFY2(result.exitCode == 0, qPrintable(result.text));
        QVERIFY(result.text.trimmed().endsWith(QLatin1String(" s of output")));
        QVERIFY(!holdsRejectWord(result.text) && !result.text.contains(QLatin1String("Error")));
        static const QRegularExpression warning(
            QStringLiteral("Warning: the source ended early: ([0-9.]+) s of ([0-9.]+) s"));
        const QRegularExpressionMatch match = warning.match(result.text);
        QCOMPARE(match.hasMatch(), cut);
        if (!cut)
            return;
        const double expected =
            expectedSeconds < 0 ? probeDuration(path("cut.flv")) : expectedSeconds;
        QVERIFY2(qAbs(match.captured(2).toDouble() - expected) < 0.01, qPrintable(result.text));
        QVERIFY2(qAbs(match.captured(1).toDouble() - probeDuration(output)) < 0.2,
                 qPrintable(result.text));
    }

    // Ending the tool ends its ffmpeg: by a signal it can answer (and then
    // it says Error and removes its temporary file) or by one it cannot
    // (the kernel ends ffmpeg; only a hidden temporary file can stay). The
    // final name is never written.
    void endingTheToolEndsFfmpeg_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGKILL") << int(SIGKILL);
    }
    void endingTheToolEndsFfmpeg()
    {
        QFETCH(int, signalNumber);
        for (const QString &left : temporaryOutputs())
            QFile::remove(path(left));
        const QString output = path("killed.mp4");
        QFile::remove(output);
        QProcess tool;
        QByteArray text;
        QVERIFY2(startLongConversion(tool, output, text), text.constData());
        const QList<qint64> children = ChildProcesses(tool.processId());
        QCOMPARE(children.size(), 1);
        QCOMPARE(temporaryOutputs().size(), 1);
        ::kill(static_cast<pid_t>(tool.processId()), signalNumber);
        QVERIFY(tool.waitForFinished(10000));
        text += tool.readAll();
        QCOMPARE(tool.exitStatus(), QProcess::CrashExit);
        QVERIFY2(WaitUntilProcessEnded(children.first(), 5000), "ffmpeg outlived the tool");
        QVERIFY(!text.contains("global"));
        QVERIFY(!QFileInfo(output).exists() && !QFileInfo(output).isSymLink());
        if (signalNumber != SIGKILL) {
            QVERIFY2(text.contains("Error"), text.constData());
            QCOMPARE(temporaryOutputs(), QStringList());
        }
    }
};

QTEST_GUILESS_MAIN(DizArederaTest)
#include "tst_dizaredera.moc"

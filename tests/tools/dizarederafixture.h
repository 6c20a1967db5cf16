#pragma once

// The encoder tool as the program runs it: real ffmpeg, clips made by the
// test, results checked with ffprobe rather than by reading the tool's text
// back. What its tests share: running the tool, the options of the usual
// conversions, the checks of its text, and the folder of clips, where each
// test makes only the clips it converts.

#include <QtTest>

#include "settings/accesstoken.h"
#include "testmedia.h"
#include "testpaths.h"

namespace dizarederatest {

using namespace testsupport;

struct ToolResult {
    QString text;
    int exitCode = -1;  // -1: crashed or killed after the time limit
};

inline QString toolPath()
{
    return programDir() + QStringLiteral("/dizAredera");
}
inline QString token()
{
    return vidlark::ReadAccessToken(programDir());
}

inline ToolResult runTool(const QStringList &arguments, const QString &workingDir = QString())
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

inline ToolResult runWithToken(const QStringList &arguments, const QString &workingDir = QString())
{
    return runTool(QStringList{token()} + arguments, workingDir);
}

// The options of a 3GP conversion: H.263 at 176x144, AAC 8000 Hz mono.
inline QStringList threeGpOptions(const QString &volume = QStringLiteral("100"))
{
    return {"-vcodec", "h263", "-acodec", "libfaac", "-ar",  "8000",
            "-ac",     "1",    "-s",      "176*144", "-vol", volume};
}

// The options of a 3G2 conversion: MPEG-4 and AAC, the source's picture size.
inline QStringList mpeg4Options()
{
    return {"-vcodec", "mpeg4", "-acodec", "libfaac", "-vol", "100"};
}

inline ToolResult convert(const QString &source, const QStringList &options, const QString &output,
                          const QString &workingDir = QString())
{
    return runWithToken(QStringList{"-y", "-i", source} + options + QStringList{output},
                        workingDir);
}

inline bool holdsRejectWord(const QString &text)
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
inline void verifySuccessText(const ToolResult &result)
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

inline void verifyFailureText(const ToolResult &result)
{
    QVERIFY2(result.exitCode > 0, qPrintable(result.text));
    QVERIFY2(result.text.contains(QLatin1String("Error")), qPrintable(result.text));
    QVERIFY2(!result.text.contains(QLatin1String("global")), qPrintable(result.text));
}

// The clips' folder of one test run and what the tests do in it.
class DizArederaFixture {
protected:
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

    // Checks what every run needs, then makes the named clips of the set
    // below. cover.mp3 is made from audio.flv: name it after audio.flv.
    void prepare(const QStringList &clips)
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(!token().isEmpty(), "the access token must be readable beside the tool");
        for (const QString &clip : clips)
            makeNamedClip(clip);
    }

private:
    void makeNamedClip(const QString &name)
    {
        ClipSpec flv1;  // 2 s, 320x240, Sorenson Spark and MP3
        ClipSpec h264;
        h264.size = QSize(640, 360);
        h264.videoCodec = QStringLiteral("libx264");
        h264.audioCodec = QStringLiteral("aac");
        ClipSpec audio;
        audio.video = false;
        ClipSpec video;
        video.audio = false;
        ClipSpec odd;
        odd.size = QSize(321, 241);
        odd.seconds = 1;
        odd.videoCodec = QStringLiteral("mpeg4");
        odd.container = QStringLiteral("avi");
        ClipSpec shortClip;
        shortClip.seconds = 0.4;
        ClipSpec hd;
        hd.size = QSize(1920, 1080);
        hd.seconds = 0.2;
        hd.videoCodec = QStringLiteral("libx264");
        hd.audio = false;
        ClipSpec wide;  // 3:2, whose fit into 176x144 misses H.263's frame
        wide.size = QSize(360, 240);
        const QMap<QString, ClipSpec> made{{"flv1.flv", flv1},   {"h264.flv", h264},
                                           {"audio.flv", audio}, {"video.flv", video},
                                           {"odd.avi", odd},     {"short.flv", shortClip},
                                           {"hd.flv", hd},       {"wide.flv", wide}};
        if (made.contains(name)) {
            makeOrFail(name, made.value(name));
            return;
        }
        if (name == QLatin1String("undecodable.avi"))
            QVERIFY(makeUndecodableAvi(path("undecodable.avi"), odd));
        if (name != QLatin1String("cover.mp3"))
            return;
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
};

}  // namespace dizarederatest

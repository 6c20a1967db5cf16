// Conversions fitted to a size with the real encoder tool and ffmpeg:
// sources that move a lot, hardly at all, or carry talk, limits of a phone
// message, a mail and more. Every output is at most the limit and, where
// the pictures can take the bits, at least 90 % of it; a limit that cannot
// be met fails with the smallest possible size and leaves no file; a stop
// in any pass leaves nothing.
#include <signal.h>

#include <QtTest>

#include "childprocesses.h"
#include "dizarederafixture.h"

using namespace dizarederatest;

namespace {

// The 3GP profile: H.263 at 176x144 and 15 pictures a second, AAC of
// 12.2 kbit/s at 8000 Hz mono.
const QStringList kThreeGp = {"-vcodec", "h263",    "-b",      "120k", "-r",  "15",
                              "-acodec", "libfaac", "-ar",     "8000", "-ac", "1",
                              "-ab",     "12.2k",   "-qscale", "6",    "-s",  "176*144"};
// The 3G2 profile: MPEG-4 with AAC of 32 kbit/s.
const QStringList kThreeG2 = {"-vcodec", "mpeg4", "-b",       "300k", "-acodec", "libfaac",
                              "-ar",     "22050", "-ac",      "1",    "-ab",     "32k",
                              "-qscale", "6",     "-threads", "3",    "-s",      "176*144"};
// The MP4 starter: H.264 with stereo AAC of 128 kbit/s.
const QStringList kMp4 = {"-vcodec", "libx264", "-b",       "512k", "-acodec", "libfaac",
                          "-ar",     "44100",   "-ac",      "2",    "-ab",     "128k",
                          "-qscale", "6",       "-threads", "3",    "-s",      "320*240"};

struct Run {
    QString text;
    int exitCode = -1;  // -1: ended by a signal
};

// The seconds of each progress line, in order.
QList<double> progressSeconds(const QString &text)
{
    static const QRegularExpression line(QStringLiteral("^time=([0-9]+\\.[0-9]{2}) bitrate="),
                                         QRegularExpression::MultilineOption);
    QList<double> seconds;
    for (auto match = line.globalMatch(text); match.hasNext();)
        seconds << match.next().captured(1).toDouble();
    return seconds;
}

}  // namespace

class DizArederaSizeFitTest : public QObject, public DizArederaFixture {
    Q_OBJECT
private:
    // The tool's own temporary folder: notes of first passes must not stay.
    QString tempDir() const { return path("tmp"); }

    void startTool(QProcess &tool, const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), tempDir());
        tool.setProcessEnvironment(environment);
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(toolPath(), QStringList{token(), "-y"} + arguments);
    }

    Run fit(const QString &source, const QStringList &options, qint64 limit, const QString &output)
    {
        QProcess tool;
        startTool(tool, QStringList{"-i", source} + options +
                            QStringList{"-vol", "100", "-maxsize", QString::number(limit), output});
        Run run;
        if (!tool.waitForFinished(300000)) {
            tool.kill();
            tool.waitForFinished();
        }
        run.text = QString::fromUtf8(tool.readAll());
        if (tool.exitStatus() == QProcess::NormalExit)
            run.exitCode = tool.exitCode();
        return run;
    }

    // Nothing but the sources (and wanted outputs) in the clips' folder,
    // nothing at all in the tool's temporary folder.
    void verifyNothingLeft()
    {
        QCOMPARE(temporaryOutputs(), QStringList());
        QCOMPARE(QDir(tempDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void makeSource(const QString &name, const QString &picture, const QString &sound)
    {
        int code = -1;
        const QString text =
            runProgram(QStringLiteral("ffmpeg"),
                       {"-v",    "error", "-nostdin", "-y",   "-f",         "lavfi",     "-i",
                        picture, "-f",    "lavfi",    "-i",   sound,        "-shortest", "-c:v",
                        "flv1",  "-q:v",  "3",        "-c:a", "libmp3lame", path(name)},
                       &code);
        QVERIFY2(code == 0, qPrintable(text));
    }

private slots:
    void initTestCase()
    {
        prepare({"h264.flv"});
        QVERIFY(QDir().mkpath(tempDir()));
        // Moving noise with a tone: every picture costs as much as a key picture.
        makeSource("noise.flv", "color=c=gray:s=320x240:r=25:d=40,noise=alls=100:allf=t+u",
                   "sine=frequency=440:duration=40");
        // Colour bars that never move, with pink noise that rises and falls.
        makeSource("still.flv", "smptebars=s=320x240:r=25:d=60",
                   "anoisesrc=d=60:c=pink:a=0.3,volume='0.5+0.5*sin(2*PI*3*t)':eval=frame");
        // Sound alone: its own rate is fitted.
        int code = -1;
        const QString text = runProgram(
            QStringLiteral("ffmpeg"),
            {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
             "anoisesrc=d=60:c=pink:a=0.3,volume='0.5+0.5*sin(2*PI*3*t)':eval=frame", "-c:a",
             "libmp3lame", "-b:a", "128k", path("sound.flv")},
            &code);
        QVERIFY2(code == 0, qPrintable(text));
        // A moving test picture with a voice-like tone, loud and soft by turns.
        makeSource("talk.flv", "testsrc=s=320x240:r=25:d=40",
                   "sine=f=220:d=40,volume='0.6+0.4*sin(2*PI*4*t)':eval=frame");
    }

    void outputFitsTheLimit_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<double>("seconds");  // of output
        // False where even the finest steps of the encoder give a smaller
        // file: a picture that never moves has nothing to spend bits on.
        QTest::addColumn<bool>("fills");
        const QStringList first20 = {"-t", "00:00:20"};
        QTest::newRow("noise, 3GP, MMS")
            << "noise.flv" << first20 + kThreeGp << "3gp" << qint64(300'000) << 20.0 << true;
        QTest::newRow("noise, 3GP, 2 MB")
            << "noise.flv" << first20 + kThreeGp << "3gp" << qint64(2'000'000) << 20.0 << true;
        QTest::newRow("noise, 3GP, 10 MB")
            << "noise.flv" << kThreeGp << "3gp" << qint64(10'000'000) << 40.0 << true;
        QTest::newRow("noise, 3G2, 2 MB")
            << "noise.flv" << first20 + kThreeG2 << "3g2" << qint64(2'000'000) << 20.0 << true;
        QTest::newRow("noise, MP4, 2 MB")
            << "noise.flv" << first20 + kMp4 << "mp4" << qint64(2'000'000) << 20.0 << true;
        QTest::newRow("noise, MP4, 10 MB")
            << "noise.flv" << first20 + kMp4 << "mp4" << qint64(10'000'000) << 20.0 << true;
        QTest::newRow("talk, 3GP, MMS")
            << "talk.flv" << kThreeGp << "3gp" << qint64(300'000) << 40.0 << true;
        QTest::newRow("talk, MP4, 2 MB")
            << "talk.flv" << kMp4 << "mp4" << qint64(2'000'000) << 40.0 << true;
        QTest::newRow("talk, 3GP, 2 MB")
            << "talk.flv" << kThreeGp << "3gp" << qint64(2'000'000) << 40.0 << false;
        QTest::newRow("still, 3GP, MMS")
            << "still.flv" << kThreeGp << "3gp" << qint64(300'000) << 60.0 << false;
        QTest::newRow("still, MP4, 2 MB")
            << "still.flv" << kMp4 << "mp4" << qint64(2'000'000) << 60.0 << false;
        QTest::newRow("sound alone, MP4, MMS")
            << "sound.flv" << kMp4 << "mp4" << qint64(300'000) << 60.0 << true;
        // Sound alone never goes above the profile's rate.
        QTest::newRow("sound alone, MP4, 2 MB")
            << "sound.flv" << kMp4 << "mp4" << qint64(2'000'000) << 60.0 << false;
        // A sound-only output of a source with a picture: its sound is fitted.
        QTest::newRow("noise, MP3 sound only, MMS")
            << "noise.flv"
            << QStringList{"-acodec", "libmp3lame", "-ar", "44100", "-ac", "2", "-ab", "128k"}
            << "mp3" << qint64(300'000) << 40.0 << true;
        // Trimmed, cropped and louder.
        QTest::newRow("noise, 3GP, MMS, trim, crop, volume")
            << "noise.flv"
            << QStringList{"-ss", "00:00:05",  "-t", "00:00:15", "-croptop",
                           "10",  "-cropleft", "20", "-vol",     "250"} +
                   kThreeGp
            << "3gp" << qint64(300'000) << 15.0 << true;
    }
    void outputFitsTheLimit()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, options);
        QFETCH(QString, extension);
        QFETCH(qint64, limit);
        QFETCH(double, seconds);
        QFETCH(bool, fills);
        const QString output = path("fitted \"q\" \u00e9.") + extension;
        QFile::remove(output);
        const Run run = fit(path(source), options, limit, output);
        verifySuccessText(ToolResult{run.text, run.exitCode});
        const qint64 bytes = QFileInfo(output).size();
        QVERIFY2(bytes > 0 && bytes <= limit, qPrintable(QString::number(bytes)));
        if (fills)
            QVERIFY2(bytes >= 0.9 * double(limit), qPrintable(QString::number(bytes)));
        QVERIFY2(qAbs(probeDuration(output) - seconds) < 1.0,
                 qPrintable(QString::number(probeDuration(output))));
        QCOMPARE(decodeProblems(output), QString());
        // One progress over all passes and tries: it never goes back, and
        // ends near the whole length (the end line makes the rest).
        const QList<double> progress = progressSeconds(run.text);
        QVERIFY(!progress.isEmpty());
        for (qsizetype i = 1; i < progress.size(); ++i)
            QVERIFY2(progress.at(i) >= progress.at(i - 1), qPrintable(run.text));
        QVERIFY2(progress.last() >= 0.85 * seconds && progress.last() <= seconds + 0.5,
                 qPrintable(run.text));
        verifyNothingLeft();
        QFile::remove(output);
    }

    // A limit below what the length takes fails with the smallest size
    // that would be possible, and no output: 300 kB for a minute of
    // 128 kbit/s sound (known before converting), or for 40 s of noise
    // of a phone clip at 150 kB, below its sound and the lowest picture.
    void unreachableLimitFailsWithTheSmallestSize_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<qint64>("limit");
        QTest::newRow("sound alone is larger") << "still.flv" << kMp4 << "mp4" << qint64(300'000);
        QTest::newRow("below sound and the lowest picture")
            << "noise.flv" << kThreeGp << "3gp" << qint64(150'000);
    }
    void unreachableLimitFailsWithTheSmallestSize()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, options);
        QFETCH(QString, extension);
        QFETCH(qint64, limit);
        const QString output = path("too small.") + extension;
        const Run run = fit(path(source), options, limit, output);
        verifyFailureText(ToolResult{run.text, run.exitCode});
        const QRegularExpression reason(
            QStringLiteral("Error: Unable to fit the output into %1 kB: the smallest possible "
                           "size is about ([0-9.]+) (kB|MB)\\.")
                .arg(limit / 1000));
        const QRegularExpressionMatch match = reason.match(run.text);
        QVERIFY2(match.hasMatch(), qPrintable(run.text));
        const double smallest =
            match.captured(1).toDouble() * (match.captured(2) == QLatin1String("MB") ? 1e6 : 1e3);
        QVERIFY2(smallest > double(limit), qPrintable(run.text));
        QVERIFY(!QFileInfo::exists(output));
        verifyNothingLeft();
    }

    // A picture copied as it is keeps its size: the limit is refused with
    // why, and no output is left.
    void copiedPictureCannotBeFitted()
    {
        const QString output = path("copied.mp4");
        const Run run = fit(path("h264.flv"), {"-vcodec", "copy", "-acodec", "copy"}, 300'000,
                            output);
        verifyFailureText(ToolResult{run.text, run.exitCode});
        QVERIFY2(run.text.contains(QStringLiteral("the picture is copied as it is")),
                 qPrintable(run.text));
        QVERIFY(!QFileInfo::exists(output));
        verifyNothingLeft();
    }

    // A stop in the first pass or in the second leaves no output, no
    // hidden part and no notes of the first pass.
    void stopInAnyPassLeavesNothing_data()
    {
        QTest::addColumn<double>("stopAfter");  // seconds of progress seen
        QTest::newRow("first pass") << 0.0;
        QTest::newRow("second pass") << 8.0;  // the first pass ends at 6 s
    }
    void stopInAnyPassLeavesNothing()
    {
        QFETCH(double, stopAfter);
        const QString output = path("stopped.mp4");
        QProcess tool;
        startTool(tool, QStringList{"-i", path("noise.flv"), "-t", "00:00:20"} + kMp4 +
                            QStringList{"-vol", "100", "-maxsize", "10000000", output});
        QVERIFY(tool.waitForStarted());
        QByteArray text;
        QElapsedTimer waited;
        waited.start();
        bool seen = false;
        while (!seen && tool.state() == QProcess::Running && waited.elapsed() < 120000) {
            tool.waitForReadyRead(100);
            text += tool.readAll();
            const QList<double> progress = progressSeconds(QString::fromUtf8(text));
            seen = !progress.isEmpty() && progress.last() >= stopAfter;
        }
        QVERIFY2(seen && tool.state() == QProcess::Running, text.constData());
        QVERIFY(!QDir(tempDir()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
        const QList<qint64> children = ChildProcesses(tool.processId());
        ::kill(static_cast<pid_t>(tool.processId()), SIGTERM);
        QVERIFY(tool.waitForFinished(10000));
        text += tool.readAll();
        QCOMPARE(tool.exitStatus(), QProcess::CrashExit);
        for (const qint64 child : children)
            QVERIFY2(WaitUntilProcessEnded(child, 5000), "ffmpeg outlived the tool");
        QVERIFY(!text.contains("global"));
        QVERIFY(!QFileInfo::exists(output));
        verifyNothingLeft();
    }
};

QTEST_GUILESS_MAIN(DizArederaSizeFitTest)
#include "tst_dizaredera_sizefit.moc"

// The encoder tool's probe with real ffmpeg: its report of the clips the
// test makes, the sources it refuses, awkward paths, texts inside a source
// that must not reach the report, and sessions that answer many probes.

#include <sys/stat.h>

#include <QtTest>

#include "dizarederafixture.h"
#include "flvrewriter.h"
#include "testmedia.h"
#include "testpaths.h"

using namespace testsupport;
using namespace dizarederatest;

namespace {

ToolResult probe(const QString &source, const QString &workingDir = QString())
{
    return runWithToken({"-y", "-i", source, "-t", "0.001", programDir() + "/inadd.wmv"},
                        workingDir);
}

// The program's reading of a probe report (see the logic test for why).
QSize programReadsResolution(const QString &report)
{
    // Without the label the default QSize comes back, which is invalid (-1 x -1), so a sound-only
    // clip can be compared with QSize().
    const qsizetype r = report.indexOf(QLatin1String("Resolution:"));
    if (r < 0)
        return {};
    // Fixed columns, not a search for the "x": the label takes 11 characters and a blank one, so
    // the width fills columns 12 to 15 and the height starts at 17. "Resolution: 1920x1080" gives
    // 1920 and 1080. A narrower width must be padded to four columns, or "320x" would be read as a
    // number and give 0.
    return {report.mid(r + 12, 4).trimmed().toInt(), report.mid(r + 17, 4).trimmed().toInt()};
}

// Seconds from the eleven characters after "Duration: ", or -1 when the label is missing or the
// text does not split into three parts. "00:01:02.50" gives 0 + 60 + 2.5 = 62.5. Since no clip
// plays -1 s, a missing duration also fails the callers' comparison.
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

}  // namespace

// QObject has to stay the first base class, as moc demands. Qt Test runs initTestCase before the
// other slots and calls each `_data` slot before the test of the same name, once for all its rows.
// The tests share one folder of clips, so a test that writes there uses names of its own.
class DizArederaProbingTest : public QObject, public DizArederaFixture {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        prepare({"flv1.flv", "h264.flv", "audio.flv", "video.flv", "odd.avi", "short.flv", "hd.flv",
                 "undecodable.avi", "cover.mp3"});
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
        // This name is in neither the clip specs nor the text branch below, so nothing creates it
        // and the probe meets a path without a file.
        QTest::newRow("missing") << "probe-missing.txt"
                                 << "tr-missing.flv";
    }
    void reportMatchesRecordedTranscripts()
    {
        QFETCH(QString, transcript);
        QFETCH(QString, clip);
        // Each spec sets only what differs from the ClipSpec defaults.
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
        // The file object lives only in this block: its destructor flushes and closes the text
        // before the probe reads it.
        if (clip == QLatin1String("tr-text.flv")) {
            QFile text(path(clip));
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("Just some words, no video here.\n");
        }
        QFile recorded(fixturesDir() + QStringLiteral("/transcripts/") + transcript);
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        // Empty lines are dropped here and from the tool's text alike, so a final line break makes
        // no difference, while the content and order of the other lines must match exactly.
        const QStringList expected =
            QString::fromUtf8(recorded.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const ToolResult result = probe(path(clip));
        QCOMPARE(result.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
        // Exit code and wording must agree in both directions: 0 exactly when no reject word is
        // printed. This one check serves the rows that succeed and those that are refused.
        QCOMPARE(result.exitCode == 0, !holdsRejectWord(result.text));
    }

    // What cannot be decoded is refused by the probe, as the old test
    // conversion refused it, even though its stream facts read well.
    void undecodableStreamIsRejected()
    {
        // Shows first that the width can be read, so the refusal below comes from decoding and not
        // from an unreadable header.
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
        // mkfifo fails if the name exists, hence the removal at the end. No writer ever opens this
        // FIFO, so a plain blocking open for reading would not return.
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QElapsedTimer clock;
        clock.start();
        const ToolResult probed = probe(fifo);
        QVERIFY2(clock.elapsed() < 30000, "the probe waited on the FIFO");
        QVERIFY2(probed.exitCode > 0, qPrintable(probed.text));
        QVERIFY2(holdsRejectWord(probed.text), qPrintable(probed.text));
        QFile::remove(fifo);
    }

    // One run answers many probes: paths in, each ended by a NUL; for each
    // the report a probe of that file alone prints, ended by a NUL. The run
    // ends when its input does.
    void probeSessionAnswersAsSingleProbes()
    {
        // The line break in the name shows that only the NUL ends a path. QFile::copy does not
        // overwrite, so an existing copy is kept.
        const QString odd = path("-odd\nname.flv");
        QVERIFY(QFile::exists(odd) || QFile::copy(path("flv1.flv"), odd));
        QFile notes(path("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("no video\n") > 0);
        notes.close();
        // The same good clip stands first and last: after a missing file, a text file and an odd
        // name the session must still answer it as before.
        const QStringList sources{path("flv1.flv"), path("gone.flv"), path("notes.txt"), odd,
                                  path("flv1.flv")};
        QProcess session;
        session.setProcessChannelMode(QProcess::MergedChannels);
        session.start(toolPath(), {token(), "-probe-session"});
        QVERIFY(session.waitForStarted());
        // The NUL is appended as a single char; an empty string literal would add nothing and the
        // paths would run together.
        for (const QString &source : sources)
            session.write(QFile::encodeName(source) + '\0');
        // End of input is what lets the session finish; with the channel open it would wait for
        // another path until the time limit below.
        session.closeWriteChannel();
        QVERIFY(session.waitForFinished(60000));
        QCOMPARE(session.exitStatus(), QProcess::NormalExit);
        QCOMPARE(session.exitCode(), 0);
        // Five reports, each ended by a NUL, split into six parts. The last must be empty: nothing
        // may follow the final NUL.
        QList<QByteArray> reports = session.readAll().split('\0');
        QCOMPARE(reports.size(), sources.size() + 1);
        QVERIFY(reports.takeLast().isEmpty());
        for (int i = 0; i < sources.size(); ++i)
            QCOMPARE(QString::fromUtf8(reports[i]), probe(sources[i]).text);
        // Equality with single probes would also hold if both were wrong in the same way, so some
        // contents are checked directly.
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
        // The first output shows that the session is up and answering. Its input stays open, so
        // the signal, not the end of input, has to end it.
        QVERIFY(session.waitForReadyRead(30000));
        session.terminate();
        QVERIFY(session.waitForFinished(5000));
        // QProcess reports death by a signal as CrashExit; a session that caught the signal and
        // returned an exit code would give NormalExit.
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
        // An invalid size stands for a report with no "Resolution:" line at all; the cover picture
        // below must not count as video either.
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
        // The length a player plays, which the header only estimates.
        const double played = decodedSeconds(path(clip));
        QVERIFY2(qAbs(reportedSeconds(result.text) - played) < 0.03,
                 qPrintable(result.text + QStringLiteral("plays %1 s").arg(played)));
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
        // The temporary object creates or empties the file and closes it at the end of the
        // statement, leaving zero bytes.
        QFile(path("empty.flv")).open(QIODevice::WriteOnly);
        QFile text(path("text.flv"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Just some words, no video here.\n");
        text.close();
        QFile whole(path("flv1.flv"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile truncated(path("truncated.flv"));
        QVERIFY(truncated.open(QIODevice::WriteOnly));
        // The first 300 bytes of a good clip keep its start, so the file is recognisable but
        // incomplete. The sources are made again for every row; mkpath below accepts a folder that
        // already exists.
        truncated.write(whole.read(300));
        truncated.close();
        QDir(m_dir.path()).mkpath("folder.flv");

        const ToolResult probed = probe(path(source));
        QVERIFY2(probed.exitCode > 0, qPrintable(probed.text));
        QVERIFY2(holdsRejectWord(probed.text), qPrintable(probed.text));
        QVERIFY(!probed.text.contains(QLatin1String("Duration:")));

        // The conversion must refuse the same source by itself, without relying on an earlier
        // probe.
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
        // QFile::copy fails when the target exists, so what an earlier run left is removed first.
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
        // A failed check inside verifySuccessText returns only from that helper, so the test has
        // to stop here itself before it looks into the output.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(probeStreamField(path(output), "v", "width"), QStringLiteral("176"));
    }

    void sourceTextsNeverReachTheReport()
    {
        const QString tagged = path("tagged.flv");
        int code = -1;
        // The streams are copied unchanged, so this clip differs from flv1.flv in its texts: words
        // of refusal, of success and of progress that would mislead a reader of the report if they
        // were echoed.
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
        // Only the false progress is looked for here: "global" cannot be ruled out, since a
        // successful conversion prints it in its own last line.
        QVERIFY(!converted.text.contains(QLatin1String("time=99")));
    }
};

// Guiless: the test runs on a QCoreApplication and needs no display. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(DizArederaProbingTest)
#include "tst_dizaredera_probing.moc"

// What a Flash video holds, not what its header says: sources whose tags
// the test rewrites as other muxers, recorders and metadata injectors write
// them are probed and converted whole by the encoder tool, judged by
// decoding them as a player does.

#include <QtTest>

#include "dizarederafixture.h"
#include "flvrewriter.h"

using namespace testsupport;
using namespace dizarederatest;

namespace {

// The options the program writes for a whole row of each profile (no -t:
// a row that runs to the end has none), Normal qualities, 4:3 picture.
QStringList profileOptions(const QString &profile)
{
    if (profile == QLatin1String("3gp"))
        return {"-ss", "00:00:00",   "-vcodec", "h263", "-b",   "120k",    "-r",
                "15",  "-acodec",    "libfaac", "-ar",  "8000", "-ac",     "1",
                "-ab", "24k",        "-qscale", "6",    "-s",   "176*132", "-padtop",
                "6",   "-padbottom", "6",       "-vol", "100"};
    if (profile == QLatin1String("3g2"))
        return {"-ss",     "00:00:00", "-vcodec", "mpeg4",      "-b",       "120k", "-r",
                "15",      "-acodec",  "libfaac", "-ar",        "22050",    "-ac",  "1",
                "-ab",     "32k",      "-qscale", "6",          "-threads", "3",    "-s",
                "176*132", "-padtop",  "6",       "-padbottom", "6",        "-vol", "100"};
    return {"-ss",      "00:00:00", "-vcodec", "libx264", "-b",   "1000k", "-acodec", "aac",
            "-ar",      "44100",    "-ac",     "2",       "-ab",  "128k",  "-qscale", "6",
            "-threads", "3",        "-s",      "320*240", "-vol", "100"};
}

// Seconds of the probe report's "Duration: hh:mm:ss.cc", -1 without one.
double reportedSeconds(const QString &report)
{
    static const QRegularExpression duration(
        QStringLiteral("Duration: ([0-9]{2}):([0-9]{2}):([0-9]{2}\\.[0-9]{2})"));
    const QRegularExpressionMatch match = duration.match(report);
    if (!match.hasMatch())
        return -1;
    return match.captured(1).toInt() * 3600 + match.captured(2).toInt() * 60 +
           match.captured(3).toDouble();
}

struct Source {
    const char *name;
    const char *file;
    bool cut;  // cut off in the middle of a tag
};
const Source kSources[] = {{"as made", "made.flv", false},
                           {"clock starts at 37 s", "late.flv", false},
                           {"clock jumps forward", "jump.flv", false},
                           {"header says a tenth", "tenth.flv", false},
                           {"header says ten times", "tenfold.flv", false},
                           {"header without duration", "noduration.flv", false},
                           {"cut mid-tag", "cut.flv", true}};

}  // namespace

class DizArederaRealLengthTest : public QObject, public DizArederaFixture {
    Q_OBJECT

    // An 8 s clip as ffmpeg makes it, rewritten by `rewrite`.
    QString rewritten(const QString &name, const std::function<bool(FlvFile &)> &rewrite,
                      std::optional<double> cutAt = std::nullopt)
    {
        std::optional<FlvFile> flv = readFlv(path("made.flv"));
        if (!flv || !rewrite(*flv) || !flv->write(path(name), cutAt))
            return QString();
        return path(name);
    }

private slots:
    void initTestCase()
    {
        prepare({});
        ClipSpec eight;
        eight.seconds = 8;
        makeOrFail("made.flv", eight);
        QVERIFY(!rewritten("late.flv", [](FlvFile &f) {
                     f.shiftClock(37000);
                     return true;
                 }).isEmpty());
        // Plays 13 s; its header says 8.
        QVERIFY(!rewritten("jump.flv", [](FlvFile &f) {
                     f.insertGap(4000, 5000);
                     return true;
                 }).isEmpty());
        QVERIFY(!rewritten("tenth.flv", [](FlvFile &f) {
                     return f.scaleHeaderDuration(0.1);
                 }).isEmpty());
        QVERIFY(!rewritten("tenfold.flv", [](FlvFile &f) {
                     return f.scaleHeaderDuration(10);
                 }).isEmpty());
        QVERIFY(!rewritten("noduration.flv", [](FlvFile &f) {
                     return f.removeHeaderDuration();
                 }).isEmpty());
        QVERIFY(!rewritten(
                     "cut.flv", [](FlvFile &) { return true; }, 0.4)
                     .isEmpty());
        QCOMPARE(readFlv(path("noduration.flv"))->headerDuration(), std::nullopt);
        QVERIFY(qAbs(decodedSeconds(path("jump.flv")) - 13) < 0.1);
    }

    // The report's duration is how long the source plays.
    void probeGivesThePlayingLength_data()
    {
        QTest::addColumn<QString>("source");
        for (const Source &source : kSources)
            QTest::newRow(source.name) << QString::fromLatin1(source.file);
    }
    void probeGivesThePlayingLength()
    {
        QFETCH(QString, source);
        const ToolResult probe = runWithToken(
            {"-y", "-i", path(source), "-t", "0.001", programDir() + QStringLiteral("/inadd.wmv")});
        QVERIFY2(probe.exitCode == 0, qPrintable(probe.text));
        const double played = decodedSeconds(path(source));
        QVERIFY(played > 1);
        QVERIFY2(qAbs(reportedSeconds(probe.text) - played) < 0.1,
                 qPrintable(QStringLiteral("%1 plays %2 s").arg(probe.text).arg(played)));
    }

    // A whole row converts all the source plays, warned only when the
    // source was cut off.
    void wholeConversionsReachTheRealEnd_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("profile");
        for (const Source &source : kSources) {
            for (const char *profile : {"3gp", "3g2", "mp4"}) {
                QTest::addRow("%s, %s", source.name, profile)
                    << QString::fromLatin1(source.file) << source.cut
                    << QString::fromLatin1(profile);
            }
        }
    }
    void wholeConversionsReachTheRealEnd()
    {
        QFETCH(QString, source);
        QFETCH(bool, cut);
        QFETCH(QString, profile);
        const QString output = path(QFileInfo(source).completeBaseName() + "." + profile);
        QFile::remove(output);
        const ToolResult result = convert(path(source), profileOptions(profile), output);
        QVERIFY2(result.exitCode == 0, qPrintable(result.text));
        QVERIFY(result.text.trimmed().section(QLatin1Char('\n'), -1).contains("global"));
        QVERIFY(!holdsRejectWord(result.text) && !result.text.contains(QLatin1String("Error")));
        const double played = decodedSeconds(path(source));
        const double converted = decodedSeconds(output);
        QVERIFY2(
            qAbs(converted - played) <= 0.1,
            qPrintable(
                QStringLiteral("%1 s of %2 s\n%3").arg(converted).arg(played).arg(result.text)));
        QCOMPARE(result.text.contains(QLatin1String("Warning: the source ended early")), cut);
    }

    // A new frame rate ends the last picture with the source's last frame:
    // at most one output frame past it, at every rate the settings offer.
    void newFrameRateStopsAtTheLastFrame_data()
    {
        QTest::addColumn<QString>("rate");
        for (const char *rate : {"8", "10", "12", "15", "20", "23.97", "24", "25", "29.97", "30"})
            QTest::newRow(rate) << QString::fromLatin1(rate);
    }
    void newFrameRateStopsAtTheLastFrame()
    {
        QFETCH(QString, rate);
        const QString output = path("rate.3g2");
        QFile::remove(output);
        verifySuccessText(
            convert(path("made.flv"),
                    {"-vcodec", "mpeg4", "-r", rate, "-acodec", "libfaac", "-vol", "100"}, output));
        // The source's last picture lasts one frame of its 25 per second.
        const std::optional<FlvFile> made = readFlv(path("made.flv"));
        QVERIFY(made);
        double sourceEnd = 0;
        for (const FlvTag &tag : made->tags) {
            if (tag.type == 9)
                sourceEnd = tag.timestampMs / 1000.0 + 1.0 / 25;
        }
        const double videoEnd = probeStreamField(output, "v", "duration").toDouble();
        QVERIFY(sourceEnd > 7.9);
        QVERIFY2(videoEnd >= sourceEnd - 1.0 / rate.toDouble() - 0.001 &&
                     videoEnd <= sourceEnd + 1.0 / rate.toDouble() + 0.001,
                 qPrintable(QStringLiteral("video ends at %1 s, the source's at %2 s")
                                .arg(videoEnd)
                                .arg(sourceEnd)));
    }
};

QTEST_GUILESS_MAIN(DizArederaRealLengthTest)
#include "tst_dizaredera_reallength.moc"

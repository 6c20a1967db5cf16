/*
 * Checks the encoder command that BuildConvertCommand derives from a row's record, both as log
 * text and as the argument list that is started, and what the result would write back to the row.
 * Apart from two tests that call a single function directly, the tests take the record of
 * H263Record, change a few fields and compare the outcome, often with exact text in which the
 * number of blanks matters. The helpers cut the text back into words to hold it against the
 * arguments. The commands are compared but not run; files are created only where a taken output
 * name or a long folder is the point.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "convert/convertcommand.h"
#include "convert/outputsize.h"
#include "record/rowpaths.h"

using namespace vidlark;

namespace {

// The first value is the folder the program is expected in and the second becomes the first
// argument, as CheckArgumentsMatchText and h263Example show. Nothing has to exist there.
const EncoderTool kTool{QStringLiteral("/prog"), QStringLiteral("zlt")};

// The 3GP row of the h263 example: 4:3 fit of a 176*144 phone screen.
TStartRecord H263Record()
{
    // Duration stays unset here, so the length of 10 seconds is passed as -t;
    // lengthOnlyWhenTheSelectionEndsInside sets it to see the other case.
    TStartRecord r;
    r.SourceFile = QStringLiteral("/src/clip.flv");
    r.StartTime = QStringLiteral("00:00:00");
    r.ClipLength = QStringLiteral("00:00:10");
    r.VideoSize = QStringLiteral("176*144");
    r.FrameRate = QStringLiteral("Auto");
    r.VideoCodec = QStringLiteral("h263");
    r.VideoBitRate = QStringLiteral("120 kbps");
    r.SampleRate = QStringLiteral("8000 Hz");
    r.Channels = QStringLiteral("1 Channel Mono");
    r.AudioCodec = QStringLiteral("libfaac");
    r.AudioBitRate = QStringLiteral("24 kbps");
    r.ZoomMode = Zoom4x3;
    r.SourceWidth = 320;
    r.SourceHeight = 240;
    r.OutputExt = QStringLiteral(".3gp");
    // No file of this name may exist on the machine that runs the tests: a taken output would be
    // renamed and the expected texts would no longer match.
    r.DestinationFile = QStringLiteral("/out/clip.3gp");
    return r;
}

// The command text cut into words the way a reader of the log would: blanks
// separate, double quotes hold a path together. Empty values leave no word.
QStringList WordsOf(const QString &text)
{
    // For example, -ss  00:00:00 -i "/src/a b.flv" gives -ss, 00:00:00, -i and /src/a b.flv. Two
    // blanks in a row give no extra word, since inWord is false at the second.
    QStringList words;
    QString word;
    bool quoted = false;
    bool inWord = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            // The quote itself is dropped, so a path that contains quotes does not come back
            // whole; everyOption checks its paths in the argument list instead.
            quoted = !quoted;
            inWord = true;
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

// What is started must say what the text says.
void CheckArgumentsMatchText(const ToolCommand &c)
{
    // Empty arguments are taken out because the text shows only blanks for them;
    // emptyValuesStayArguments checks those. A QCOMPARE that fails here returns from this helper
    // only: the test counts as failed, but the caller runs on.
    QStringList nonEmpty = c.arguments;
    nonEmpty.removeAll(QString());
    QCOMPARE(QStringList{QStringLiteral("dizAredera")} + nonEmpty, WordsOf(c.text));
    QCOMPARE(c.program, QStringLiteral("/prog/dizAredera"));
}

// For records that must give a command. On an error it logs the reason and returns an empty
// command, so the caller's comparison fails with a readable cause instead of reading an empty
// optional.
ToolCommand CommandOf(const TStartRecord &record)
{
    const ConvertCommandResult result = BuildConvertCommand(kTool, record);
    if (!result.command)
        qWarning() << "unexpected error:" << result.error;
    return result.command.value_or(ToolCommand());
}

// The record as the row holds it once the command is taken.
TStartRecord Stored(TStartRecord record, const ConvertCommandResult &result)
{
    result.update.applyTo(record);
    return record;
}

}  // namespace

// Each slot with a _data partner runs once for every row the partner adds, and QTest names the row
// in a failure. The slots share no members, so they can be run alone or in any order.
class ConvertCommandTest : public QObject {
    Q_OBJECT
private slots:
    void sizeOptions_data()
    {
        QTest::addColumn<int>("sourceWidth");
        QTest::addColumn<int>("sourceHeight");
        QTest::addColumn<QString>("videoSize");
        // As the row names tell, 0 is full screen, 1 keeps the source's proportions, 2 is 16:9 and
        // 3 is 4:3. The expected texts are the whole of the size part, leading blanks included.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("storedSize");
        // clang-format off
        QTest::newRow("keep, wide source into 4:3")  << 640 << 360 << "320*240" << 1 << "  -padtop 30  -padbottom 30  -s 320*180" << "320*240";
        // The height limits: 144 * 480 / 640 = 108 wide, and (176 - 108) / 2 = 34 on either side.
        QTest::newRow("keep, tall source")           << 480 << 640 << "176*144" << 1 << "  -padleft 34  -padright 34  -s 108*144" << "176*144";
        QTest::newRow("keep, same ratio")            << 400 << 300 << "320*240" << 1 << "  -s 320*240" << "320*240";
        // 176 * 200 / 320 = 110 high leaves 34 lines. Half of that is the odd 17, so the pads are
        // 16 and 18, which still add up to 144 with the picture.
        QTest::newRow("keep, pad made even")         << 320 << 200 << "176*144" << 1 << "  -padtop 16  -padbottom 18  -s 176*110" << "176*144";
        // Pads made even that would overshoot the profile's size: the far one takes the rest.
        QTest::newRow("keep, 4096x2160 into 3G2")    << 4096 << 2160 << "176*144" << 1 << "  -padtop 24  -padbottom 26  -s 176*94" << "176*144";
        // 144 * 1080 / 1920 = 81 is made even as 82. The 94 left over would be 47 and 47, and
        // become 46 and 48.
        QTest::newRow("keep, tall, pad overshoots")  << 1080 << 1920 << "176*144" << 1 << "  -padleft 46  -padright 48  -s 82*144" << "176*144";
        QTest::newRow("16:9, height made even")      << 320 << 240 << "176*144" << 2 << "  -padtop 22  -padbottom 22  -s 176*100" << "176*144";
        // 352 * 9 / 16 = 198 leaves 90 lines. Unlike the keep mode, this one leaves the odd pads
        // of 45 as they are.
        QTest::newRow("16:9, odd pad kept")          << 320 << 240 << "352*288" << 2 << "  -padtop 45  -padbottom 45  -s 352*198" << "352*288";
        // The full width would need 225 lines of the 200, so the height limits: 200 * 16 / 9 =
        // 355.6 gives 356, and 44 are left for the sides.
        QTest::newRow("16:9, wider target")          << 320 << 240 << "400*200" << 2 << "  -padleft 22  -padright 22  -s 356*200" << "400*200";
        QTest::newRow("16:9, exact ratio")           << 320 << 240 << "320*180" << 2 << "  -s 320*180" << "320*180";
        QTest::newRow("4:3")                         << 320 << 240 << "176*144" << 3 << "  -padtop 6  -padbottom 6  -s 176*132" << "176*144";
        QTest::newRow("4:3, exact ratio")            << 640 << 360 << "320*240" << 3 << "  -s 320*240" << "320*240";
        QTest::newRow("4:3, half to even")           << 320 << 240 << "182*144" << 3 << "  -padtop 4  -padbottom 4  -s 182*136" << "182*144";
        QTest::newRow("full screen")                 << 320 << 240 << "320*240" << 0 << "  -s 320*240" << "320*240";
        QTest::newRow("full screen, source size")    << 320 << 240 << "640x480" << 0 << "" << "640x480";
        QTest::newRow("full screen, empty size")     << 320 << 240 << ""        << 0 << "" << "320x240";
        QTest::newRow("keep, empty size")            << 320 << 240 << ""        << 1 << "  -s 320*240" << "320x240";
        // Auto, like a size left empty, stands for the source's own size. The option is written
        // with a star, the stored size with an x.
        QTest::newRow("keep, Auto size")             << 320 << 240 << "Auto"    << 1 << "  -s 320*240" << "320x240";
        QTest::newRow("keep, x size")                << 320 << 240 << "160x120" << 1 << "  -s 160*120" << "160x120";
        // A mode outside the known four adds no size option but is not an error.
        QTest::newRow("unknown mode")                << 320 << 240 << "176*144" << 7 << "" << "176*144";
        // clang-format on
    }
    void sizeOptions()
    {
        QFETCH(int, sourceWidth);
        QFETCH(int, sourceHeight);
        QFETCH(QString, videoSize);
        QFETCH(int, mode);
        QFETCH(QString, options);
        QFETCH(QString, storedSize);

        TStartRecord r = H263Record();
        r.SourceWidth = sourceWidth;
        r.SourceHeight = sourceHeight;
        r.VideoSize = videoSize;
        r.ZoomMode = mode;
        const ConvertCommandResult built = BuildConvertCommand(kTool, r);
        QVERIFY2(built.command, qPrintable(built.error));
        const ToolCommand &c = *built.command;
        // Anchoring the options between -qscale and -vol makes an extra option in that stretch
        // fail the test.
        QVERIFY(
            c.text.contains(QStringLiteral(" -qscale 6") + options + QStringLiteral("   -vol  ")));
        // The stored size is the profile's frame and not the picture inside it: at 4:3 the text
        // says -s 176*132 while the row keeps 176*144.
        QCOMPARE(built.update.videoSize, storedSize);
        QCOMPARE(Stored(r, built).VideoSize.str(), storedSize);
        CheckArgumentsMatchText(c);
    }

    // Pins the whole command. The 4:3 picture of a 176 wide frame is 176 * 3 / 4 = 132 high, which
    // leaves 12 lines for two pads of 6; Auto as frame rate leaves out -r.
    void h263Example()
    {
        const ToolCommand c = CommandOf(H263Record());
        QCOMPARE(c.text, QStringLiteral(
                             "dizAredera zlt -y -i \"/src/clip.flv\"  -ss  00:00:00  -t  00:00:10"
                             "  -vcodec  h263  -b 120k  -acodec  libfaac  -ar  8000 -ac 1 -ab 24k"
                             "  -qscale 6  -padtop 6  -padbottom 6  -s 176*132   -vol  100"
                             "   \"/out/clip.3gp\""));
        const QStringList expected{"zlt",        "-y",       "-i",           "/src/clip.flv",
                                   "-ss",        "00:00:00", "-t",           "00:00:10",
                                   "-vcodec",    "h263",     "-b",           "120k",
                                   "-acodec",    "libfaac",  "-ar",          "8000",
                                   "-ac",        "1",        "-ab",          "24k",
                                   "-qscale",    "6",        "-padtop",      "6",
                                   "-padbottom", "6",        "-s",           "176*132",
                                   "-vol",       "100",      "/out/clip.3gp"};
        QCOMPARE(c.arguments, expected);
    }

    // Turns on options the h263 row leaves out: frame rate, threads, aspect and the four crops.
    // The 16:9 picture of a 400 by 200 frame is 356 wide, from 355.6, which gives side pads of 22
    // and the aspect 356:200.
    void everyOption()
    {
        TStartRecord r = H263Record();
        r.SourceFile = QStringLiteral("/src/a b \"q\".flv");
        r.StartTime = QStringLiteral("00:00:05");
        r.ClipLength = QStringLiteral("00:00:03.50");
        r.VideoSize = QStringLiteral("400*200");
        r.FrameRate = QStringLiteral("25");
        r.VideoCodec = QStringLiteral("xvid");
        r.VideoBitRate = QStringLiteral("512 kbps");
        r.SampleRate = QStringLiteral("44100 Hz");
        r.Channels = QStringLiteral("2 Channels Stereo");
        r.AudioCodec = QStringLiteral("libmp3lame");
        r.AudioBitRate = QStringLiteral("12.2 kbps");
        r.ZoomMode = Zoom16x9;
        r.CropTop = QStringLiteral("4");
        r.CropLeft = QStringLiteral("6");
        r.CropRight = QStringLiteral("8");
        r.CropBottom = QStringLiteral("10");
        r.Volume = 250;
        r.OutputExt = QStringLiteral(".avi");
        // The name starts with a dash; with the folder in front it cannot be read as an option.
        r.DestinationFile = QStringLiteral("/out/-a b.avi");
        const ToolCommand c = CommandOf(r);
        QCOMPARE(c.text,
                 QStringLiteral(
                     "dizAredera zlt -y -i \"/src/a b \"q\".flv\"  -ss  00:00:05  -t  00:00:03"
                     "  -vcodec  xvid  -b 512k  -r  25  -acodec  libmp3lame  -ar  44100  -ac  2"
                     " -ab 12.2k  -qscale 6 -threads 3  -padleft 22  -padright 22  -s 356*200"
                     "  -aspect  356:200  -croptop  4  -cropleft  6  -cropright  8"
                     "  -cropbottom  10   -vol  250   \"/out/-a b.avi\""));
        // Paths stay whole arguments whatever they hold.
        QCOMPARE(c.arguments.at(3), QStringLiteral("/src/a b \"q\".flv"));
        QCOMPARE(c.arguments.last(), QStringLiteral("/out/-a b.avi"));
        QCOMPARE(c.arguments.mid(c.arguments.indexOf("-aspect"), 2),
                 QStringList({"-aspect", "356:200"}));
        QCOMPARE(c.arguments.mid(c.arguments.indexOf("-cropbottom"), 4),
                 QStringList({"-cropbottom", "10", "-vol", "250"}));
    }

    // A size limit goes to the encoder as its byte count, just before the
    // output; a row without one keeps its command as it was.
    void sizeLimitReachesTheEncoder()
    {
        TStartRecord r = H263Record();
        const ToolCommand plain = CommandOf(r);
        QVERIFY(!plain.text.contains(QLatin1String("-maxsize")));
        r.MaxSizeBytes = 300'000;
        const ToolCommand limited = CommandOf(r);
        QVERIFY2(limited.text.endsWith(
                     QStringLiteral("   -vol  100  -maxsize  300000   \"/out/clip.3gp\"")),
                 qPrintable(limited.text));
        QCOMPARE(limited.arguments.mid(limited.arguments.size() - 3),
                 QStringList({"-maxsize", "300000", "/out/clip.3gp"}));
        // Apart from the two new arguments the command is unchanged: all but the last three of one
        // equal all but the last of the other.
        QCOMPARE(limited.arguments.mid(0, limited.arguments.size() - 3),
                 plain.arguments.mid(0, plain.arguments.size() - 1));
        CheckArgumentsMatchText(limited);
    }

    // Each row sets the video codec and one more field of the h263 row and
    // names a piece that must then appear and one that must not.
    void pieces_data()
    {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("absent");
        // clang-format off
        QTest::newRow("frame rate auto is passed")   << "h263" << "FrameRate" << "auto" << "  -b 120k  -r  auto  -acodec  " << "";
        // Only the exact spelling Auto leaves the rate out; auto in small letters, in the row
        // above, is passed on.
        QTest::newRow("frame rate Auto is not")      << "h263" << "FrameRate" << "Auto" << "h263  -b 120k  -acodec" << "  -r  ";
        QTest::newRow("bit rate without blank")      << "h263" << "VideoBitRate" << "120kbps" << "  -b 12k  " << "-b 120k";
        QTest::newRow("bit rate without kbps")       << "h263" << "VideoBitRate" << "120" << "  -vcodec  h263  -acodec" << "-b ";
        // For h263 the quality option goes together with the audio bit rate: without -ab there is
        // no -qscale either, and the size part follows -ac directly.
        QTest::newRow("audio rate without kbps")     << "h263" << "AudioBitRate" << "24" << "-ac 1  -padtop 6" << "-qscale";
        QTest::newRow("audio rate with decimals")    << "h263" << "AudioBitRate" << "12.2 kbps" << "-ac 1 -ab 12.2k  -qscale 6  -padtop" << "";
        // The 8000 does not come from the row here: h263 has a fixed sample rate.
        QTest::newRow("h263 ignores sample rate")    << "h263" << "SampleRate" << "44100 Hz" << "  -ar  8000 -ac 1 -ab" << "44100";
        QTest::newRow("mpeg4 takes sample rate")     << "mpeg4" << "SampleRate" << "22050 Hz" << "  -ar  22050  -ac  1 -ab 24k  -qscale 6 -threads 3  -padtop" << "";
        QTest::newRow("sample rate without Hz")      << "mpeg4" << "SampleRate" << "8000" << "libfaac  -ac  1 -ab" << "-ar";
        QTest::newRow("stereo")                      << "mpeg4" << "Channels" << "2 Channels Stereo" << "  -ac  2 -ab" << "";
        QTest::newRow("empty channels")              << "mpeg4" << "Channels" << "" << "  -ac   -ab 24k" << "";
        // The codec is compared with its letter case. H263 therefore takes the general path, with
        // -threads 3, and the fixed sample rate and channel text of h263 must not appear.
        QTest::newRow("H263 in capitals is not h263") << "H263" << "Channels" << "1 Channel Mono" << " -threads 3" << "-ar  8000 -ac 1";
        QTest::newRow("empty video codec")           << "" << "Channels" << "1 Channel Mono" << "  -vcodec    -b 120k" << "-ar  8000 -ac 1";
        // CRF and a level give -crf in place of -b. The rows below fix its limits: a whole number,
        // no level past the x264 scale, which ends at 51, and capital letters. Those that break
        // them get neither option.
        QTest::newRow("constant quality")            << "libx264" << "VideoBitRate" << "CRF 23" << "  -vcodec  libx264  -crf  23  -acodec  " << "-b ";
        QTest::newRow("quality text not a level")    << "libx264" << "VideoBitRate" << "CRF 2x" << "  -vcodec  libx264  -acodec  " << "-crf";
        QTest::newRow("quality past the scale")      << "libx264" << "VideoBitRate" << "CRF 52" << "  -vcodec  libx264  -acodec  " << "-crf";
        QTest::newRow("quality in small letters")    << "libx264" << "VideoBitRate" << "crf 23" << "  -vcodec  libx264  -acodec  " << "-crf";
        QTest::newRow("one crop")                    << "h263" << "CropLeft" << "12" << "  -s 176*132  -cropleft  12   -vol" << "-croptop";
        // clang-format on
    }
    void pieces()
    {
        QFETCH(QString, codec);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, present);
        QFETCH(QString, absent);
        TStartRecord r = H263Record();
        r.VideoCodec = codec;
        // A misspelt field name in a row must fail, or the row would test the record without its
        // change; the last branch sees to that.
        if (field == QLatin1String("FrameRate"))
            r.FrameRate = value;
        else if (field == QLatin1String("VideoBitRate"))
            r.VideoBitRate = value;
        else if (field == QLatin1String("AudioBitRate"))
            r.AudioBitRate = value;
        else if (field == QLatin1String("SampleRate"))
            r.SampleRate = value;
        else if (field == QLatin1String("Channels"))
            r.Channels = value;
        else if (field == QLatin1String("CropLeft"))
            r.CropLeft = value;
        else
            QFAIL("unknown field");
        const ToolCommand c = CommandOf(r);
        QVERIFY2(c.text.contains(present), qPrintable(c.text));
        // Any text contains the empty string, so a row that leaves this column empty would fail
        // without the test for it.
        if (!absent.isEmpty())
            QVERIFY2(!c.text.contains(absent), qPrintable(c.text));
        CheckArgumentsMatchText(c);
    }

    // An empty codec must keep its place in the list. If it were dropped, -vcodec would take -b as
    // its value and the options after it would shift.
    void emptyValuesStayArguments()
    {
        TStartRecord r = H263Record();
        r.VideoCodec = QString();
        r.AudioCodec = QString();
        const ToolCommand c = CommandOf(r);
        const int vcodec = c.arguments.indexOf(QStringLiteral("-vcodec"));
        QCOMPARE(c.arguments.mid(vcodec, 3), QStringList({"-vcodec", "", "-b"}));
        const int acodec = c.arguments.indexOf(QStringLiteral("-acodec"));
        QCOMPARE(c.arguments.mid(acodec, 3), QStringList({"-acodec", "", "-ar"}));
    }

    // Each try puts -1 onto the last name tried and does not count up: clip.3gp and clip-1.3gp are
    // taken, so clip-1-1.3gp follows and not clip-2.3gp.
    void uniqueOutputChain()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.path() + QLatin1Char('/');
        for (const char *name : {"clip.3gp", "clip-1.3gp"}) {
            QFile f(folder + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        TStartRecord r = H263Record();
        r.DestinationFile = folder + QStringLiteral("clip.3gp");
        const ConvertCommandResult built = BuildConvertCommand(kTool, r);
        QVERIFY2(built.command, qPrintable(built.error));
        const ToolCommand &c = *built.command;
        const TStartRecord stored = Stored(r, built);
        QCOMPARE(stored.DestinationFile.str(), folder + QStringLiteral("clip-1-1.3gp"));
        QVERIFY(built.update.renamed);
        QCOMPARE(FileNameOf(built.update.destination), QStringLiteral("clip-1-1.3gp"));
        QCOMPARE(c.arguments.last(), folder + QStringLiteral("clip-1-1.3gp"));
        QVERIFY(
            c.text.endsWith(QStringLiteral("   \"") + folder + QStringLiteral("clip-1-1.3gp\"")));

        // The next run of the same row finds its earlier output and goes on.
        QFile f(folder + QStringLiteral("clip-1-1.3gp"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Built from the stored record, so the search starts at clip-1-1.3gp; the record as first
        // filled would start again at clip.3gp.
        const ConvertCommandResult next = BuildConvertCommand(kTool, stored);
        QVERIFY(next.update.renamed);
        QCOMPARE(FileNameOf(next.update.destination), QStringLiteral("clip-1-1-1.3gp"));
    }

    // The index goes in front of the first occurrence of the extension.
    void uniqueNameCutsBeforeFirstExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("unique");
        // The first .3gp ends the kept part at my, and everything from there on gives way to -1
        // and the extension.
        QTest::newRow("extension inside the name") << "my.3gp.video.3gp" << ".3gp" << "my-1.3gp";
        QTest::newRow("extension in capitals") << "clip.MP4" << ".MP4" << "clip-1.MP4";
        QTest::newRow("named .MP4 only") << ".MP4" << ".MP4" << "-1.MP4";
    }
    void uniqueNameCutsBeforeFirstExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, ext);
        QFETCH(QString, unique);
        QTemporaryDir dir;
        const QString taken = dir.path() + QLatin1Char('/') + name;
        QFile f(taken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(UniqueOutputPath(taken, ext), dir.path() + QLatin1Char('/') + unique);
    }

    void freeDestinationIsLeftAlone()
    {
        const TStartRecord r = H263Record();
        const ConvertCommandResult built = BuildConvertCommand(kTool, r);
        QVERIFY2(built.command, qPrintable(built.error));
        QCOMPARE(Stored(r, built).DestinationFile.str(), QStringLiteral("/out/clip.3gp"));
        // Not renamed: the name the row shows stays as it is.
        QVERIFY(!built.update.renamed);
        QCOMPARE(built.update.destination, QStringLiteral("/out/clip.3gp"));
    }

    // The row's field holds 255 characters: a longer path is refused, never
    // cut into the name of some other file.
    void pathTheRowCannotHoldIsRefused()
    {
        TStartRecord r = H263Record();
        const QString whole =
            QStringLiteral("/out/") + QString(300, QLatin1Char('f')) + QStringLiteral("/clip.3gp");
        r.DestinationFile = whole;
        const ConvertCommandResult result = BuildConvertCommand(kTool, r);
        QVERIFY(!result.command);
        QVERIFY2(result.error.contains(QStringLiteral("255 characters")), qPrintable(result.error));
        QVERIFY(!result.update.renamed);
        QVERIFY(result.update.destination.isEmpty());
    }

    // A taken path of exactly 255 characters: its "-1" name does not fit the
    // row, so no name is tried that the field would cut.
    void freeNameThatWouldNotFitIsRefused()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.path() + QLatin1Char('/');
        // The 4 is the length of .3gp, so the path comes to exactly 255 for a temporary folder of
        // any usual length, and -1 would make it 257.
        const QString taken =
            folder + QString(255 - folder.size() - 4, QLatin1Char('c')) + QStringLiteral(".3gp");
        QCOMPARE(taken.size(), 255);
        QFile file(taken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        TStartRecord r = H263Record();
        r.DestinationFile = taken;
        const ConvertCommandResult result = BuildConvertCommand(kTool, r);
        QVERIFY(!result.command);
        QVERIFY2(result.error.contains(QStringLiteral("no free output name")),
                 qPrintable(result.error));
        QVERIFY(!result.update.renamed);
        QVERIFY(result.update.destination.isEmpty());
    }

    // The batch holds the path whole: it is written as given, and its
    // "-1" name grows past the row's field.
    void pathGivenWholeIsWrittenWhole()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString folder = dir.path();
        // Each round adds a separator and 60 characters: from a folder of 20 the path grows to 81,
        // 142, 203, 264 and 325. The length is spread over several names because file systems
        // limit a single name more tightly than a path, and each folder must exist before the next
        // is made in it.
        while (folder.size() < 280) {
            folder += QLatin1Char('/') + QString(60, QLatin1Char('d'));
            QVERIFY(QDir().mkdir(folder));
        }
        const QString wanted = folder + QStringLiteral("/clip.3gp");
        TStartRecord r = H263Record();
        r.DestinationFile = wanted;
        // The third argument carries the whole path. Without it a path of this length would be
        // refused, as pathTheRowCannotHoldIsRefused shows.
        ConvertCommandResult result = BuildConvertCommand(kTool, r, wanted);
        QVERIFY2(result.command, qPrintable(result.error));
        QCOMPARE(result.destination, wanted);
        QVERIFY(!result.update.renamed);
        QCOMPARE(result.command->arguments.last(), wanted);
        CheckArgumentsMatchText(*result.command);

        QFile file(wanted);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        result = BuildConvertCommand(kTool, r, wanted);
        QVERIFY2(result.command, qPrintable(result.error));
        QCOMPARE(result.destination, folder + QStringLiteral("/clip-1.3gp"));
        QCOMPARE(result.command->arguments.last(), result.destination);
        QVERIFY(result.update.renamed);
        QCOMPARE(result.update.destination, result.destination);
        QCOMPARE(FileNameOf(result.update.destination), QStringLiteral("clip-1.3gp"));
        // The field keeps the whole path it was given, cut where it is read.
        QCOMPARE(Stored(r, result).DestinationFile.given(), result.destination);
    }

    // A name longer than the system takes is refused before the encoder
    // starts, with that reason, in the row and in the batch alike.
    void nameTheSystemRefusesIsRefused()
    {
        // The letter takes two bytes in UTF-8, so the name has 134 characters but 130 * 2 + 4 =
        // 264 bytes. A count of characters would let it through.
        const QString longName = QString(130, QChar(0x00e9)) + QStringLiteral(".3gp");
        for (const bool given : {false, true}) {
            TStartRecord r = H263Record();
            r.DestinationFile = QStringLiteral("/out/") + longName;
            const ConvertCommandResult result =
                given ? BuildConvertCommand(kTool, r, r.DestinationFile.str())
                      : BuildConvertCommand(kTool, r);
            QVERIFY(!result.command);
            QVERIFY2(result.error.contains(QStringLiteral("255 bytes")), qPrintable(result.error));
        }
    }

    void openCasesGiveErrors_data()
    {
        QTest::addColumn<QString>("videoSize");
        QTest::addColumn<int>("sourceWidth");
        QTest::addColumn<int>("sourceHeight");
        QTest::addColumn<int>("mode");
        // The rows are of two kinds: sizes that give no positive width and height, and a source
        // with one side unknown while the mode needs its ratio.
        QTest::newRow("no height") << "320*" << 320 << 240 << 1;
        QTest::newRow("letters") << "abc*x" << 320 << 240 << 3;
        QTest::newRow("letters, full screen") << "abc*x" << 320 << 240 << 0;
        QTest::newRow("bare x") << "x" << 320 << 240 << 2;
        // Only one side is 0. With both at 0 the source counts as sound only and converts, as
        // soundOnlySourceHasNoPictureOptions shows.
        QTest::newRow("unknown source, keep") << "176*144" << 0 << 240 << 1;
        QTest::newRow("zero width, 16:9") << "0*144" << 320 << 240 << 2;
        QTest::newRow("zero height, 4:3") << "176*0" << 320 << 240 << 3;
        QTest::newRow("zero height, keep") << "176*0" << 320 << 240 << 1;
    }
    void openCasesGiveErrors()
    {
        QFETCH(QString, videoSize);
        QFETCH(int, sourceWidth);
        QFETCH(int, sourceHeight);
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString taken = dir.path() + QStringLiteral("/clip.3gp");
        QFile f(taken);
        // The output is taken on purpose: a rename reported along with the error would show up in
        // the update.
        QVERIFY(f.open(QIODevice::WriteOnly));
        TStartRecord r = H263Record();
        r.VideoSize = videoSize;
        r.SourceWidth = sourceWidth;
        r.SourceHeight = sourceHeight;
        r.ZoomMode = mode;
        r.DestinationFile = taken;
        const ConvertCommandResult result = BuildConvertCommand(kTool, r);
        QVERIFY(!result.command);
        QVERIFY(!result.error.isEmpty());
        // A command that is not run has nothing for the row: no size, no
        // "-1" name although the path is taken.
        QVERIFY(result.update.videoSize.isEmpty());
        QVERIFY(!result.update.renamed);
        QVERIFY(result.update.destination.isEmpty());
    }

    // Only the length of a selection that ends inside the source is passed:
    // one that reaches the end runs to the source's real end, past the
    // whole second its record keeps.
    void lengthOnlyWhenTheSelectionEndsInside_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("length");
        QTest::addColumn<bool>("lengthPassed");
        QTest::newRow("untrimmed") << "00:00:10" << "00:00:00" << "00:00:10" << false;
        // 4 + 6 = 10 seconds reaches the duration, so no -t is passed; in the next row 1 + 2 = 3
        // ends inside and -t stays.
        QTest::newRow("trimmed to the end") << "00:00:10" << "00:00:04" << "00:00:06" << false;
        QTest::newRow("trimmed inside") << "00:00:10" << "00:00:01" << "00:00:02" << true;
        QTest::newRow("unknown duration") << "" << "00:00:00" << "00:00:10" << true;
    }
    void lengthOnlyWhenTheSelectionEndsInside()
    {
        QFETCH(QString, duration);
        QFETCH(QString, start);
        QFETCH(QString, length);
        QFETCH(bool, lengthPassed);
        TStartRecord r = H263Record();
        r.Duration = duration;
        r.StartTime = start;
        r.ClipLength = length;
        const ToolCommand c = CommandOf(r);
        CheckArgumentsMatchText(c);
        // Exactly one of the two texts may appear: -ss directly before -vcodec when the length is
        // left out, -t between them when it is passed.
        QVERIFY(c.text.contains(QStringLiteral("  -ss  ") + start + QStringLiteral("  -vcodec")) !=
                lengthPassed);
        QCOMPARE(c.text.contains(QStringLiteral("  -ss  ") + start + QStringLiteral("  -t  ") +
                                 length + QStringLiteral("  -vcodec")),
                 lengthPassed);
        QCOMPARE(c.arguments.contains(QStringLiteral("-t")), lengthPassed);
    }

    // A source without a picture converts into sound alone, whatever the
    // profile says of the picture.
    void soundOnlySourceHasNoPictureOptions_data()
    {
        QTest::addColumn<QString>("videoCodec");
        QTest::addColumn<QString>("videoSize");
        QTest::addColumn<int>("zoom");
        QTest::newRow("3GP, 4:3") << "h263" << "176*144" << int(Zoom4x3);
        QTest::newRow("3G2, keep proportions") << "mpeg4" << "176*144" << int(ZoomKeepOriginal);
        QTest::newRow("MP4, source size") << "libx264" << "" << int(ZoomKeepOriginal);
        QTest::newRow("xvid, full screen") << "xvid" << "320*240" << int(ZoomFullScreen);
        QTest::newRow("16:9") << "mpeg4" << "320*240" << int(Zoom16x9);
    }
    void soundOnlySourceHasNoPictureOptions()
    {
        QFETCH(QString, videoCodec);
        QFETCH(QString, videoSize);
        QFETCH(int, zoom);
        TStartRecord r = H263Record();
        r.SourceWidth = 0;
        r.SourceHeight = 0;
        r.VideoCodec = videoCodec;
        r.VideoSize = videoSize;
        r.ZoomMode = zoom;
        // Crops are set so that their absence below means they were dropped and not that there
        // were none.
        r.CropTop = QStringLiteral("8");
        r.CropLeft = QStringLiteral("4");
        const ConvertCommandResult built = BuildConvertCommand(kTool, r);
        QVERIFY2(built.command, qPrintable(built.error));
        CheckArgumentsMatchText(*built.command);
        for (const char *option : {"-s", "-padtop", "-padleft", "-aspect", "-croptop", "-cropleft"})
            QVERIFY2(!built.command->arguments.contains(QLatin1String(option)), option);
        QVERIFY(built.command->arguments.contains(QStringLiteral("-acodec")));
        // The row keeps the profile's size although the command does not use it.
        QCOMPARE(Stored(r, built).VideoSize.str(), videoSize);
    }

    // With no size given, full screen stores the source's, here 0x0, and asks for no scaling.
    void fullScreenNeedsNoSourceSize()
    {
        // A source without a picture (sound only) converts in full-screen mode.
        const SizeOptionsResult r = BuildSizeOptions(QString(), 0, 0, 0);
        QVERIFY(r.options);
        QCOMPARE(r.options->text, QString());
        QCOMPARE(r.options->videoSize, QStringLiteral("0x0"));
    }
};

// The guiless main starts only a core application, so no display is needed. The .moc include has
// to stay below the class: the class is declared in a source file, and its meta-object code is
// compiled here.
QTEST_GUILESS_MAIN(ConvertCommandTest)
#include "tst_convertcommand.moc"

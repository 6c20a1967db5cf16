// The encoder tool's pure parts: reading the old option set, the meaning
// given to it in ffmpeg's terms, the probe report and the progress lines,
// each checked against the way the program reads the tool's text.

#include <QtTest>

#include "dizAredera/encodesettings.h"
#include "dizAredera/ffmpegarguments.h"
#include "dizAredera/ffmpegmessages.h"
#include "dizAredera/h263frame.h"
#include "dizAredera/legacycommand.h"
#include "dizAredera/formatguess.h"
#include "dizAredera/outputformat.h"
#include "dizAredera/probereport.h"
#include "dizAredera/progressfeed.h"

using namespace dizaredera;

namespace {

// The program's reading of a probe report: the width is the 4 characters 12
// after the 'R' of "Resolution:", the height the 4 characters 17 after it.
QSize programReadsResolution(const QString &report) {
    // "Resolution:" is 11 characters long, so one blank follows it and the width fills offsets 12
    // to 15. Offset 16 is the separator and the height starts at 17: in "Resolution: 1920x1080"
    // the two reads give "1920" and "1080".
    const qsizetype r = report.indexOf(QLatin1String("Resolution:"));
    if (r < 0)
        return {};
    bool widthOk = false;
    bool heightOk = false;
    // trimmed() lets a short number be filled up with blanks, but toInt() fails if the separator
    // slips into the four characters, which is how a shifted column shows up.
    const int width = report.mid(r + 12, 4).trimmed().toInt(&widthOk);
    const int height = report.mid(r + 17, 4).trimmed().toInt(&heightOk);
    // QSize(-1, -1) equals a default QSize, so a missing label and unreadable digits both give the
    // same invalid size.
    return widthOk && heightOk ? QSize(width, height) : QSize(-1, -1);
}

// The program's reading of a progress text: whole seconds from just behind
// "time=", q - p - 9 characters long, q being the first "bitrate".
QString programReadsSeconds(const QString &text) {
    // The 9 is made of the 5 characters of "time=" and 4 for the point, two decimals and a blank.
    // In "time=12.50 bitrate=N/A" p is 0 and q is 11, so 2 characters are taken from offset 5:
    // "12". A line with one or three decimals would be read wrongly.
    const qsizetype p = text.indexOf(QLatin1String("time="));
    const qsizetype q = text.indexOf(QLatin1String("bitrate"));
    if (p < 0 || q < 0 || q - p - 9 <= 0)
        return QString();
    return text.mid(p + 5, q - p - 9);
}

// For commands the test expects to be readable: qFatal() ends the whole run, not just one row, so
// tests of refused commands call ParseLegacyCommand themselves. The check also makes the
// dereference below valid.
LegacyCommand parsed(const QStringList &arguments) {
    const ParsedCommand result = ParseLegacyCommand(arguments);
    if (!result.command)
        qFatal("command not parsed: %s", qPrintable(result.error));
    return *result.command;
}

// The argument list the program builds for one row, empty fields included.
QStringList conversionArguments(const QString &videoCodec, const QString &output) {
    // The numbers belong together: a 176x100 picture with pads of 22 above and below makes a
    // 176x144 frame. Both -b and -qscale are present, which videoBitRateWinsOverQuantizer relies
    // on.
    return {
        QStringLiteral("-y"),       QStringLiteral("-i"),         QStringLiteral("/in/clip.flv"),
        QStringLiteral("-ss"),      QStringLiteral("00:00:05"),   QStringLiteral("-t"),
        QStringLiteral("00:00:10"), QStringLiteral("-vcodec"),    videoCodec,
        QStringLiteral("-b"),       QStringLiteral("120k"),       QStringLiteral("-acodec"),
        QStringLiteral("libfaac"),  QStringLiteral("-ar"),        QStringLiteral("8000"),
        QStringLiteral("-ac"),      QStringLiteral("1"),          QStringLiteral("-ab"),
        QStringLiteral("12.2k"),    QStringLiteral("-qscale"),    QStringLiteral("6"),
        QStringLiteral("-s"),       QStringLiteral("176*100"),    QStringLiteral("-padtop"),
        QStringLiteral("22"),       QStringLiteral("-padbottom"), QStringLiteral("22"),
        QStringLiteral("-vol"),     QStringLiteral("100"),        output};
}

// Gives the place of the value behind the first occurrence of the option, or -1 both when the
// option is absent and when it is the last entry with nothing behind it.
qsizetype indexAfter(const QStringList &list, const QString &option) {
    const qsizetype i = list.indexOf(option);
    return i < 0 || i + 1 >= list.size() ? -1 : i + 1;
}

// An absent option and an empty value cannot be told apart here, since a null QString compares
// equal to "". Rows that expect an empty text therefore mean that no such option with a value is
// passed on.
QString valueAfter(const QStringList &list, const QString &option) {
    const qsizetype i = indexAfter(list, option);
    return i < 0 ? QString() : list.at(i);
}

}  // namespace

// Most tests come in pairs: the slot ending in _data fills a table and its partner runs once for
// each row. The conversion tests share one path: arguments go through ParseLegacyCommand, then
// ReadEncodeSettings, then ConversionArguments, and the resulting list is searched with
// valueAfter(). The others call one function each for the probe report, the progress lines,
// ffmpeg's messages or the output format.
class DizArederaLogicTest : public QObject {
    Q_OBJECT
private slots:
    // The rows fence in what counts as a probe: -y, an input, a length of exactly 0.001 and an
    // output named inadd.wmv. Changing the length or the name, leaving out -y or adding other
    // options turns the same shape into a conversion.
    void formsOfTheProgramsCommands_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("probe")
            << QStringList{"-y", "-i", "/in/a b.flv", "-t", "0.001", "/opt/vidlark/inadd.wmv"}
            << int(CommandForm::Probe) << "/in/a b.flv"
            << "/opt/vidlark/inadd.wmv";
        QTest::newRow("probe with the command text's blanks")
            << QStringList{"-y", "-i", "/in/a.flv", "-t", "0.001", "", "/p/inadd.wmv", ""}
            << int(CommandForm::Probe) << "/in/a.flv"
            << "/p/inadd.wmv";
        // Whatever follows -i is the path, even when it is spelled like a known option. The first
        // "-t" is therefore the input and the second one the length option.
        QTest::newRow("probe of a source named like an option")
            << QStringList{"-y", "-i", "-t", "-t", "0.001", "/p/inadd.wmv"}
            << int(CommandForm::Probe) << "-t"
            << "/p/inadd.wmv";
        QTest::newRow("conversion to the scratch name")
            << QStringList{"-y",     "-i",   "/in/a b.flv", "-ss", "00:00:00", "-t",
                           "0.001",  "-vcodec", "wmv2",     "-vol", "100",     "/opt/vidlark/inadd.wmv"}
            << int(CommandForm::Conversion) << "/in/a b.flv"
            << "/opt/vidlark/inadd.wmv";
        QTest::newRow("probe shape with another length")
            << QStringList{"-y", "-i", "/in/a.flv", "-t", "0.002", "/p/inadd.wmv"}
            << int(CommandForm::Conversion) << "/in/a.flv"
            << "/p/inadd.wmv";
        QTest::newRow("probe shape to another name")
            << QStringList{"-y", "-i", "/in/a.flv", "-t", "0.001", "/p/inadd.wmv.3gp"}
            << int(CommandForm::Conversion) << "/in/a.flv"
            << "/p/inadd.wmv.3gp";
        QTest::newRow("probe shape without -y")
            << QStringList{"-i", "/in/a.flv", "-t", "0.001", "/p/inadd.wmv"}
            << int(CommandForm::Conversion) << "/in/a.flv"
            << "/p/inadd.wmv";
        QTest::newRow("conversion") << conversionArguments("h263", "/out/clip.3gp")
                                    << int(CommandForm::Conversion) << "/in/clip.flv"
                                    << "/out/clip.3gp";
        QTest::newRow("snapshot") << QStringList{"-i",     "/in/clip.flv", "-f",
                                                 "image2", "-t",           "0.0001",
                                                 "-ss",    "42",           "/shots/clip.flv-42.bmp"}
                                  << int(CommandForm::Snapshot) << "/in/clip.flv"
                                  << "/shots/clip.flv-42.bmp";
        // The last argument is the output despite its leading dash; it must not be refused as an
        // unknown option.
        QTest::newRow("paths beginning with a dash")
            << QStringList{"-y", "-i", "-clip.flv", "-vcodec", "mpeg4", "-vol", "100", "-out.3g2"}
            << int(CommandForm::Conversion) << "-clip.flv"
            << "-out.3g2";
        // Blank arguments are passed over wherever they stand, so the output is the last argument
        // that is not blank rather than the last of the list. Quotes and letters beyond ASCII must
        // come through unchanged.
        QTest::newRow("blank arguments between options and at the end")
            << QStringList{"",    "-y",     "", "-i", "/in/\"q\" ü.flv", "", "-vol",
                           "100", "/o.3gp", "", ""}
            << int(CommandForm::Conversion) << "/in/\"q\" ü.flv"
            << "/o.3gp";
    }
    void formsOfTheProgramsCommands() {
        QFETCH(QStringList, arguments);
        QFETCH(int, form);
        QFETCH(QString, input);
        QFETCH(QString, output);
        const LegacyCommand command = parsed(arguments);
        // The form travels through the table as an int because a column type has to be known to
        // Qt's meta-type system.
        QCOMPARE(int(command.form), form);
        QCOMPARE(command.input, input);
        QCOMPARE(command.output, output);
    }

    // A value can be missing in two ways: as an empty string in its place, or with the next option
    // following directly. In the second case the parser has to see that "-acodec" is an option and
    // not the name of a video codec.
    void leftOutValueDoesNotSwallowTheNextOption_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("empty argument")
            << QStringList{"-i", "a.flv", "-vcodec", "", "-acodec", "aac", "-vol", "100", "o.flv"};
        QTest::newRow("argument left out")
            << QStringList{"-i", "a.flv", "-vcodec", "-acodec", "aac", "-vol", "100", "o.flv"};
    }
    void leftOutValueDoesNotSwallowTheNextOption() {
        QFETCH(QStringList, arguments);
        const LegacyCommand command = parsed(arguments);
        // The option still counts as given, only with an empty value; has() and value() must be
        // asked separately to tell this from an option that was not there.
        QVERIFY(command.has("-vcodec"));
        QCOMPARE(command.value("-vcodec"), QString());
        QCOMPARE(command.value("-acodec"), QStringLiteral("aac"));
        QCOMPARE(command.output, QStringLiteral("o.flv"));
    }

    void commandsThatCannotBeRead_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option")
            << QStringList{"-i", "a.flv", "-vn", "-vol", "100", "o.3gp"};
        QTest::newRow("no input") << QStringList{"-y", "-vcodec", "h263", "o.3gp"};
        QTest::newRow("empty input") << QStringList{"-y", "-i", "", "-vol", "100", "o.3gp"};
        // The trailing word belongs to the option in front of it: "h263" is the value of -vcodec
        // here, and "0.001" that of -t in the next row, so nothing remains to serve as output.
        QTest::newRow("no output") << QStringList{"-y", "-i", "a.flv", "-vcodec", "h263"};
        QTest::newRow("no output and no marker") << QStringList{"-i", "a.flv", "-t", "0.001"};
    }
    void commandsThatCannotBeRead() {
        QFETCH(QStringList, arguments);
        const ParsedCommand result = ParseLegacyCommand(arguments);
        // A refusal shows in two ways at once: no command, and a text that says why.
        QVERIFY(!result.command);
        QVERIFY(!result.error.isEmpty());
    }

    // Each row breaks one value in one way. A pair is wrong if either half is: "320*" lacks its
    // height, "0:3" and "4:0" have a zero on opposite sides of the colon. Nine channels lies just
    // above the eight that goodOptionValuesReachFfmpeg accepts.
    void wrongOptionValuesAreNamed_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("value");
        QTest::newRow("frame rate in small letters") << "-r"
                                                     << "auto";
        QTest::newRow("half a size") << "-s"
                                     << "320*";
        QTest::newRow("size of words") << "-s"
                                       << "abc";
        QTest::newRow("zero size") << "-s"
                                   << "0*240";
        QTest::newRow("unknown length") << "-t"
                                        << "--:--:--";
        QTest::newRow("negative pad") << "-padtop"
                                      << "-4";
        QTest::newRow("bit rate with unit") << "-b"
                                            << "120kbps";
        QTest::newRow("volume of words") << "-vol"
                                         << "loud";
        QTest::newRow("codec like an option") << "-vcodec"
                                              << "-x";
        QTest::newRow("zero aspect") << "-aspect"
                                     << "0:3";
        QTest::newRow("no channels") << "-ac"
                                     << "0";
        QTest::newRow("nine channels") << "-ac"
                                       << "9";
        QTest::newRow("zero after the colon") << "-aspect"
                                              << "4:0";
    }
    void wrongOptionValuesAreNamed() {
        QFETCH(QString, option);
        QFETCH(QString, value);
        // The command is filled in by hand instead of being parsed, so that a value such as "-x"
        // or "-4" reaches ReadEncodeSettings whatever the parser would make of it.
        LegacyCommand command;
        command.input = QStringLiteral("a.flv");
        command.output = QStringLiteral("o.3gp");
        command.values.insert(option, value);
        const SettingsResult result = ReadEncodeSettings(command);
        QVERIFY(!result.settings);
        // "Incorrect" is one of the words listed in everyProblemTextHoldsARejectionWord, so its
        // spelling and capital matter. The option's name must be in the text as well.
        QVERIFY(result.error.contains(QLatin1String("Incorrect")));
        QVERIFY2(result.error.contains(option), qPrintable(result.error));
    }

    // The other side of the limits above: values just inside them reach
    // ffmpeg as given, under the same option name.
    void goodOptionValuesReachFfmpeg_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("value");
        QTest::newRow("one channel") << "-ac"
                                     << "1";
        QTest::newRow("eight channels") << "-ac"
                                        << "8";
        QTest::newRow("aspect 4:3") << "-aspect"
                                    << "4:3";
        // The counterpart of the refused "4:0": a check that merely looked for a zero at the end
        // of the text would turn this valid ratio away too.
        QTest::newRow("aspect ending in zero") << "-aspect"
                                               << "16:10";
    }
    void goodOptionValuesReachFfmpeg() {
        QFETCH(QString, option);
        QFETCH(QString, value);
        const LegacyCommand command = parsed({"-i", "a.flv", option, value, "-vol", "100", "o.flv"});
        const SettingsResult result = ReadEncodeSettings(command);
        // This has to come before the settings are dereferenced; on failure it returns from the
        // test and shows the refusal's own text.
        QVERIFY2(result.settings, qPrintable(result.error));
        const QStringList args = ConversionArguments(command, *result.settings).arguments;
        QCOMPARE(valueAfter(args, option), value);
    }

    void timeValues_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("seconds");
        // Fields are weighted by 60 from the right, so 00:01:23 is 60 + 23 = 83 and 01:30 without
        // an hour field is 90. A text without colons is plain seconds.
        QTest::newRow("time text") << "00:01:23" << 83.0;
        QTest::newRow("with hundredths") << "00:01:23.45" << 83.45;
        QTest::newRow("minutes and seconds") << "01:30" << 90.0;
        QTest::newRow("plain seconds") << "42" << 42.0;
        QTest::newRow("fraction") << "0.001" << 0.001;
    }
    void timeValues() {
        QFETCH(QString, text);
        QFETCH(double, seconds);
        const auto value = SecondsOfTimeValue(text);
        QVERIFY(value.has_value());
        // QCOMPARE compares doubles with a small relative tolerance, so 83.45 need not match to
        // the last bit.
        QCOMPARE(*value, seconds);
    }

    void codecsThisFfmpegLacksAreMapped_data() {
        QTest::addColumn<QString>("videoCodec");
        QTest::addColumn<QString>("audioCodec");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("videoEncoder");
        QTest::addColumn<QString>("audioEncoder");
        QTest::newRow("faac") << "h263"
                              << "libfaac"
                              << "o.3gp"
                              << "h263"
                              << "aac";
        QTest::newRow("xvid") << "xvid"
                              << "libmp3lame"
                              << "o.avi"
                              << "libxvid"
                              << "libmp3lame";
        // 3GP's usual audio is AMR, which this ffmpeg cannot write.
        QTest::newRow("3gp defaults") << ""
                                      << ""
                                      << "o.3gp"
                                      << "h263"
                                      << "aac";
        // The capital letter is deliberate: the defaults for an extension must not depend on its
        // case.
        QTest::newRow("3g2 defaults") << ""
                                      << ""
                                      << "o.3G2"
                                      << "h263"
                                      << "aac";
        // With no codec asked for and an extension outside the 3GP family, neither -c:v nor -c:a
        // gets a value, which leaves the choice to ffmpeg.
        QTest::newRow("other containers choose") << ""
                                                 << ""
                                                 << "o.flv"
                                                 << ""
                                                 << "";
    }
    void codecsThisFfmpegLacksAreMapped() {
        QFETCH(QString, videoCodec);
        QFETCH(QString, audioCodec);
        QFETCH(QString, output);
        QFETCH(QString, videoEncoder);
        QFETCH(QString, audioEncoder);
        // Empty codec names go in as empty arguments, so these rows also rely on the parser
        // keeping "-acodec" from becoming the value of -vcodec.
        const LegacyCommand command = parsed(
            {"-i", "a.flv", "-vcodec", videoCodec, "-acodec", audioCodec, "-vol", "100", output});
        const SettingsResult result = ReadEncodeSettings(command);
        QVERIFY(result.settings);
        const QStringList args = ConversionArguments(command, *result.settings).arguments;
        QCOMPARE(valueAfter(args, "-c:v"), videoEncoder);
        QCOMPARE(valueAfter(args, "-c:a"), audioEncoder);
    }

    // Paths reach ffmpeg through its file protocol: a name that begins with
    // '-' or reads like "concat:" or "http:" must not become an option or
    // another protocol. Nothing asks ffmpeg a question it could wait on.
    void pathsCannotTurnIntoOptionsOrProtocols() {
        // The output is named "-y.3g2" while the option -y is not given, so a parser that matched
        // only the beginning of the name would wrongly allow overwriting.
        const LegacyCommand command =
            parsed({"-i", "concat:/a.flv|/b.flv", "-vcodec", "mpeg4", "-vol", "100", "-y.3g2"});
        const SettingsResult settings = ReadEncodeSettings(command);
        QVERIFY(settings.settings);
        const QStringList args = ConversionArguments(command, *settings.settings).arguments;
        // Only the prefix in front counts as the protocol, so "concat:" and the bar behind "file:"
        // are merely characters of a file name.
        QCOMPARE(valueAfter(args, "-i"), QStringLiteral("file:concat:/a.flv|/b.flv"));
        QCOMPARE(args.last(), QStringLiteral("file:-y.3g2"));
        QVERIFY(args.contains("-nostdin"));
        QVERIFY2(args.contains("-n"), "without -y an existing output is kept, never asked about");
        QVERIFY(!args.contains("-y"));
    }

    // The chosen video quality is a bit rate; the fixed quantizer of -qscale
    // would make every quality alike, so it only counts without a bit rate.
    void videoBitRateWinsOverQuantizer() {
        // The command carries -b 120k and -qscale 6 together, and the bit rate must push the
        // quantizer out.
        LegacyCommand command = parsed(conversionArguments("mpeg4", "o.3g2"));
        QStringList args =
            ConversionArguments(command, *ReadEncodeSettings(command).settings).arguments;
        QCOMPARE(valueAfter(args, "-b:v"), QStringLiteral("120k"));
        QCOMPARE(valueAfter(args, "-b:a"), QStringLiteral("12.2k"));
        QVERIFY(!args.contains("-q:v"));

        // Taking -b out of the same parsed command leaves -qscale as the only rate setting. This
        // shows that it was held back before, not lost in parsing.
        command.values.remove("-b");
        args = ConversionArguments(command, *ReadEncodeSettings(command).settings).arguments;
        QCOMPARE(valueAfter(args, "-q:v"), QStringLiteral("6"));
    }

    // A constant quality is held under a ceiling: -b when the command gives
    // one, else one that follows the level.
    void constantQualityHasACeiling_data() {
        // The ceiling starts at 4000k for level 23 and doubles for every six levels down. Level 20
        // is half such a step, 4000 * 2^0.5 = 5656.9, rounded to 5657k. In the last row level 26
        // alone would give about 2828k, but the command's own 900k replaces it.
        QTest::addColumn<QStringList>("rate");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("ceiling");
        QTest::newRow("Normal") << QStringList{"-crf", "23"} << "23" << "4000k";
        QTest::newRow("six levels worse") << QStringList{"-crf", "29"} << "29" << "2000k";
        QTest::newRow("six levels better") << QStringList{"-crf", "17"} << "17" << "8000k";
        QTest::newRow("High") << QStringList{"-crf", "20"} << "20" << "5657k";
        QTest::newRow("with a bit rate") << QStringList{"-crf", "26", "-b", "900k"} << "26"
                                         << "900k";
    }
    void constantQualityHasACeiling() {
        QFETCH(QStringList, rate);
        QFETCH(QString, level);
        QFETCH(QString, ceiling);
        // -qscale is part of the command on purpose: the checks at the end show that neither it
        // nor a plain -b:v reaches ffmpeg beside a constant quality.
        const LegacyCommand command =
            parsed(QStringList{"-i", "a.flv", "-vcodec", "libx264"} + rate +
                   QStringList{"-acodec", "aac", "-ab", "128k", "-qscale", "6", "-vol", "100",
                               "o.mp4"});
        const QStringList args =
            ConversionArguments(command, *ReadEncodeSettings(command).settings).arguments;
        QCOMPARE(valueAfter(args, "-crf"), level);
        QCOMPARE(valueAfter(args, "-maxrate"), ceiling);
        // A buffer equal to the highest rate holds one second of video at that rate.
        QCOMPARE(valueAfter(args, "-bufsize"), ceiling);
        QVERIFY(!args.contains("-b:v"));
        QVERIFY(!args.contains("-q:v"));
    }

    void constantQualityOutOfRangeIsRefused() {
        // 51 is the highest level of H.264's usual scale, so 52 is the first one above it; the
        // others are below zero, not whole, and not a number. Since parsed() would end the run on
        // a refusal, "-1" also has to pass the parser as a value and fail only in
        // ReadEncodeSettings.
        for (const char *level : {"52", "-1", "2.5", "high"}) {
            const SettingsResult result = ReadEncodeSettings(
                parsed({"-i", "a.flv", "-vcodec", "libx264", "-crf", level, "o.mp4"}));
            QVERIFY2(!result.settings, level);
            QCOMPARE(result.error, QStringLiteral("Incorrect value for option -crf"));
        }
    }

    // A copied stream takes none of the options that only an encoder reads.
    void copiedStreamsTakeNoEncoderOptions() {
        // Nearly every option that steers an encoder is given, so their absence below is the work
        // of ConversionArguments. Passing a filter along with a copied stream would make ffmpeg
        // refuse the whole command.
        const LegacyCommand command =
            parsed({"-i", "a.flv", "-vcodec", "copy", "-crf", "23", "-acodec", "copy", "-ar",
                    "44100", "-ac", "2", "-ab", "128k", "-threads", "3", "-vol", "100", "o.mp4"});
        const QStringList args =
            ConversionArguments(command, *ReadEncodeSettings(command).settings).arguments;
        QCOMPARE(valueAfter(args, "-c:v"), QStringLiteral("copy"));
        QCOMPARE(valueAfter(args, "-c:a"), QStringLiteral("copy"));
        for (const char *option : {"-crf", "-maxrate", "-b:v", "-b:a", "-ar", "-ac", "-filter:v",
                                   "-filter:a", "-pix_fmt"})
            QVERIFY2(!args.contains(QLatin1String(option)), option);
    }

    void volumePercentBecomesAFactor_data() {
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("filter");
        // The factor is the percentage divided by 100, so 400 gives 4 and 50 gives 0.5. At 100
        // there is no filter at all, which the empty text stands for, while 0 must still give one:
        // it means silence and not "unset".
        QTest::newRow("unchanged") << "100" << QString();
        QTest::newRow("silent") << "0"
                                << "volume=0";
        QTest::newRow("four times") << "400"
                                    << "volume=4";
        QTest::newRow("half") << "50"
                              << "volume=0.5";
    }
    void volumePercentBecomesAFactor() {
        QFETCH(QString, percent);
        QFETCH(QString, filter);
        const LegacyCommand command = parsed({"-i", "a.flv", "-vol", percent, "o.flv"});
        const QStringList args =
            ConversionArguments(command, *ReadEncodeSettings(command).settings).arguments;
        QCOMPARE(valueAfter(args, "-filter:a"), filter);
    }

    void h263FramesAreLegalSizes_data() {
        // The pads asked for are only a starting point, the sum has to be a legal frame. 118 + 14
        // + 14 is 146, so the pads must shrink to 26 rows in all to reach 144; 106 + 36 + 36 is
        // 178, so the sides shrink to 70 for a width of 176. An invalid frame in the last column
        // means that no frame is large enough.
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<QSize>("frame");
        QTest::newRow("legal as asked") << QSize(176, 100) << 22 << 22 << 0 << 0 << QSize(176, 144);
        QTest::newRow("odd pad, legal") << QSize(352, 198) << 45 << 45 << 0 << 0 << QSize(352, 288);
        QTest::newRow("even pads two rows too many")
            << QSize(176, 118) << 14 << 14 << 0 << 0 << QSize(176, 144);
        QTest::newRow("side pads") << QSize(106, 144) << 0 << 0 << 36 << 36 << QSize(176, 144);
        QTest::newRow("no pads, odd picture")
            << QSize(321, 241) << 0 << 0 << 0 << 0 << QSize(352, 288);
        QTest::newRow("bigger than every frame")
            << QSize(1920, 1080) << 0 << 0 << 0 << 0 << QSize();
    }
    void h263FramesAreLegalSizes() {
        QFETCH(QSize, picture);
        QFETCH(int, top);
        QFETCH(int, bottom);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(QSize, frame);
        const auto pads = PadsForH263Frame(picture, Margins{top, bottom, left, right});
        // Whether pads exist must agree with whether the row expects a frame, and only then may
        // they be dereferenced.
        QCOMPARE(pads.has_value(), frame.isValid());
        if (!pads)
            return;
        QCOMPARE(QSize(picture.width() + pads->left + pads->right,
                       picture.height() + pads->top + pads->bottom),
                 frame);
        // When the missing rows or columns are odd in number, one side gets one more than the
        // other. 321x241 in 352x288 lacks 31 columns and 47 rows, so exactly equal pads are
        // impossible.
        QVERIFY(qAbs(pads->top - pads->bottom) <= 1);
        QVERIFY(qAbs(pads->left - pads->right) <= 1);
    }

    // The crops cut the 320x240 source first; the picture left is padded
    // into the smallest H.263 frame that holds it.
    void h263WithoutSizeUsesTheSourcePicture_data() {
        QTest::addColumn<QStringList>("crops");
        QTest::addColumn<QString>("filter");
        // 320x220, which only 352x288 holds.
        QTest::newRow("top and bottom")
            << QStringList{"-croptop", "10", "-cropbottom", "10"}
            << "crop=w=iw-0:h=ih-20:x=0:y=10,pad=w=iw+32:h=ih+68:x=16:y=34:color=black";
        // 296x200: each edge cuts only its own side.
        QTest::newRow("every edge its own margin")
            << QStringList{"-croptop", "10", "-cropbottom", "30", "-cropleft", "4", "-cropright",
                           "20"}
            << "crop=w=iw-24:h=ih-40:x=4:y=10,pad=w=iw+56:h=ih+88:x=28:y=44:color=black";
    }
    void h263WithoutSizeUsesTheSourcePicture() {
        QFETCH(QStringList, crops);
        QFETCH(QString, filter);
        const LegacyCommand command = parsed(QStringList{"-i", "a.flv", "-vcodec", "h263"} + crops +
                                             QStringList{"-vol", "100", "o.3gp"});
        const EncodeSettings settings = *ReadEncodeSettings(command).settings;
        // Without -s the settings do not tell how large the picture is, yet an H.263 frame has to
        // be chosen from it. The caller therefore has to learn the source's size first and hand it
        // to ConversionArguments.
        QVERIFY(NeedsSourcePicture(settings));
        // In the pad filter iw and ih mean the picture after the crop. For the first row that is
        // 320x220: 352 - 320 = 32 columns are added with 16 on the left, and 288 - 220 = 68 rows
        // with 34 on top. A 176x144 frame would be too small.
        const QStringList args = ConversionArguments(command, settings, QSize(320, 240)).arguments;
        QCOMPARE(valueAfter(args, "-filter:v"), filter);
        // The same settings with a source wider than any H.263 frame must give an error and an
        // empty list, so that no half-built command can be run. "Unsupported" is again one of the
        // rejection words.
        const ArgumentsResult tooBig = ConversionArguments(command, settings, QSize(1920, 1080));
        QVERIFY(tooBig.arguments.isEmpty());
        QVERIFY(tooBig.error.contains(QLatin1String("Unsupported")));
    }

    // Asked-for encoder threads only where they help: a frame as small as
    // the mobile profiles' is encoded faster by one thread.
    void encoderThreadsFitTheFrame_data() {
        // What counts is the finished frame, pads included. 176x132 with 6 + 6 rows is 176x144 and
        // gets one thread, and so does 352x288. Adding 20 + 20 rows to the latter makes 352x328,
        // which is already large enough to keep the three threads asked for.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QSize>("source");  // invalid: unknown
        QTest::addColumn<QString>("threads");
        const QStringList small{"-vcodec", "mpeg4",   "-threads", "3",          "-s",
                                "176*132", "-padtop", "6",        "-padbottom", "6"};
        QTest::newRow("3G2 profile frame") << small << QSize() << "1";
        QTest::newRow("CIF is still small")
            << QStringList{"-vcodec", "mpeg4", "-threads", "3", "-s", "352*288"} << QSize() << "1";
        QTest::newRow("pads make it large")
            << QStringList{"-vcodec", "mpeg4",   "-threads", "3",          "-s",
                           "352*288", "-padtop", "20",       "-padbottom", "20"}
            << QSize() << "3";
        QTest::newRow("large frame")
            << QStringList{"-vcodec", "mpeg4", "-threads", "3", "-s", "1280*720"} << QSize() << "3";
        QTest::newRow("source size, small")
            << QStringList{"-vcodec", "mpeg4", "-threads", "3"} << QSize(320, 240) << "1";
        QTest::newRow("source size, large")
            << QStringList{"-vcodec", "mpeg4", "-threads", "3"} << QSize(1920, 1080) << "3";
        // With neither -s nor a known source there is nothing to judge by, so the number asked for
        // stands.
        QTest::newRow("source size unknown")
            << QStringList{"-vcodec", "mpeg4", "-threads", "3"} << QSize() << "3";
    }
    void encoderThreadsFitTheFrame() {
        QFETCH(QStringList, options);
        QFETCH(QSize, source);
        QFETCH(QString, threads);
        const LegacyCommand command =
            parsed(QStringList{"-y", "-i", "a.flv"} + options + QStringList{"o.3g2"});
        const EncodeSettings settings = *ReadEncodeSettings(command).settings;
        // In these rows the source's size is needed exactly when -s is missing, since MPEG-4
        // itself does not call for a fixed frame size.
        QCOMPARE(NeedsSourcePicture(settings), !command.has("-s"));
        // An invalid QSize in the table marks an unknown source; it is turned into an empty
        // optional so that it cannot pass for a real size.
        const std::optional<QSize> picture =
            source.isValid() ? std::optional<QSize>(source) : std::nullopt;
        const QStringList args = ConversionArguments(command, settings, picture).arguments;
        QCOMPARE(valueAfter(args, "-threads"), threads);
    }

    void durationText_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        // Rounding to hundredths has to come before the split into hours, minutes and seconds:
        // 3599.996 becomes 3600.00 and so 01:00:00.00, where splitting first would give 60 in the
        // seconds field. 37230.5 is 10 * 3600 + 20 * 60 + 30.5.
        QTest::newRow("rounded up") << 3.025 << "00:00:03.03";
        QTest::newRow("short clip") << 0.4 << "00:00:00.40";
        QTest::newRow("rounds into the next hour") << 3599.996 << "01:00:00.00";
        QTest::newRow("long") << 37230.5 << "10:20:30.50";
    }
    void durationText() {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(DurationText(seconds), text);
    }

    void programReadsThePictureSize_data() {
        QTest::addColumn<QSize>("picture");
        // The sizes run from one digit to four because the reader takes fixed columns: "8" and "6"
        // must be filled up to four characters, while 1920 and 1080 use all of them.
        QTest::newRow("320x240") << QSize(320, 240);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("96x64") << QSize(96, 64);
        QTest::newRow("8x6") << QSize(8, 6);
        QTest::newRow("321x9999") << QSize(321, 9999);
    }
    void programReadsThePictureSize() {
        QFETCH(QSize, picture);
        MediaFacts facts;
        // A duration and a stream have to be set for a report to exist at all;
        // probeReportWithoutDurationOrStreams shows that it stays empty without them.
        facts.duration = 2;
        facts.videoCodec = QStringLiteral("flv1");
        facts.picture = picture;
        const QString report = ProbeReport(facts).join(QLatin1Char('\n'));
        QCOMPARE(programReadsResolution(report), picture);
    }

    void probeReportWithoutDurationOrStreams() {
        // Each of the two fact sets lacks one thing only, a duration here and the streams below,
        // so the problem reported can be traced to that gap.
        MediaFacts noDuration;
        noDuration.videoCodec = QStringLiteral("h264");
        noDuration.picture = QSize(320, 240);
        QCOMPARE(ProbeProblem(noDuration), SourceProblem::NoDuration);
        QVERIFY(ProbeReport(noDuration).isEmpty());

        MediaFacts noStreams;
        noStreams.duration = 9;
        QCOMPARE(ProbeProblem(noStreams), SourceProblem::NoStreams);
        QVERIFY(ProbeReport(noStreams).isEmpty());
    }

    void everyProblemTextHoldsARejectionWord() {
        // The search is case-sensitive, so "unable" in the middle of a sentence would not count as
        // "Unable". One listed word anywhere in the text is enough.
        const QStringList rejectWords{"Unknown", "no such file", "Incorrect",
                                      "no file", "Unable",       "Unsupported"};
        // The problems are listed by hand, as C++ cannot walk through an enum. A newly added
        // SourceProblem is not tested until it is entered here.
        for (SourceProblem problem :
             {SourceProblem::Missing, SourceProblem::NotAFile, SourceProblem::Unreadable,
              SourceProblem::Empty, SourceProblem::NotMedia, SourceProblem::NoStreams,
              SourceProblem::NoDuration, SourceProblem::Undecodable, SourceProblem::ProbeMissing}) {
            const QString text = SourceProblemText(problem);
            QVERIFY(text.startsWith(QLatin1String("Error")));
            QVERIFY2(std::any_of(rejectWords.cbegin(), rejectWords.cend(),
                                 [&text](const QString &word) { return text.contains(word); }),
                     qPrintable(text));
        }
    }

    void progressLinesFromSplitChunks_data() {
        // 100000 exceeds the transcript's length, so that row delivers everything at once. The
        // small sizes cut through keys, numbers and line ends.
        QTest::addColumn<int>("chunkSize");
        QTest::newRow("whole") << 100000;
        QTest::newRow("one byte at a time") << 1;
        QTest::newRow("seven bytes") << 7;
    }
    void progressLinesFromSplitChunks() {
        QFETCH(int, chunkSize);
        // Recorded from ffmpeg 5.1 with -progress pipe:1, shortened.
        const QByteArray transcript =
            "frame=0\nfps=0.00\nbitrate=N/A\ntotal_size=0\nout_time_us=-9223372036854775807\n"
            "out_time_ms=-9223372036854775807\nout_time=-2562047788:00:54.775807\nspeed=N/A\n"
            "progress=continue\n"
            "frame=31\nfps=0.00\nbitrate= 203.3kbits/s\ntotal_size=48\nout_time_us=1234567\n"
            "out_time_ms=1234567\nout_time=00:00:01.234567\nspeed=2.45x\nprogress=continue\r\n"
            "frame=75\nbitrate= 181.5kbits/s\nout_time_us=100009999\nprogress=end\n";
        // One ProgressFeed takes all the chunks, because it has to keep an unfinished line until
        // its rest arrives. A new one for each chunk would lose every line that was cut.
        ProgressFeed feed;
        QStringList lines;
        for (qsizetype i = 0; i < transcript.size(); i += chunkSize)
            lines << feed.feed(transcript.mid(i, chunkSize));
        // One line comes out for each "progress=" entry, three in all. The huge negative time of
        // the first block becomes 0.00, and the blank before 203.3 is dropped. Times are cut, not
        // rounded: 100009999 microseconds give 100.00, where rounding would give 100.01.
        QCOMPARE(lines, (QStringList{"time=0.00 bitrate=N/A", "time=1.23 bitrate=203.3kbits/s",
                                     "time=100.00 bitrate=181.5kbits/s"}));
        QVERIFY(feed.ended());
        // The counters hold the latest block's values, not a sum: 75 frames and not 31 + 75.
        QCOMPARE(feed.frames(), 75);
        QCOMPARE(feed.outputMicroseconds(), 100009999);
    }

    void programReadsWholeSecondsOfEveryProgressLine_data() {
        // 64 bits are needed because an hour is 3600000000 microseconds, more than an int holds.
        QTest::addColumn<qint64>("microseconds");
        QTest::addColumn<QString>("seconds");
        QTest::newRow("start") << qint64(0) << "0";
        QTest::newRow("twelve and a half") << qint64(12500000) << "12";
        // The time has to be cut to 0.99; rounded to 1.00 it would be read as a whole second that
        // has not been reached yet.
        QTest::newRow("just below a second") << qint64(999999) << "0";
        QTest::newRow("an hour") << qint64(3600000000) << "3600";
    }
    void programReadsWholeSecondsOfEveryProgressLine() {
        QFETCH(qint64, microseconds);
        QFETCH(QString, seconds);
        QCOMPARE(programReadsSeconds(ProgressLine(microseconds, "85.3kbits/s")), seconds);
        // A bit rate that is not known yet stands behind the part being read, so it must not
        // change the seconds.
        QCOMPARE(programReadsSeconds(ProgressLine(microseconds, "N/A")), seconds);
    }

    void finishedLineIsTheOnlyGlobal() {
        // The program takes "global" as the sign that the conversion is over. Only the closing
        // line may hold it, so ProgressLine must drop it even when it arrives in the bit rate
        // text.
        QVERIFY(FinishedLine(145 * 1024, 5000000).contains(QLatin1String("global")));
        QVERIFY(!ProgressLine(5000000, "global").contains(QLatin1String("global")));
    }

    void ffmpegMessagesLoseThePathsAndTheWordGlobal() {
        // The paths hold "global", "Error" and "time=" on purpose, words the program would act on
        // if a message repeated them.
        const QString input = QStringLiteral("/in/global Error.flv");
        const QString output = QStringLiteral("/out/x time=1.3gp");
        const QByteArray text =
            "file:/in/global Error.flv: Invalid data found when processing input\n"
            "[mp4 @ 0x1] global headers missing\r\n"
            "/out/x time=1.3gp: No such file or directory\n\x1b[0m\n";
        const QStringList lines = SafeFfmpegMessages(text, input, output);
        // The first message is kept although its path contains "global", because the path is
        // replaced as a whole, "file:" included. The second holds the word in its own text and is
        // left out, and the line with nothing but a terminal colour code vanishes too.
        QCOMPARE(lines, (QStringList{"<source>: Invalid data found when processing input",
                                     "<output>: No such file or directory"}));
    }

    // ffmpeg ends with success when only the end of the file could not be
    // written: its text alone tells the cut file from a good one.
    void outputWriteFailures_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("line");
        const QString full =
            QStringLiteral("Error: Unable to write the output file: the destination's disk is full.");
        QTest::newRow("trailer on a full disk")
            << QByteArray("Error writing trailer of file:/o/.x.part: No space left on device\n")
            << full;
        QTest::newRow("frame on a full disk")
            << QByteArray("av_interleaved_write_frame(): No space left on device\n") << full;
        // A used-up quota is reported like a full disk, since in both cases the destination takes
        // no more data.
        QTest::newRow("quota") << QByteArray("Error closing file x: Disk quota exceeded\n") << full;
        QTest::newRow("trailer, other cause")
            << QByteArray("Error writing trailer of x: Input/output error\n")
            << "Error: Unable to write the output file.";
        QTest::newRow("closing, other cause")
            << QByteArray("Error closing file x: Input/output error\n")
            << "Error: Unable to write the output file.";
        // The word "error" alone is not enough: a complaint about damaged input says nothing about
        // the output, so the result stays empty.
        QTest::newRow("decoder complaint") << QByteArray("[h264 @ 0x1] error while decoding MB\n")
                                           << QString();
        QTest::newRow("nothing") << QByteArray() << QString();
    }
    void outputWriteFailures() {
        QFETCH(QByteArray, text);
        QFETCH(QString, line);
        QCOMPARE(OutputWriteFailure(text), line);
    }

    void expectedOutputSeconds_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("length");  // < 0: not trimmed
        QTest::addColumn<double>("source");  // < 0: not known
        QTest::addColumn<double>("expected");  // < 0: nothing
        // The result is the smaller of the trimmed length and what the source has left after the
        // start. With start 2 and length 3 in a source of 3.05 that is 1.05. If the source's
        // length is unknown the trimmed length stands alone, and with neither there is no answer.
        QTest::newRow("whole source") << 0.0 << -1.0 << 3.05 << 3.05;
        QTest::newRow("trimmed") << 0.0 << 2.0 << 3.05 << 2.0;
        QTest::newRow("start only") << 1.5 << -1.0 << 3.05 << 1.55;
        QTest::newRow("length past the end") << 2.0 << 3.0 << 3.05 << 1.05;
        QTest::newRow("source length unknown") << 0.0 << 2.0 << -1.0 << 2.0;
        QTest::newRow("nothing known") << 0.0 << -1.0 << -1.0 << -1.0;
        // A start behind the end gives 0.0, not a negative number and not "unknown": it is known
        // that nothing will be written.
        QTest::newRow("start past the end") << 5.0 << -1.0 << 3.0 << 0.0;
    }
    void expectedOutputSeconds() {
        QFETCH(double, start);
        QFETCH(double, length);
        QFETCH(double, source);
        QFETCH(double, expected);
        EncodeSettings settings;
        settings.start = start;
        // A negative value in the table leaves the length unset, which differs from a length of 0.
        if (length >= 0)
            settings.length = length;
        const std::optional<double> got = ExpectedOutputSeconds(
            settings, source >= 0 ? std::optional<double>(source) : std::nullopt);
        QCOMPARE(got.has_value(), expected >= 0);
        // The values come from subtractions such as 3.05 - 1.5, which are not exact in binary, and
        // one row expects 0, where a relative comparison is of little use. Hence a fixed
        // tolerance.
        if (got)
            QVERIFY2(qAbs(*got - expected) < 1e-9, qPrintable(QString::number(*got)));
    }

    // Only more than a second short is worth a word, and the word never
    // reads as an error or as the end to the program.
    void shortOutputWarning_data() {
        QTest::addColumn<qint64>("reachedUs");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("warning");
        // The limit lies between the next two rows: 2.05 s of 3.05 s is exactly one second short
        // and gives no warning, 2.04 s is 1.01 s short and does. An output longer than expected is
        // no cause for one either.
        QTest::newRow("cut source")
            << qint64(640000) << 3.05
            << "Warning: the source ended early: 0.64 s of 3.05 s were converted.";
        QTest::newRow("a second short") << qint64(2050000) << 3.05 << "";
        QTest::newRow("just over a second short")
            << qint64(2040000) << 3.05
            << "Warning: the source ended early: 2.04 s of 3.05 s were converted.";
        QTest::newRow("longer than expected") << qint64(3100000) << 3.0 << "";
    }
    void shortOutputWarning() {
        QFETCH(qint64, reachedUs);
        QFETCH(double, expected);
        QFETCH(QString, warning);
        const QString line = ShortOutputWarning(reachedUs, expected);
        QCOMPARE(line, warning);
        // "Incorrect" stands here in both spellings because contains() heeds the case. "time=" is
        // on the list since the line would otherwise be read as progress.
        for (const char *word : {"Unknown", "Incorrect", "incorrect", "no file", "Unable",
                                 "Could not", "Error", "global", "time="})
            QVERIFY(!line.contains(QLatin1String(word)));
    }

    void outputFormatFollowsTheFinalName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("muxer");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("video");
        // An empty muxer column means that the name alone decides, and then only what follows its
        // last dot: "clip.flv-42.bmp" is a bitmap, not a Flash video. A named muxer decides by
        // itself, as for "clip.bin".
        QTest::newRow("3GP") << "/out/clip.3gp" << "" << "3gp" << "h263";
        QTest::newRow("3G2") << "/out/clip.3g2" << "" << "3g2" << "h263";
        QTest::newRow("bitmap") << "/out/clip.flv-42.bmp" << "image2" << "image2" << "bmp";
        QTest::newRow("muxer given") << "/out/clip.bin" << "flv" << "flv" << "flv";
        // With no known extension and no muxer the answer stays empty instead of falling back on
        // some default format, and a dot in a folder's name is not taken for an extension.
        QTest::newRow("unknown extension") << "/out/clip.xyz" << "" << "" << "";
        QTest::newRow("no extension") << "/out/clip" << "" << "" << "";
        QTest::newRow("dot in the folder only") << "/out.mp4/clip" << "" << "" << "";
    }
    void outputFormatFollowsTheFinalName() {
        QFETCH(QString, name);
        QFETCH(QString, muxer);
        QFETCH(QString, format);
        QFETCH(QString, video);
        const OutputFormat guessed = GuessOutputFormat(name, muxer);
        QCOMPARE(guessed.muxer, format);
        QCOMPARE(guessed.videoEncoder, video);
        // The tool's own table never answers otherwise than FFmpeg does.
        if (const auto common = CommonOutputFormat(name, muxer))
            QVERIFY(*common == guessed);
    }

    // The tool answers the usual extensions itself; each answer must be
    // FFmpeg's, whatever the letter case and whether the muxer is named.
    void commonOutputFormatsAreFfmpegs() {
        // The list comes from the tool itself, so an extension added there is tested without a
        // change here. The two checks below keep an empty list from passing, as the loop would
        // then compare nothing.
        const QStringList extensions = CommonOutputExtensions();
        QVERIFY(extensions.contains(QLatin1String("3gp")));
        QVERIFY(extensions.contains(QLatin1String("bmp")));
        for (const QString &extension : extensions) {
            // The third name consists of nothing but a dot and the extension, inside a folder that
            // has a dot of its own. The extension must still be found.
            for (const QString &name : {QStringLiteral("/out/clip.") + extension,
                                        QStringLiteral("/out/CLIP.") + extension.toUpper(),
                                        QStringLiteral("/out/a.b/.") + extension}) {
                const OutputFormat guessed = GuessOutputFormat(name);
                const std::optional<OutputFormat> common = CommonOutputFormat(name);
                QVERIFY2(common, qPrintable(name));
                // Two empty answers would be equal, so FFmpeg's has to be shown to hold something
                // before the comparison means anything.
                QVERIFY2(!guessed.muxer.isEmpty(), qPrintable(name));
                QVERIFY2(*common == guessed,
                         qPrintable(QStringLiteral("%1: %2/%3/%4 against FFmpeg's %5/%6/%7")
                                        .arg(name, common->muxer, common->videoEncoder,
                                             common->audioEncoder, guessed.muxer,
                                             guessed.videoEncoder, guessed.audioEncoder)));
                // Naming the very muxer the extension leads to must not change the answer, whereas
                // another muxer makes the table decline, as otherNamesAreLeftToFfmpeg shows.
                const std::optional<OutputFormat> named = CommonOutputFormat(name, guessed.muxer);
                QVERIFY2(named && *named == GuessOutputFormat(name, guessed.muxer),
                         qPrintable(name));
            }
        }
    }

    void otherNamesAreLeftToFfmpeg_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("muxer");
        QTest::newRow("unknown extension") << "/out/clip.xyz" << "";
        QTest::newRow("no extension") << "/out/clip" << "";
        QTest::newRow("dot in the folder only") << "/out.mp4/clip" << "";
        // Nothing follows the last dot, so there is no extension to look up; the "mp4" before it
        // must not be used instead.
        QTest::newRow("trailing dot") << "/out/clip.mp4." << "";
        // The encoders of another muxer differ from the extension's own.
        QTest::newRow("another muxer") << "/out/clip.mp4" << "matroska";
        QTest::newRow("pictures as a stream") << "/out/clip.bmp" << "avi";
    }
    void otherNamesAreLeftToFfmpeg() {
        QFETCH(QString, name);
        QFETCH(QString, muxer);
        // An empty optional means "not known here" and sends the caller to GuessOutputFormat. That
        // is slower to answer but not wrong, while a mistaken entry in the table would be.
        QVERIFY(!CommonOutputFormat(name, muxer));
    }

    // A taken final name: the number goes in front of the extension, so
    // the kept file is still of the format its name tells.
    void numberedNamesKeepTheExtension_data() {
        QTest::addColumn<QString>("finalPath");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("numbered");
        // The number goes in before the last dot only, so "my.clip.flv-42.bmp" keeps its earlier
        // dots. A name that is all extension gets the number in front, "-1.MP4", and one without
        // an extension gets it at the end.
        QTest::newRow("first") << "/out/clip.3gp" << 1 << "/out/clip-1.3gp";
        QTest::newRow("extension in capitals") << "/out/clip.MP4" << 2 << "/out/clip-2.MP4";
        QTest::newRow("named .MP4 only") << "/out/.MP4" << 1 << "/out/-1.MP4";
        QTest::newRow("dots in the name") << "/out/my.clip.flv-42.bmp" << 3
                                          << "/out/my.clip.flv-42-3.bmp";
        QTest::newRow("no extension") << "/out/clip" << 1 << "/out/clip-1";
    }
    void numberedNamesKeepTheExtension() {
        QFETCH(QString, finalPath);
        QFETCH(int, n);
        QFETCH(QString, numbered);
        QCOMPARE(NumberedName(finalPath, n), numbered);
        // Both sides are optionals, so for "/out/clip" two empty answers count as equal; for the
        // other names the format itself must be the same.
        QCOMPARE(CommonOutputFormat(numbered), CommonOutputFormat(finalPath));
    }
};

QTEST_GUILESS_MAIN(DizArederaLogicTest)
#include "tst_dizaredera_logic.moc"

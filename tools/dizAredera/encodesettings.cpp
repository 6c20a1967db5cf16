/*
 * Turns the option texts of a LegacyCommand into the typed EncodeSettings from which the ffmpeg
 * command lines are built. ReadEncodeSettings passes its options one after another through
 * readOption to a reader, which matches the text against a pattern before its value counts as
 * good. The first refused value ends the reading with an error that names the option, so a caller
 * gets either complete settings or none. Codecs that a 3GP output still lacks are filled in last,
 * once the command's own choices are known.
 */
#include "encodesettings.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace dizaredera {

namespace {

// The pattern is anchored at both ends, so "12abc" fails a digits pattern instead of passing on
// its first two characters.
bool matchesWhole(const QString &text, const char *pattern) {
    const QRegularExpression expression(
        QRegularExpression::anchoredPattern(QLatin1String(pattern)));
    return expression.match(text).hasMatch();
}

// Reads one option into `target`; false when the value is there but wrong.
template <typename Reader>
bool readOption(const LegacyCommand &command, const char *option, Reader reader) {
    const QString name = QLatin1String(option);
    // An option given with an empty value counts as not given: the field keeps its default and the
    // reader never sees the empty text.
    if (!command.has(name) || command.value(name).isEmpty())
        return true;
    return reader(command.value(name));
}

// Six digits at most keep toInt() from overflowing before the range is checked. A refused text
// leaves `target` as it was.
bool readWhole(const QString &text, int minimum, int maximum, int *target) {
    if (!matchesWhole(text, "[0-9]{1,6}"))
        return false;
    const int value = text.toInt();
    if (value < minimum || value > maximum)
        return false;
    *target = value;
    return true;
}

// A name cannot contain a dash, so an option such as "-y" is not taken for a codec.
bool readCodec(const QString &text, QString *target) {
    if (!matchesWhole(text, "[A-Za-z0-9_][A-Za-z0-9_.]*"))
        return false;
    *target = EncoderForLegacyName(text);
    return true;
}

// The text is kept unconverted, suffix included: "120k" or "1.5M" goes to ffmpeg as written.
bool readBitRate(const QString &text, QString *target) {
    if (!matchesWhole(text, "[0-9]{1,7}(\\.[0-9]+)?[kKmM]?"))
        return false;
    *target = text;
    return true;
}

// Takes both "352x288" and "352*288"; a zero side is refused.
bool readSize(const QString &text, std::optional<QSize> *target) {
    const QRegularExpression expression(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,5})[*x]([0-9]{1,5})")));
    const auto match = expression.match(text);
    if (!match.hasMatch())
        return false;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    *target = size;
    return true;
}

// ffmpeg 5.1 has no AMR encoder, which is 3GP's usual audio.
void fillContainerCodecs(const QString &output, EncodeSettings *settings) {
    // The extension decides here, not -f, and "clip.3GP" counts too.
    const QString extension = QFileInfo(output).suffix().toLower();
    if (extension != QLatin1String("3gp") && extension != QLatin1String("3g2"))
        return;
    if (settings->videoCodec.isEmpty())
        settings->videoCodec = QStringLiteral("h263");
    if (settings->audioCodec.isEmpty())
        settings->audioCodec = QStringLiteral("aac");
}

}  // namespace

std::optional<double> SecondsOfTimeValue(const QString &text) {
    const QStringList fields = text.split(QLatin1Char(':'));
    if (fields.size() > 3)
        return std::nullopt;
    double seconds = 0;
    for (int i = 0; i < fields.size(); ++i) {
        const bool last = i == fields.size() - 1;
        if (!matchesWhole(fields.at(i), last ? "[0-9]{1,9}(\\.[0-9]*)?" : "[0-9]{1,6}"))
            return std::nullopt;
        // Each further field moves the sum up by a factor of 60: "00:01:23.45" gives 0, then 1,
        // then 1 * 60 + 23.45 = 83.45. Fields may exceed 59, so "0:90" is 90 seconds.
        seconds = seconds * 60 + fields.at(i).toDouble();
    }
    return seconds;
}

QString EncoderForLegacyName(const QString &name) {
    if (name == QLatin1String("libfaac") || name == QLatin1String("faac"))
        return QStringLiteral("aac");
    if (name == QLatin1String("xvid"))
        return QStringLiteral("libxvid");
    if (name == QLatin1String("h264") || name == QLatin1String("x264"))
        return QStringLiteral("libx264");
    // Other names pass unchanged, among them "copy", which ConversionArguments tests for.
    return name;
}

SettingsResult ReadEncodeSettings(const LegacyCommand &command) {
    EncodeSettings s;
    const auto fail = [](const char *option) {
        return SettingsResult{
            std::nullopt,
            QStringLiteral("Incorrect value for option %1").arg(QLatin1String(option))};
    };
    // Stores the number before comparing it with the minimum, so `target` may hold a refused
    // value; that does no harm because fail() returns no settings.
    const auto number = [](const QString &text, double minimum, double *target) {
        if (!matchesWhole(text, "[0-9]{1,9}(\\.[0-9]+)?"))
            return false;
        *target = text.toDouble();
        return *target >= minimum;
    };

    if (!readOption(command, "-ss", [&](const QString &v) {
            const auto seconds = SecondsOfTimeValue(v);
            s.start = seconds.value_or(0);
            return seconds.has_value();
        }))
        return fail("-ss");
    if (!readOption(command, "-t", [&](const QString &v) {
            s.length = SecondsOfTimeValue(v);
            return s.length.has_value();
        }))
        return fail("-t");
    if (!readOption(command, "-vcodec",
                    [&](const QString &v) { return readCodec(v, &s.videoCodec); }))
        return fail("-vcodec");
    if (!readOption(command, "-acodec",
                    [&](const QString &v) { return readCodec(v, &s.audioCodec); }))
        return fail("-acodec");
    if (!readOption(command, "-b",
                    [&](const QString &v) { return readBitRate(v, &s.videoBitRate); }))
        return fail("-b");
    if (!readOption(command, "-ab",
                    [&](const QString &v) { return readBitRate(v, &s.audioBitRate); }))
        return fail("-ab");
    // The rate stays text for ffmpeg and is parsed only to refuse zero. A fraction such as
    // "30000/1001" does not match.
    if (!readOption(command, "-r", [&](const QString &v) {
            double rate = 0;
            s.frameRate = v;
            return number(v, 0, &rate) && rate > 0;
        }))
        return fail("-r");
    if (!readOption(command, "-ar",
                    [&](const QString &v) { return readWhole(v, 1, 768000, &s.sampleRate); }))
        return fail("-ar");
    if (!readOption(command, "-ac",
                    [&](const QString &v) { return readWhole(v, 1, 8, &s.channels); }))
        return fail("-ac");
    if (!readOption(command, "-qscale", [&](const QString &v) {
            double quality = 0;
            const bool valid = number(v, 0, &quality);
            s.quality = quality;
            return valid;
        }))
        return fail("-qscale");
    if (!readOption(command, "-crf", [&](const QString &v) {
            int level = 0;
            const bool valid = readWhole(v, 0, 51, &level);
            s.constantQuality = level;
            return valid;
        }))
        return fail("-crf");
    // 0 is both a valid value and the default, so ConversionArguments looks at the command itself
    // to see whether -threads was given.
    if (!readOption(command, "-threads",
                    [&](const QString &v) { return readWhole(v, 0, 64, &s.threads); }))
        return fail("-threads");
    if (!readOption(command, "-s", [&](const QString &v) { return readSize(v, &s.size); }))
        return fail("-s");

    // Each option is paired with the field of `s` it fills, so one loop serves all eight sides.
    const struct {
        const char *option;
        int *target;
    } margins[] = {{"-padtop", &s.pad.top},     {"-padbottom", &s.pad.bottom},
                   {"-padleft", &s.pad.left},   {"-padright", &s.pad.right},
                   {"-croptop", &s.crop.top},   {"-cropbottom", &s.crop.bottom},
                   {"-cropleft", &s.crop.left}, {"-cropright", &s.crop.right}};
    for (const auto &margin : margins) {
        if (!readOption(command, margin.option,
                        [&](const QString &v) { return readWhole(v, 0, 65535, margin.target); }))
            return fail(margin.option);
    }

    // The first pattern checks the form, the other two refuse a zero on either side: "16:9" and
    // "1.778" pass, "0:9" and "16:0" do not.
    if (!readOption(command, "-aspect", [&](const QString &v) {
            s.aspect = v;
            return matchesWhole(v, "[0-9]{1,5}(\\.[0-9]+)?(:[0-9]{1,5}(\\.[0-9]+)?)?") &&
                   !matchesWhole(v, "[0.]*(:.*)?") && !matchesWhole(v, ".*:[0.]*");
        }))
        return fail("-aspect");
    if (!readOption(command, "-vol",
                    [&](const QString &v) { return number(v, 0, &s.volumePercent); }))
        return fail("-vol");
    if (!readOption(command, "-f", [&](const QString &v) {
            s.format = v;
            return matchesWhole(v, "[a-z0-9_]+");
        }))
        return fail("-f");

    // Must follow the codec options, since it fills only codecs that are still empty.
    fillContainerCodecs(command.output, &s);
    return {s, QString()};
}

}  // namespace dizaredera

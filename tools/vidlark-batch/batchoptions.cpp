#include "batchoptions.h"

#include <functional>

#include "record/sizelimit.h"
#include "record/trimrules.h"

namespace {

// The position in this list is the number stored as the quality: High is 0, Normal 1 and Low 2.
// Reordering the names would change what the stored numbers mean.
const QStringList kQualityNames{QStringLiteral("High"), QStringLiteral("Normal"),
                                QStringLiteral("Low")};

std::optional<int> QualityIndexOf(const QString &text)
{
    for (int i = 0; i < kQualityNames.size(); ++i) {
        if (kQualityNames.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

// A whole number written in decimal digits alone, within [low, high].
std::optional<int> WholeNumberIn(const QString &text, int low, int high)
{
    // Nine digits at most, so the largest value is 999999999 and toInt() cannot overflow. Leading
    // zeros count towards the nine.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    for (const QChar c : text) {
        // Comparing with '0' and '9' refuses signs, blanks and the digits of other scripts, which
        // QChar::isDigit() would let through.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const int value = text.toInt();
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

// Reads one option's value into `options`; returns the reason when the
// value is not acceptable.
using ValueReader = std::function<QString(const QString &value, BatchOptions &options)>;

// Writes `target` only when the name is known. `option` serves the message alone, so both quality
// options can share this reader.
QString ReadQuality(const QString &option, const QString &value, int &target)
{
    const auto index = QualityIndexOf(value);
    if (!index)
        return QStringLiteral("%1: '%2' is not High, Normal or Low").arg(option, value);
    target = *index;
    return QString();
}

// The target is optional so that a time that was not given stays distinct from 00:00:00. A refused
// value leaves it as it was.
QString ReadTime(const QString &option, const QString &value, std::optional<int> &target)
{
    const auto seconds = vidlark::TimeOfDayToSeconds(value);
    if (!seconds)
        return option + QStringLiteral(": ") + vidlark::InvalidTimeMessage(value) +
               QStringLiteral(" Expected HH:MM:SS, from 00:00:00 to 23:59:59.");
    target = *seconds;
    return QString();
}

struct ValueOption {
    QString name;
    ValueReader read;
};

const QList<ValueOption> &ValueOptions()
{
    static const QList<ValueOption> options{
        {QStringLiteral("--profile"),
         [](const QString &v, BatchOptions &o) {
             if (v.trimmed().isEmpty())
                 return QStringLiteral("--profile: the profile text is empty");
             o.profile = v;
             return QString();
         }},
        {QStringLiteral("--video-quality"),
         [](const QString &v, BatchOptions &o) {
             return ReadQuality(QStringLiteral("--video-quality"), v, o.videoQuality);
         }},
        {QStringLiteral("--audio-quality"),
         [](const QString &v, BatchOptions &o) {
             return ReadQuality(QStringLiteral("--audio-quality"), v, o.audioQuality);
         }},
        {QStringLiteral("--dest"),
         [](const QString &v, BatchOptions &o) {
             if (v.isEmpty())
                 return QStringLiteral("--dest: the folder name is empty");
             o.destination = v;
             return QString();
         }},
        {QStringLiteral("--jobs"),
         [](const QString &v, BatchOptions &o) {
             const auto jobs = WholeNumberIn(v, 1, MaxBatchJobs);
             if (!jobs)
                 return QStringLiteral("--jobs: '%1' is not a whole number from 1 to %2")
                     .arg(v)
                     .arg(MaxBatchJobs);
             o.jobs = *jobs;
             return QString();
         }},
        {QStringLiteral("--start"),
         [](const QString &v, BatchOptions &o) {
             return ReadTime(QStringLiteral("--start"), v, o.startSeconds);
         }},
        {QStringLiteral("--length"),
         [](const QString &v, BatchOptions &o) {
             const QString error = ReadTime(QStringLiteral("--length"), v, o.lengthSeconds);
             if (error.isEmpty() && o.lengthSeconds == 0)
                 return QStringLiteral("--length: '%1' selects nothing to convert").arg(v);
             return error;
         }},
        {QStringLiteral("--files-from"),
         [](const QString &v, BatchOptions &o) {
             if (v.isEmpty())
                 return QStringLiteral("--files-from: the list's file name is empty");
             o.fileLists.append(v);
             return QString();
         }},
        {QStringLiteral("--volume"),
         [](const QString &v, BatchOptions &o) {
             const auto volume = WholeNumberIn(v, 0, 400);
             if (!volume)
                 return QStringLiteral("--volume: '%1' is not a whole percentage from 0 to 400")
                     .arg(v);
             o.volume = *volume;
             return QString();
         }},
        {QStringLiteral("--max-size"),
         [](const QString &v, BatchOptions &o) {
             const auto bytes = vidlark::ParseSizeLimit(v);
             if (!bytes)
                 return QStringLiteral("--max-size: '%1' is not a size such as 300k, 25M or "
                                       "1.5G (at least 1k)")
                     .arg(v);
             o.maxSizeBytes = *bytes;
             return QString();
         }},
    };
    return options;
}

// Gives null for an unknown name. Since --out is looked up as --dest, an empty folder name is
// reported under --dest whichever spelling was typed.
const ValueOption *ValueOptionNamed(const QString &name)
{
    // The old name of the destination option stays for existing scripts.
    const QString canonical = name == QLatin1String("--out") ? QStringLiteral("--dest") : name;
    for (const ValueOption &option : ValueOptions()) {
        if (option.name == canonical)
            return &option;
    }
    return nullptr;
}

// Starts from a fresh result, so nothing read before the fault reaches the caller.
BatchCommandLine Failure(const QString &reason)
{
    BatchCommandLine result;
    result.action = BatchCommandLine::Action::Error;
    result.error = reason;
    return result;
}

const QStringList kFlagOptions{QStringLiteral("--help"),    QStringLiteral("-h"),
                               QStringLiteral("--version"), QStringLiteral("--list-profiles"),
                               QStringLiteral("--log"),     QStringLiteral("--skip-existing"),
                               QStringLiteral("--null")};

// `action` for the arguments after the one at `at`, whose values no longer
// matter, unless one of them is no option of this program: a mistyped
// option is refused whatever comes with it.
BatchCommandLine OnlyKnownOptionsAfter(const QStringList &arguments, int at,
                                       BatchCommandLine::Action action)
{
    for (int i = at + 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-") ||
            kFlagOptions.contains(argument))
            continue;
        const int equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        if (!ValueOptionNamed(name))
            return Failure(QStringLiteral("unknown option '%1'").arg(name));
        if (equals < 0)
            ++i;  // its value, whatever it looks like
    }
    BatchCommandLine result;
    result.action = action;
    return result;
}

}  // namespace

BatchCommandLine ParseBatchCommandLine(const QStringList &arguments)
{
    BatchCommandLine result;
    bool optionsEnded = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) ||
            argument == QLatin1String("-")) {
            result.options.files.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return OnlyKnownOptionsAfter(arguments, i, BatchCommandLine::Action::Help);
        if (argument == QLatin1String("--version"))
            return OnlyKnownOptionsAfter(arguments, i, BatchCommandLine::Action::Version);
        if (argument == QLatin1String("--list-profiles"))
            return OnlyKnownOptionsAfter(arguments, i, BatchCommandLine::Action::ListProfiles);
        if (argument == QLatin1String("--log")) {
            result.options.echoEncoderText = true;
            continue;
        }
        if (argument == QLatin1String("--skip-existing")) {
            result.options.skipExisting = true;
            continue;
        }
        if (argument == QLatin1String("--null")) {
            result.options.nullSeparated = true;
            continue;
        }
        const int equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        const ValueOption *option = ValueOptionNamed(name);
        if (!option)
            return Failure(QStringLiteral("unknown option '%1'").arg(name));
        QString value;
        if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments.at(++i);
        } else {
            return Failure(QStringLiteral("%1 needs a value").arg(name));
        }
        const QString error = option->read(value, result.options);
        if (!error.isEmpty())
            return Failure(error);
    }
    if (result.options.nullSeparated && result.options.fileLists.isEmpty())
        return Failure(QStringLiteral("--null needs --files-from"));
    if (result.options.files.isEmpty() && result.options.fileLists.isEmpty())
        return Failure(QStringLiteral("no FILE to convert was given"));
    return result;
}

QString BatchTryHelpLine()
{
    return QStringLiteral("Try 'vidlark-batch --help'");
}

QString BatchHelpText(const QStringList &profiles, int usableCpus)
{
    QString profileLines;
    for (const QString &profile : profiles)
        profileLines += QStringLiteral("  ") + profile + QLatin1Char('\n');
    if (!profileLines.isEmpty())
        profileLines =
            QStringLiteral("\nProfiles for --profile (built-in, then yours):\n") + profileLines;
    const QString usage = QStringLiteral(
        "Usage: vidlark-batch [OPTION]... FILE...\n"
        "  or:  vidlark-batch [OPTION]... --files-from LIST [FILE]...\n"
        "Converts video files with Vidlark's profiles, without a window.\n"
        "\n"
        "  --profile TEXT           profile, built-in or saved by you, as Vidlark lists it\n"
        "                           (letter case does not matter; default: the first one),\n"
        "                           or its extension or the beginning of its text (mp3)\n"
        "  --video-quality QUALITY  High, Normal or Low (default: Normal)\n"
        "  --audio-quality QUALITY  High, Normal or Low (default: Normal)\n"
        "  --dest DIR               output folder (default: Vidlark's default destination);\n"
        "                           --out is the same\n"
        "  --jobs N                 conversions at the same time, 1 to 64 (default: as\n"
        "                           many as fill the %1 CPUs this process may use: two\n"
        "                           per CPU for light encoders such as H.263 and\n"
        "                           MPEG-4, one for H.264, H.265, VP8, VP9 and AV1)\n"
        "  --start HH:MM:SS         convert every file from this time on\n"
        "  --length HH:MM:SS        convert at most this much of every file\n"
        "  --volume PERCENT         audio volume, 0 to 400 (default: 100, unchanged)\n"
        "  --max-size SIZE          make no output larger than SIZE bytes: 300k, 25M,\n"
        "                           1.5G (k = 1000, M = 1000 k, G = 1000 M); the bit\n"
        "                           rate is chosen to fit and a file that cannot fit\n"
        "                           fails with the smallest size it could have\n"
        "  --files-from LIST        also convert the files named in LIST, one per line\n"
        "                           (- for standard input); may be given more than once\n"
        "  --null                   the names in LIST end with NUL, not a newline\n"
        "  --skip-existing          leave out a file whose output (without \"(new)\") is in\n"
        "                           the output folder whole: media of the file's length;\n"
        "                           anything else there is kept, and the file converted\n"
        "                           under a new name\n"
        "  --log                    copy the encoder's text to standard error\n"
        "  --list-profiles          print the profiles, one per line, and exit\n"
        "  -h, --help               show this help and exit\n"
        "  --version                show the version and exit\n"
        "  --                       end of options: every later argument is a FILE\n"
        "\n"
        "On a terminal a live line follows the conversions. Otherwise one line per file\n"
        "is printed as it ends: done<TAB>source<TAB>output, failed<TAB>source<TAB>reason,\n"
        "stopped<TAB>source (cut short by a stop signal) or skipped<TAB>source<TAB>output;\n"
        "a source that ended early adds <TAB>warning to its done line.\n"
        "\n"
        "Exit status: 0 every file converted, 1 at least one file failed,\n"
        "2 a wrong command line or set-up, 128 + the signal when stopped by one\n"
        "(130 for Ctrl-C, 143 for SIGTERM).\n");
    return usage.arg(usableCpus) + profileLines;
}

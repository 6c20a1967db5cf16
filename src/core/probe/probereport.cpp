/*
 * Judges a source by text found at fixed offsets in the tool's report, and words the size column
 * and the refusal messages. ReadProbeReport takes the duration first, then tests the reasons for
 * refusal in order and returns at the first that applies. Fields not reached by then keep their
 * defaults.
 */
#include "probe/probereport.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "record/rounding.h"

namespace vidlark {

namespace {

// Matched with regard to letter case and in this order, so the earliest word of the array is
// quoted, not the earliest in the report.
const char *const kRejectionWords[] = {"Unknown", "no such file", "Incorrect",
                                       "no file", "Unable",       "Unsupported"};

// A 4-character size field of the report, blanks trimmed, as a decimal number.
bool ReadSizeField(const QString &report, int from, int *value)
{
    // On failure toInt stores 0 in the value, so the result must be checked to tell that from a
    // real 0.
    bool ok = false;
    *value = report.mid(from, 4).trimmed().toInt(&ok, 10);
    return ok;
}

// The whole line of the report that holds position `at`.
QString LineAround(const QString &report, int at)
{
    // On the first line lastIndexOf gives -1, so the start becomes 0.
    const int start = report.lastIndexOf(QLatin1Char('\n'), at) + 1;
    const int end = report.indexOf(QLatin1Char('\n'), at);
    return report.mid(start, end < 0 ? -1 : end - start).trimmed();
}

// The seconds of "hh:mm:ss.cc" at `from`, when the report has them there.
std::optional<double> HundredthsAfter(const QString &report, int from)
{
    static const QRegularExpression exact(
        QStringLiteral("^([0-9]{2}):([0-9]{2}):([0-9]{2}\\.[0-9]{2})"));
    // Eleven characters are exactly "hh:mm:ss.cc": "00:01:05.90" gives 65.9 seconds, while a text
    // without hundredths gives nothing.
    const QRegularExpressionMatch match = exact.match(report.mid(from, 11));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt() * 3600 + match.captured(2).toInt() * 60 +
           match.captured(3).toDouble();
}

}  // namespace

ProbeReport ReadProbeReport(const QString &report)
{
    ProbeReport result;
    if (report.isEmpty()) {
        result.accepted = true;
        return result;
    }
    const int duration = report.indexOf(QLatin1String("Duration:"));
    if (duration >= 0) {
        // Ten skips the nine characters of "Duration:" and one blank.
        result.durationText = report.mid(duration + 10, 8);
        result.seconds = HundredthsAfter(report, duration + 10);
    }
    // The tool's own words tell the user more than a missing duration.
    for (const char *word : kRejectionWords) {
        const int at = report.indexOf(QLatin1String(word));
        if (at >= 0) {
            result.rejection = QStringLiteral("the report says \"%1\"").arg(LineAround(report, at));
            return result;
        }
    }
    // Still the default text when the report has no "Duration:".
    if (result.durationText == QLatin1String("--:--:--")) {
        result.rejection = QStringLiteral("the report names no duration");
        return result;
    }
    if (result.durationText == QLatin1String("00:00:00")) {
        result.rejection = QStringLiteral("the duration is 00:00:00");
        return result;
    }
    const int resolution = report.indexOf(QLatin1String("Resolution:"));
    // A report without "Resolution:" skips this test and is accepted with a 0 by 0 picture. In
    // "Resolution: 640 x480 " the fields read are "640 " and "480 ".
    if (resolution >= 0 && (!ReadSizeField(report, resolution + 12, &result.width) ||
                            !ReadSizeField(report, resolution + 17, &result.height))) {
        // The width may already have been read when the height fails; clearing both leaves no
        // half-known size.
        result.width = 0;
        result.height = 0;
        result.rejection = QStringLiteral("the picture size \"%1\" is not two whole numbers")
                               .arg(report.mid(resolution + 12, 9));
        return result;
    }
    result.accepted = true;
    return result;
}

QString FileSizeText(qint64 bytes, const QLocale &locale)
{
    // 1.5 MiB and 2.5 MiB both give 2; half a MiB gives 0, which shows no digit.
    const qint64 mebibytes = bytes < 0 ? 0 : RoundHalfEvenDiv(bytes, 1048576);
    return (mebibytes == 0 ? QString() : locale.toString(mebibytes)) + QStringLiteral(" MB");
}

qint64 FileSizeOf(const QString &path)
{
    const QFileInfo info(QFileInfo(path).absoluteFilePath());
    return info.exists() ? info.size() : -1;
}

QString ProbeStartFailedMessage(const QString &fileName)
{
    return QStringLiteral("Video or audio file: ") + fileName +
           QStringLiteral("  is not valid and fails to load.");
}

QString ProbeRejectedMessage(const QString &fullPath)
{
    return QStringLiteral("Video or audio file: \"") + fullPath +
           QStringLiteral("\"  is not valid and fails to load. ");
}

}  // namespace vidlark

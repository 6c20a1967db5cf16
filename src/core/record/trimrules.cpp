/*
 * Holds the stateless rules for time texts in the trim boxes and the copying between a row's
 * record and those boxes. Reading is strict: exactly eight characters with both colons and every
 * field in range. Writing wraps into one day, so what SecondsToTimeOfDay returns can be read back
 * by TimeOfDayToSeconds.
 */
#include "record/trimrules.h"

namespace vidlark {

namespace {

const int kSecondsPerDay = 24 * 3600;

// The text must reach at least to from + 1, since at() does no checking for release builds; the
// caller tests for eight characters first. Only ASCII digits count.
std::optional<int> twoDigits(const QString &text, int from, int limit) {
    const QChar tens = text.at(from);
    const QChar ones = text.at(from + 1);
    if (tens < QLatin1Char('0') || tens > QLatin1Char('9') || ones < QLatin1Char('0') ||
        ones > QLatin1Char('9'))
        return std::nullopt;
    const int value = (tens.unicode() - '0') * 10 + (ones.unicode() - '0');
    if (value > limit)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<int> TimeOfDayToSeconds(const QString &text) {
    if (text.size() != 8 || text.at(2) != QLatin1Char(':') || text.at(5) != QLatin1Char(':'))
        return std::nullopt;
    const auto hours = twoDigits(text, 0, 23);
    const auto minutes = twoDigits(text, 3, 59);
    const auto seconds = twoDigits(text, 6, 59);
    if (!hours || !minutes || !seconds)
        return std::nullopt;
    return *hours * 3600 + *minutes * 60 + *seconds;
}

QString SecondsToTimeOfDay(int seconds) {
    // The remainder of a negative number is negative in C++, hence the added day: -10 becomes
    // 86390, written 23:59:50. For 90000 the result is 3600, written 01:00:00.
    const int s = ((seconds % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString InvalidTimeMessage(const QString &text) {
    return QStringLiteral("'%1' is not a valid time.").arg(text);
}

bool TimeBoxAcceptsCharacter(QChar typed, const QString &selectedText) {
    const bool digit = typed >= QLatin1Char('0') && typed <= QLatin1Char('9');
    return digit && selectedText != QLatin1String(":");
}

std::optional<int> TimeBoxBackspace(int selectionStart) {
    if (selectionStart <= 0)
        return std::nullopt;
    return selectionStart - 1;
}

QString ZeroOversizedTens(const QString &text) {
    QString fixed = text;
    for (int at : {3, 6}) {
        // Texts too short to have the position are left alone. The comparison is by character
        // code, so a letter there also becomes '0'.
        if (at < fixed.size() && fixed.at(at) > QLatin1Char('5'))
            fixed[at] = QLatin1Char('0');
    }
    return fixed;
}

TrimValues TrimValuesOf(const TStartRecord &record) {
    // A duration such as "00:01:23.45" is cut to "00:01:23", because TimeOfDayToSeconds accepts no
    // ninth character.
    return {record.SourceFile, record.Duration.left(8), record.StartTime, record.ClipLength};
}

void ApplyTrim(TStartRecord &record, const TrimResult &result) {
    record.StartTime = result.startTime;
    record.ClipLength = result.clipLength;
}

}  // namespace vidlark

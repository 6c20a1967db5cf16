/*
 * Converts between "hh:mm:ss" texts and whole seconds by fixed character positions.
 */
#include "record/timetext.h"

namespace vidlark {

namespace {

std::optional<int> twoDigitField(const QString &text, int from)
{
    const QString field = text.mid(from, 2);
    // mid() returns fewer characters near the end of a short text, so the size test also catches
    // texts that stop early.
    if (field.size() != 2 || !field.at(0).isDigit() || !field.at(1).isDigit())
        return std::nullopt;
    return field.toInt();
}

}  // namespace

std::optional<int> TimeTextToSeconds(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const auto hours = twoDigitField(text, 0);
    const auto minutes = twoDigitField(text, 3);
    const auto seconds = twoDigitField(text, 6);
    if (!hours || !minutes || !seconds)
        return std::nullopt;
    // The fields have no upper limit here: "00:75:00" gives 75 * 60 = 4500.
    return *hours * 3600 + *minutes * 60 + *seconds;
}

QString SecondsToTimeText(int seconds)
{
    // A negative count is written as 00:00:00.
    if (seconds < 0)
        seconds = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace vidlark

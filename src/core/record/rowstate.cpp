/*
 * Turns a row's state into its Status text and back. The way back loses detail: Stopped is written
 * like Ready and reads back as Ready, and Converting at 100 reads back as Done.
 */
#include "record/rowstate.h"

#include <algorithm>
#include <optional>

#include "record/listcolumns.h"

namespace vidlark {

namespace {

// The number of a percentage text such as "57%": digits only, then the sign.
std::optional<int> PercentOf(const QString &text)
{
    if (text.size() < 2 || !text.endsWith(QLatin1Char('%')))
        return std::nullopt;
    const QStringView digits = QStringView(text).chopped(1);
    // toInt() alone would take a sign, as in "-5%", so the characters are checked too; `ok`
    // catches a number too large for an int.
    const bool allDigits = std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    bool ok = false;
    const int percent = digits.toInt(&ok);
    if (!allDigits || !ok)
        return std::nullopt;
    return percent;
}

}  // namespace

QString StatusText(const RowStatus &status)
{
    switch (status.state) {
        case RowState::Converting:
            return QString::number(status.percent) + QLatin1Char('%');
        case RowState::Done:
            return statusDone();
        case RowState::Failed:
            return statusFailed();
        case RowState::Ready:
        case RowState::Stopped:
            break;
    }
    return statusReady();
}

RowStatus RowStatusOfText(const QString &text)
{
    // Compared before PercentOf(), which would take "100%" for a running conversion.
    if (text == statusDone())
        return {RowState::Done};
    if (text == statusFailed())
        return {RowState::Failed};
    if (const std::optional<int> percent = PercentOf(text))
        return Converting(*percent);
    return {RowState::Ready};
}

}  // namespace vidlark

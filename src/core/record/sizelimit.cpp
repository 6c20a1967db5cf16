#include "record/sizelimit.h"

#include <QRegularExpression>
#include <cmath>

namespace vidlark {

namespace {

constexpr qint64 kSmallestLimit = 1000;
// Past this the number of bytes no longer fits a file's size exactly.
constexpr double kLargestLimit = 9e15;

struct Unit {
    QChar letter;
    qint64 bytes;
};

constexpr Unit kUnits[] = {{QLatin1Char('G'), 1000LL * 1000 * 1000},
                           {QLatin1Char('M'), 1000LL * 1000},
                           {QLatin1Char('k'), 1000LL}};

}  // namespace

std::optional<qint64> ParseSizeLimit(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]+)?)\\s*([kKmMgG]?)[bB]?\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // A lone "b" is a byte count; "kb" and "KB" mean the same thousand.
    const QString number = match.captured(1);
    const QString letter = match.captured(2).toUpper();
    double bytes = number.toDouble();
    for (const Unit &unit : kUnits) {
        if (letter == QString(unit.letter).toUpper())
            bytes *= double(unit.bytes);
    }
    bytes = std::floor(bytes);
    if (!(bytes >= kSmallestLimit && bytes <= kLargestLimit))
        return std::nullopt;
    return qint64(bytes);
}

QString SizeLimitText(qint64 bytes)
{
    for (const Unit &unit : kUnits) {
        if (bytes < unit.bytes)
            continue;
        // Three decimals at most, so that the text reads back to the same bytes.
        const QString number = QString::number(double(bytes) / double(unit.bytes), 'f', 3);
        if (ParseSizeLimit(number + unit.letter) == bytes) {
            QString shortest = number;
            while (shortest.endsWith(QLatin1Char('0')))
                shortest.chop(1);
            if (shortest.endsWith(QLatin1Char('.')))
                shortest.chop(1);
            return shortest + QLatin1Char(' ') + unit.letter + QLatin1Char('B');
        }
    }
    return QString::number(bytes);
}

}  // namespace vidlark

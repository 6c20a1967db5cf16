/*
 * Measures text in terminal columns and makes it fit a line. Widths are taken from whole code
 * points rather than UTF-16 units, so a surrogate pair is counted once and never cut in two.
 * Control characters count as one column, which is true only after TerminalSafe has replaced them,
 * so that call belongs before measuring or shortening.
 */
#include "terminaltext.h"

#include <string>

namespace {

const char16_t kEllipsis = u'\u2026';

bool IsWide(char32_t c)
{
    // East Asian Wide and Fullwidth blocks, and the emoji pictographs that
    // terminals draw two columns wide.
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

int ColumnsOf(char32_t c)
{
    // The category is asked before the width because some combining marks lie inside the wide
    // ranges: U+3099 is within 0x3041 to 0x33FF but takes no column of its own.
    switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_Enclosing:
        case QChar::Other_Format:
            return 0;
        default:
            return IsWide(c) ? 2 : 1;
    }
}

QString FromCodePoints(const std::u32string &codePoints, size_t from, size_t count)
{
    return QString::fromStdU32String(codePoints.substr(from, count));
}

}  // namespace

int DisplayWidth(const QString &text)
{
    int columns = 0;
    for (const char32_t c : text.toStdU32String())
        columns += ColumnsOf(c);
    return columns;
}

QString TerminalSafe(const QString &text)
{
    QString safe = text;
    // Going unit by unit is enough, since no control character needs a surrogate pair; the length
    // of the text does not change.
    for (QChar &c : safe) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return safe;
}

QString ShortenedInMiddle(const QString &text, int columns)
{
    if (DisplayWidth(text) <= columns)
        return text;
    if (columns <= 0)
        return QString();
    const std::u32string codePoints = text.toStdU32String();
    // One column goes to the mark; the end gets the larger half.
    const int headColumns = (columns - 1) / 2;
    // For 10 columns the head gets 4 and the tail 5, so "abcdefghijkl" becomes "abcd…hijkl". For 1
    // column both get 0 and only the mark is left.
    const int tailColumns = columns - 1 - headColumns;
    size_t head = 0;
    int used = 0;
    // A wide character that would pass the limit is left out whole, so the result can be narrower
    // than asked. Combining marks after the last character that fits cost nothing and stay with
    // it.
    while (head < codePoints.size() && used + ColumnsOf(codePoints.at(head)) <= headColumns)
        used += ColumnsOf(codePoints.at(head++));
    size_t tail = codePoints.size();
    used = 0;
    // Stopping at head keeps any character from appearing on both sides of the mark.
    while (tail > head && used + ColumnsOf(codePoints.at(tail - 1)) <= tailColumns)
        used += ColumnsOf(codePoints.at(--tail));
    // A combining mark kept without its base character would sit on the mark.
    while (tail < codePoints.size() && ColumnsOf(codePoints.at(tail)) == 0)
        ++tail;
    return FromCodePoints(codePoints, 0, head) + QChar(kEllipsis) +
           FromCodePoints(codePoints, tail, codePoints.size() - tail);
}

#include "terminaltext.h"

#include <locale.h>
#include <unistd.h>
#include <wchar.h>

#include <string>

namespace {

const char16_t kEllipsis = u'\u2026';

// The width a terminal gives a character is the one the C library's
// wcwidth() gives it under a UTF-8 locale (terminals and the C library
// share the Unicode data on East Asian width and emoji): two for wide
// characters and most emoji, none for combining marks. The user's own
// locale may not be UTF-8 (plain "C" in a service or a container), so the
// table is asked under C.UTF-8 whatever it is.
int ColumnsOf(char32_t c)
{
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    const locale_t previous = utf8 ? uselocale(utf8) : locale_t(nullptr);
    const int width = ::wcwidth(wchar_t(c));
    if (utf8)
        uselocale(previous);
    // Control characters are shown as '?', and a code point the table does
    // not know takes one column on the terminals in use.
    return width < 0 ? 1 : width;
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

QString TerminalSafeOn(int fd, const QString &text)
{
    return ::isatty(fd) == 1 ? TerminalSafe(text) : text;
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

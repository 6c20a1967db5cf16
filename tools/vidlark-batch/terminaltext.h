#pragma once

#include <QString>

// Text for a terminal line, measured in the columns it takes on screen
// rather than in characters, as the C library's wcwidth() counts them under
// a UTF-8 locale: East Asian wide characters and emoji take two columns,
// combining marks none.

// Columns `text` takes on a terminal.
int DisplayWidth(const QString &text);

// The text with every control character (a tab or newline in a file name)
// shown as '?', so that it cannot move the cursor off the line.
QString TerminalSafe(const QString &text);

// The text as it may be written to the file descriptor `fd`: made
// TerminalSafe when that is a terminal, unchanged for a file or a pipe.
QString TerminalSafeOn(int fd, const QString &text);

// The text cut to at most `columns` columns by taking out its middle,
// marked with "…": the start and the end of a file name (its extension
// and the part that tells numbered files apart) stay readable.
QString ShortenedInMiddle(const QString &text, int columns);

#pragma once

#include <QString>

namespace vidlark {

// What appending `text` to the log adds behind its last line: the log
// keeps whole lines, so new text always starts on a line of its own. CR,
// LF and CR LF all end a line; one line break at the end of `text` only
// closes its last line. Empty text adds nothing.
//   "abc"      -> "\nabc"
//   "abc\r\n"  -> "\nabc"
//   "a\rb\n\n" -> "\na\nb\n"
QString LogAppendix(const QString &text);

}  // namespace vidlark

/*
 * Sends report text to standard output, past the stdio buffer.
 */
#include "consoleout.h"

#include <cstdio>

namespace dizaredera {

void PrintLines(const QStringList &lines) {
    // Without this an empty list would print a lone line break.
    if (lines.isEmpty())
        return;
    const QByteArray text = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fflush(stdout);
}

void PrintLine(const QString &line) {
    PrintLines({line});
}

void EndReport() {
    std::fputc('\0', stdout);
    std::fflush(stdout);
}

}  // namespace dizaredera

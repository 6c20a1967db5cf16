/*
 * Turns every line break into LF and puts one in front; CR LF goes first, or it would become two
 * breaks.
 */
#include "convert/logtext.h"

namespace vidlark {

QString LogAppendix(const QString &text) {
    if (text.isEmpty())
        return QString();
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    return QLatin1Char('\n') + lines;
}

}  // namespace vidlark

/*
 * Picks the version out of an ffmpeg report by splitting its first line at blanks and checking the
 * two words before it.
 */
#include "desktop/componentversions.h"

#include <QStringList>

namespace vidlark {

QString FfmpegVersionOf(const QString &versionOutput)
{
    const QString firstLine = versionOutput.section(QLatin1Char('\n'), 0, 0);
    const QStringList words = firstLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 3 || words.at(0) != QLatin1String("ffmpeg") ||
        words.at(1) != QLatin1String("version"))
        return QString();
    return words.at(2);
}

}  // namespace vidlark

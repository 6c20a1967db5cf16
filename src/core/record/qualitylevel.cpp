/*
 * Reads the quality level out of a video bit rate text by pattern, so that "CRF 51" gives 51 and
 * "CRF 52" nothing.
 */
#include "record/qualitylevel.h"

#include <QRegularExpression>

namespace vidlark {

std::optional<int> ConstantQualityLevelOf(const QString &videoBitRate)
{
    static const QRegularExpression level(QStringLiteral("^CRF ([0-9]{1,2})$"));
    const QRegularExpressionMatch match = level.match(videoBitRate);
    if (!match.hasMatch() || match.captured(1).toInt() > 51)
        return std::nullopt;
    return match.captured(1).toInt();
}

}  // namespace vidlark

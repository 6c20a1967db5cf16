#include "accesstoken.h"

#include <QSettings>

namespace vidlark {

QString ReadAccessToken(const QString &programDir)
{
    const QSettings settings(programDir + QStringLiteral("/Config/tools.ini"), QSettings::IniFormat);
    return settings.value(QStringLiteral("Tools/AccessToken")).toString().trimmed();
}

}  // namespace vidlark

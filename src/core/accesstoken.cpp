#include "accesstoken.h"

#include <QFileInfo>
#include <QSettings>

namespace vidlark {

QString ToolSettingsPath(const QString &programDir)
{
    return programDir + QStringLiteral("/Config/tools.ini");
}

QString ReadAccessToken(const QString &programDir)
{
    const QSettings settings(ToolSettingsPath(programDir), QSettings::IniFormat);
    return settings.value(QStringLiteral("Tools/AccessToken")).toString().trimmed();
}

QString AccessTokenProblem(const QString &programDir)
{
    if (!ReadAccessToken(programDir).isEmpty())
        return QString();
    const QString path = ToolSettingsPath(programDir);
    const QString consequence =
        QStringLiteral("\r\n\r\nVideo files cannot be added or converted until it is repaired.");
    if (!QFileInfo(path).exists())
        return QStringLiteral("The tool settings file is missing:\r\n") + path + consequence;
    return QStringLiteral("The tool settings file cannot be read or holds no access token:\r\n") +
           path + consequence;
}

}  // namespace vidlark

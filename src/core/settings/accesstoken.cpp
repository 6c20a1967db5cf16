#include "settings/accesstoken.h"

#include <QFileInfo>

#include "settings/inifile.h"

namespace vidlark {

namespace {

// Far more than any token; a longer value is cut, not read without end.
constexpr int MaxTokenChars = 1024;

}  // namespace

QString AccessTokenFilePath(const QString &programDir)
{
    return programDir + QStringLiteral("/Config/tools.ini");
}

QString ReadAccessToken(const QString &programDir)
{
    // Read like every other settings file: a FIFO or device in its place
    // counts as missing instead of stopping the start.
    return IniFile(AccessTokenFilePath(programDir))
        .readString(QStringLiteral("Tools"), QStringLiteral("AccessToken"), QString(),
                    MaxTokenChars)
        .trimmed();
}

QString AccessTokenProblem(const QString &programDir)
{
    if (!ReadAccessToken(programDir).isEmpty())
        return QString();
    const QString path = AccessTokenFilePath(programDir);
    const QString consequence =
        QStringLiteral("\r\n\r\nVideo files cannot be added or converted until it is repaired.");
    if (!QFileInfo(path).exists())
        return QStringLiteral("The tool settings file is missing:\r\n") + path + consequence;
    return QStringLiteral("The tool settings file cannot be read or holds no access token:\r\n") +
           path + consequence;
}

}  // namespace vidlark

#include "accesstoken.h"

#include "inifile.h"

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

}  // namespace vidlark

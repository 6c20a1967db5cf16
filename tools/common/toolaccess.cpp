/*
 * Checks a tool's first argument against the token for the folder it runs from, and passes on what
 * follows it.
 */
#include "toolaccess.h"

#include <QCoreApplication>

#include "settings/accesstoken.h"

namespace vidlark::tools {

QString AccessTokenError()
{
    return QStringLiteral("Incorrect or missing access token.");
}

std::optional<QStringList> ArgumentsAfterAccessToken(const QStringList &commandLine)
{
    const QStringList arguments = commandLine.mid(1);
    const QString token = ReadAccessToken(QCoreApplication::applicationDirPath());
    // An empty token matches nothing, not even an empty first argument.
    if (token.isEmpty() || arguments.isEmpty() || arguments.first() != token)
        return std::nullopt;
    return arguments.mid(1);
}

}  // namespace vidlark::tools

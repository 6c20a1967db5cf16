#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vidlark::tools {

// What a bundled tool says when it is started without the right token.
QString AccessTokenError();

// The arguments that follow the access token in a tool's command line (its
// program name first, as QCoreApplication::arguments() gives it). Nothing
// when the token of the program folder the tool runs from cannot be read or
// the first argument is not that token.
std::optional<QStringList> ArgumentsAfterAccessToken(const QStringList &commandLine);

}  // namespace vidlark::tools

#pragma once

#include <QString>

namespace vidlark {

// The access token that the bundled tools expect as their first argument.
// Its one home is Config/tools.ini beside the program ([Tools] AccessToken),
// read alike by the program and by both tools. Empty when it cannot be read.
QString ReadAccessToken(const QString &programDir);

// The file that holds it.
QString AccessTokenFilePath(const QString &programDir);

// What keeps the token from being read, in words for the user, naming the
// file: without it every file would be refused as "not valid" with the
// reason only in the log. Empty when the token can be read.
QString AccessTokenProblem(const QString &programDir);

}  // namespace vidlark

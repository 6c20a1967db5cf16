#pragma once

#include <QString>

namespace vidlark {

// The access token that the bundled tools expect as their first argument.
// Its one home is Config/tools.ini beside the program ([Tools] AccessToken),
// read alike by the program and by both tools. Empty when it cannot be read.
QString ReadAccessToken(const QString &programDir);

// The file that holds it.
QString AccessTokenFilePath(const QString &programDir);

}  // namespace vidlark

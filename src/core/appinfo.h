#pragma once

#include <QString>

namespace vidlark {

inline QString appName() { return QStringLiteral("Vidlark"); }
// The version as the program's messages write it (two blanks after the name).
inline QString appNameAndVersion() { return QStringLiteral("Vidlark  2.58.12"); }

}  // namespace vidlark

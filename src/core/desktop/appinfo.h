#pragma once

#include <QString>

namespace vidlark {

inline QString appName() { return QStringLiteral("Vidlark"); }
inline QString appVersion() { return QStringLiteral("2.58.12"); }
// The version as the program's messages write it (two blanks after the name).
inline QString appNameAndVersion() { return appName() + QStringLiteral("  ") + appVersion(); }
// The terms the program comes under (as its software-centre entry says).
inline QString appLicence() { return QStringLiteral("Proprietary; all rights reserved."); }
// The name of the program's desktop entry (without ".desktop"), by which
// the desktop ties windows, notifications and the dock to the program.
inline QString appDesktopId() { return QStringLiteral("io.github.zolt.Vidlark"); }

}  // namespace vidlark

#pragma once

#include <QString>

namespace testsupport {

// Folder of the built program and its bundled tools (build/bin).
inline QString programDir() { return QStringLiteral(VIDLARK_PROGRAM_DIR); }
inline QString sourceDir() { return QStringLiteral(VIDLARK_SOURCE_DIR); }
inline QString fixturesDir() { return QStringLiteral(VIDLARK_FIXTURES_DIR); }
// The build tree and the cmake that made it (to install the build).
inline QString binaryDir() { return QStringLiteral(VIDLARK_BINARY_DIR); }
inline QString cmakeCommand() { return QStringLiteral(VIDLARK_CMAKE_COMMAND); }

}  // namespace testsupport

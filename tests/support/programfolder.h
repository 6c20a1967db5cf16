#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// Copies the build's program folder to `to`: its Config and skin files and
// the given tools. Players and encoders ended by name there never reach
// those that other tests, run at the same time, started from the build's
// folder. False when a copy failed or the configuration is missing.
bool CopyProgramFolder(const QString &to,
                       const QStringList &tools = {QStringLiteral("preview"),
                                                   QStringLiteral("dizAredera")});

}  // namespace testsupport

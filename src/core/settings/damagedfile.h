#pragma once

#include <QString>

namespace vidlark {

// The start of the names under which damaged copies of the file at `path`
// are kept beside it ("destination.ini.bad", "destination.ini.bad-2", ...).
QString DamagedFilePrefix(const QString &path);

// Moves whatever is at `path` aside under the first free damaged-copy name,
// never over an earlier one, so that a fresh file can be written in its
// place. The new path, or empty (with the reason in `error`) when it could
// not be moved.
QString KeepDamagedFile(const QString &path, QString *error = nullptr);

}  // namespace vidlark

#pragma once

#include <QByteArray>
#include <QList>

namespace testsupport {

// The names in a folder as the system holds them (bytes, not text, so that
// a name that is not UTF-8 shows as it is), sorted; empty when the folder
// cannot be read.
QList<QByteArray> RawNamesIn(const QByteArray &folder);

}  // namespace testsupport

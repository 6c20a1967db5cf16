#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

namespace vidlark {

// The system's limits on names: bytes in one name (a folder's or a
// file's), bytes in a whole path.
constexpr int kMaxNameBytes = 255;
constexpr int kMaxPathBytes = 4095;

// Why the system would refuse `path` for its length, naming the part that
// is too long; empty when it fits.
QString PathLengthProblem(const QString &path);

// Whether `path` stands for a name that lost bytes on its way into the
// program. Names travel as UTF-8 text; bytes that are not UTF-8 (a Latin-1
// name from an old archive) arrive as U+FFFD. Such a path names nothing
// on disk, or another file than the one given: it must not be read,
// created or written. A real name that holds U+FFFD itself still exists
// and passes.
bool LostBytesOnTheWay(const QString &path);

// The names among `names` (as the system gave them) whose bytes are not
// UTF-8 text, as the text each arrives in the program as. Where the bytes
// are at hand this is exact: it also catches a name whose text happens to
// name another, existing file.
QSet<QString> NamesThatLoseBytes(const QList<QByteArray> &names);

// What the user is told about such a path.
QString LostBytesReason(const QString &path);

}  // namespace vidlark

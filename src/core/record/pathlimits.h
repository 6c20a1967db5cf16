#pragma once

#include <QByteArray>
#include <QHash>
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

// Whether `name` (as the system gave it) is not UTF-8 text, so that its
// text in the program names something else.
bool LosesBytes(const QByteArray &name);

// Names that lost bytes: the text each arrived as, and the bytes given.
using LostNames = QHash<QString, QByteArray>;

// The names among `names` (as the system gave them) whose bytes are not
// UTF-8 text. Where the bytes are at hand this is exact: it also catches a
// name whose text happens to name another, existing file.
LostNames NamesThatLoseBytes(const QList<QByteArray> &names);
// The same for the program's arguments after its name, as `main` gets them.
LostNames ArgumentsThatLoseBytes(int argc, const char *const *argv);

// A name's bytes for a message: UTF-8 text as it is, every other byte as
// \xHH ("caf\xE9.flv").
QString ShownBytes(const QByteArray &name);

// What the user is told about such a path: named by its bytes when they
// were `given`, else by the text it arrived as.
QString LostBytesReason(const QString &path, const QByteArray &given = QByteArray());

}  // namespace vidlark

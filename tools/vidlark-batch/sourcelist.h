#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "record/pathlimits.h"

// The files named in a --files-from list: one name per line, or each
// ended by a NUL byte (`nullSeparated`, as `find -print0` writes them, for
// names that hold a newline). A line may end with CR LF: one carriage
// return before the newline is taken off. Empty names are left out; every
// other byte belongs to the name, blanks included.
// A name whose bytes are not UTF-8 text is written as its shown bytes
// ("caf\xE9.flv"): two such names that decode to one text stay two files,
// and each line names the file it means.
struct SourceNames {
    QStringList names;
    vidlark::LostNames lostBytes;  // those whose bytes are not UTF-8 text, by their names here
};
SourceNames SourceNamesOf(const QByteArray &list, bool nullSeparated);

// The name by which the batch knows a file given as `name`: its text, or
// its shown bytes when it is not UTF-8 text (then kept in `lost`).
QString NameOfGivenBytes(const QByteArray &name, vidlark::LostNames &lost);

// The same for the FILE arguments of the command line: `files` as the
// parser read them from the text of `arguments` (the program's arguments
// as the system gave them, in order).
void NameArgumentsByTheirBytes(QStringList &files, const QList<QByteArray> &arguments,
                               vidlark::LostNames &lost);

// The bytes of the list file `name` ("-": standard input), or why it
// cannot be read, in `error`.
std::optional<QByteArray> ReadSourceList(const QString &name, QString &error);

struct DistinctSources {
    QStringList files;     // in their first order, each once
    QStringList repeated;  // the names given again (as given), in order
};

// The sources with each file kept once: two names of one file (a relative
// and an absolute name, a link and its target) count as the same.
// Relative names are taken from `workingDir`.
DistinctSources WithoutRepeats(const QStringList &files, const QString &workingDir);

// The warning about a source given more than once.
QString RepeatedSourceWarning(const QString &name);

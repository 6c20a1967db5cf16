#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "record/pathlimits.h"

// The files named in a --files-from list: one name per line, or each
// ended by a NUL byte (`nullSeparated`, as `find -print0` writes them, for
// names that hold a newline). Empty names are left out; every other byte
// belongs to the name, blanks and carriage returns included.
struct SourceNames {
    QStringList names;
    vidlark::LostNames lostBytes;  // those whose bytes are not UTF-8 text
};
SourceNames SourceNamesOf(const QByteArray &list, bool nullSeparated);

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

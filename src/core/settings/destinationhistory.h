#pragma once

#include <QString>
#include <QStringList>

namespace vidlark {

// The destination folders used before, kept sorted without regard to case.
// A text equal to an entry except for letter case is not added again: the
// entry already present stays as written.
//
// File form: one folder text a line, read with CR, LF or CR LF as line end,
// written with CR LF after every line, UTF-8.
class DestinationHistory {
public:
    enum class LoadResult {
        Loaded,      // every line was read
        Missing,     // no such file; the history is unchanged
        Unreadable,  // something is there but cannot be read (or is no regular file of
                     // sane size); nothing was loaded
        Damaged,     // the file holds bytes that are no text; the text lines were loaded
    };

    const QStringList &entries() const { return m_entries; }
    bool contains(const QString &text) const;

    // Adds `text` at its sorted place; false when an entry equal to it
    // without regard to case is present already.
    bool add(const QString &text);

    // Adds the lines of the file at `path`. An empty line gives an empty
    // entry; duplicates collapse to the first one read.
    LoadResult load(const QString &path);

    // Replaces the file at `path` (creating it when missing) with the
    // entries; false when it cannot be written.
    bool save(const QString &path) const;

    // The first entry in sorted order that starts with `prefix` (ASCII
    // letters compared without case) and is longer than it; empty when none
    // or when the prefix is empty.
    QString completion(const QString &prefix) const;

private:
    QStringList m_entries;
};

// Creates an empty file at `path` unless something is there already; true
// when a file exists afterwards.
bool CreateEmptyFileIfMissing(const QString &path);

}  // namespace vidlark

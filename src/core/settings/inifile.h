#pragma once

#include <QString>
#include <QStringList>

#include "settings/initext.h"

namespace vidlark {

// An INI file read and written like the Windows profile-string functions
// (see IniText for the rules): section and key names match without regard
// to letter case, a missing file, section or key gives the caller's
// default, a value is seen cut to a buffer's length, sections keep their
// file order, and a write changes one line and leaves every other byte.
//
// A file is parsed once and the parse reused, across IniFile objects, for
// as long as the file on disk is unchanged (same file, size and times); a
// write here replaces the parse with what it wrote. A path that is not a
// regular file of a sane size (a FIFO, a device, a huge file) reads as a
// missing file and is never written.
class IniFile {
public:
    // A value buffer of 100 characters leaves room for 99 of them.
    static constexpr int ValueMaxChars = 99;
    // The longer buffer used for library file names.
    static constexpr int PathMaxChars = 254;

    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    // The value of `key` in `section`, or `defaultValue` when the file, the
    // section or the key is missing; either is cut to `maxChars` characters.
    // When a key appears twice in a section, the first one counts.
    QString readString(const QString &section, const QString &key, const QString &defaultValue,
                       int maxChars = ValueMaxChars) const;

    // The section names in file order, each once.
    QStringList sectionNames() const;

    // Sets one key, creating the file and the section as needed, and
    // replaces the file in one step (a crash leaves the old file or the new
    // one, never a half-written one). New lines take the file's line end,
    // CR LF in a new file. False when the file cannot be written (a
    // read-only file, a missing or read-only folder, a file that is not a
    // regular one of sane size or cannot be read whole) or when the names or
    // the value cannot be stored in an INI line (a line break anywhere, a
    // ']' in the section name, an empty key or one with '=' or a leading
    // comment or section character).
    bool writeString(const QString &section, const QString &key, const QString &value) const;

    // Sets the keys in order as writeString would, one after another, but
    // reads and replaces the file once. Stops at the first key that cannot
    // be stored; the keys before it are written. Returns how many keys are
    // in the file now: 0 when the file could not be written at all.
    int writeStrings(const QString &section, const QList<IniKeyValue> &keys) const;

    // True when `section` can be a section name of an INI line.
    static bool isStorableSection(const QString &section);

private:
    QString m_path;
};

}  // namespace vidlark

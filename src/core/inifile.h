#pragma once

#include <QString>
#include <QStringList>

namespace vidlark {

// An INI file read and written like the Windows profile-string functions:
// section and key names match without regard to letter case, a missing
// file, section or key gives the caller's default, a value is seen cut to
// a buffer's length, sections keep their file order. Every call works on the
// file as it is on disk at that moment; nothing is cached.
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
    // one, never a half-written one). Lines are written with CR LF. False
    // when the file cannot be written (a read-only file, a missing or
    // read-only folder) or when the names or the value cannot be stored in
    // an INI line (a line break anywhere, a ']' in the section name, an
    // empty key or one with '=' or a leading comment or section character).
    bool writeString(const QString &section, const QString &key, const QString &value) const;

private:
    QString m_path;
};

}  // namespace vidlark

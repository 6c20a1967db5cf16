#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace vidlark {

// One key to set and its value.
using IniKeyValue = std::pair<QString, QString>;

// The bytes of an INI file, parsed once, read and edited like the Windows
// profile-string functions do it:
// - a section line is "[" name "]" (blanks around it ignored); a line that
//   starts with "[" but has no "]" is no section and stays an ordinary line
//   of the section it stands in;
// - a key line is name "=" value; lines starting with ";" or "#" are
//   comments; blanks around names and values do not count, and a value in
//   matching double or single quotes is read without them;
// - names match without regard to letter case; a reader sees only the first
//   section of a name and, in it, the first line of a key;
// - an edit changes the one line of the key, or adds the key at the end of
//   the section, or the section at the end of the text; every other byte
//   stays as it was (line ends, comments, blank lines, repeated sections).
// Texts are UTF-8; bytes that are not are read leniently.
class IniText {
public:
    explicit IniText(QByteArray bytes = QByteArray());

    const QByteArray &bytes() const { return m_bytes; }

    // The value of `key` in the first section named `section`; nothing
    // when the section or the key is missing.
    std::optional<QString> value(const QString &section, const QString &key) const;

    // The section names in file order, each once (its first spelling).
    QStringList sectionNames() const;

    // The bytes with each of `keys`, in order, set in the first section
    // named `section` (added at the end when there is none). The names
    // must be storable (see IniFile); they are not checked here.
    QByteArray withValues(const QString &section, const QList<IniKeyValue> &keys) const;

private:
    struct Line {
        qsizetype begin = 0;  // first byte of the content
        qsizetype end = 0;    // one past the content, where the line end starts
        qsizetype next = 0;   // first byte of the next line
    };
    struct Section {
        QString name;
        int header = 0;  // index of the section line
        int end = 0;     // index of the first line after the section
    };

    QByteArray contentOf(int line) const;
    int firstSection(const QString &name) const;
    QByteArray lineEnd() const;

    QByteArray m_bytes;
    QList<Line> m_lines;
    QList<Section> m_sections;
    QHash<QString, int> m_firstSection;  // case-folded name -> index in m_sections
};

}  // namespace vidlark

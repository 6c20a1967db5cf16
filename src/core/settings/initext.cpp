#include "settings/initext.h"

#include <QSet>

namespace vidlark {

namespace {

const QByteArray Bom("\xEF\xBB\xBF");

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArray trimmedBlanks(const QByteArray &text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text.at(from)))
        ++from;
    while (to > from && isBlank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

// The name of a section line; nothing for any other line.
std::optional<QByteArray> sectionNameOf(const QByteArray &content) {
    const QByteArray line = trimmedBlanks(content);
    if (!line.startsWith('['))
        return std::nullopt;
    const qsizetype close = line.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return trimmedBlanks(line.mid(1, close - 1));
}

struct KeyLine {
    QByteArray name;
    QByteArray value;
};

// The key and raw value of a key line; nothing for any other line.
std::optional<KeyLine> keyLineOf(const QByteArray &content) {
    const QByteArray line = trimmedBlanks(content);
    if (line.isEmpty() || line.front() == ';' || line.front() == '#' || line.front() == '[')
        return std::nullopt;
    const qsizetype equals = line.indexOf('=');
    if (equals <= 0)
        return std::nullopt;
    KeyLine key{trimmedBlanks(line.left(equals)), trimmedBlanks(line.mid(equals + 1))};
    if (key.name.isEmpty())
        return std::nullopt;
    return key;
}

QString unquoted(const QByteArray &value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return QString::fromUtf8(value.mid(1, value.size() - 2));
    return QString::fromUtf8(value);
}

bool sameName(const QByteArray &fileName, const QString &name) {
    return QString::fromUtf8(fileName).compare(name, Qt::CaseInsensitive) == 0;
}

}  // namespace

IniText::IniText(QByteArray bytes) : m_bytes(std::move(bytes)) {
    const qsizetype size = m_bytes.size();
    qsizetype at = m_bytes.startsWith(Bom) ? Bom.size() : 0;
    const char *data = m_bytes.constData();
    while (at < size) {
        Line line;
        line.begin = at;
        while (at < size && data[at] != '\n' && data[at] != '\r')
            ++at;
        line.end = at;
        if (at < size && data[at] == '\r')
            ++at;
        if (at < size && data[at] == '\n' && (at == line.end || data[at - 1] == '\r'))
            ++at;
        line.next = at;
        const int index = int(m_lines.size());
        m_lines.append(line);
        // Only a line that opens with "[" can be a section line: the cheap
        // test spares the parse of every key line of a large file.
        qsizetype first = line.begin;
        while (first < line.end && isBlank(data[first]))
            ++first;
        if (first == line.end || data[first] != '[')
            continue;
        if (const auto name = sectionNameOf(contentOf(index))) {
            if (!m_sections.isEmpty())
                m_sections.last().end = index;
            m_sections.append({QString::fromUtf8(*name), index, index + 1});
        }
    }
    if (!m_sections.isEmpty())
        m_sections.last().end = int(m_lines.size());
    // The first section of a name is the one that counts: walking back,
    // earlier ones overwrite later ones.
    for (int i = int(m_sections.size()) - 1; i >= 0; --i)
        m_firstSection.insert(m_sections.at(i).name.toCaseFolded(), i);
}

QByteArray IniText::contentOf(int line) const {
    const Line &l = m_lines.at(line);
    return m_bytes.mid(l.begin, l.end - l.begin);
}

int IniText::firstSection(const QString &name) const {
    return m_firstSection.value(name.toCaseFolded(), -1);
}

// The line end new lines get: the file's own (that of its first line),
// CR LF for a file that has none yet.
QByteArray IniText::lineEnd() const {
    for (const Line &line : m_lines) {
        if (line.next > line.end)
            return m_bytes.mid(line.end, line.next - line.end);
    }
    return QByteArrayLiteral("\r\n");
}

std::optional<QString> IniText::value(const QString &section, const QString &key) const {
    const int index = firstSection(section);
    if (index < 0)
        return std::nullopt;
    const Section &s = m_sections.at(index);
    for (int i = s.header + 1; i < s.end; ++i) {
        const auto line = keyLineOf(contentOf(i));
        if (line && sameName(line->name, key))
            return unquoted(line->value);
    }
    return std::nullopt;
}

QStringList IniText::sectionNames() const {
    QStringList names;
    QSet<QString> seen;
    for (const Section &s : m_sections) {
        const QString folded = s.name.toCaseFolded();
        if (s.name.isEmpty() || seen.contains(folded))
            continue;
        seen.insert(folded);
        names.append(s.name);
    }
    return names;
}

QByteArray IniText::withValues(const QString &section, const QList<IniKeyValue> &keys) const {
    const QByteArray eol = lineEnd();
    const int index = firstSection(section);
    if (index < 0) {
        // A new section goes at the end, after a blank line, and the file
        // keeps its last line with or without a line end as it had it.
        QByteArray out = m_bytes;
        const bool endsLines = m_lines.isEmpty() || m_lines.last().next > m_lines.last().end;
        if (!endsLines)
            out += eol;
        if (!m_lines.isEmpty() && !trimmedBlanks(contentOf(int(m_lines.size()) - 1)).isEmpty())
            out += eol;
        out += '[' + section.toUtf8() + ']';
        for (const auto &[key, value] : keys)
            out += eol + key.toUtf8() + '=' + value.toUtf8();
        if (endsLines)
            out += eol;
        return out;
    }

    struct EditLine {
        QByteArray content;
        QByteArray end;
    };
    const Section &s = m_sections.at(index);
    QList<EditLine> lines;
    for (int i = s.header; i < s.end; ++i) {
        const Line &l = m_lines.at(i);
        lines.append({contentOf(i), m_bytes.mid(l.end, l.next - l.end)});
    }
    for (const auto &[key, value] : keys) {
        const QByteArray valueBytes = value.toUtf8();
        bool replaced = false;
        for (int i = 1; i < lines.size() && !replaced; ++i) {
            const auto line = keyLineOf(lines.at(i).content);
            if (line && sameName(line->name, key)) {
                // The key keeps the spelling it has in the file.
                lines[i].content = line->name + '=' + valueBytes;
                replaced = true;
            }
        }
        if (replaced)
            continue;
        // A new key follows the section's last line that is not blank, so
        // that blank lines before the next section stay where they are.
        int last = 0;
        for (int i = 1; i < lines.size(); ++i) {
            if (!trimmedBlanks(lines.at(i).content).isEmpty())
                last = i;
        }
        EditLine added{key.toUtf8() + '=' + valueBytes, eol};
        if (lines.at(last).end.isEmpty()) {
            // The file's last line had no line end: the new last line has none.
            lines[last].end = eol;
            added.end.clear();
        }
        lines.insert(last + 1, added);
    }

    const qsizetype from = m_lines.at(s.header).begin;
    const qsizetype to = s.end < m_lines.size() ? m_lines.at(s.end).begin : m_bytes.size();
    QByteArray out;
    out.reserve(m_bytes.size() + 256);
    out.append(m_bytes.constData(), from);
    for (const EditLine &line : lines)
        out += line.content + line.end;
    out.append(m_bytes.constData() + to, m_bytes.size() - to);
    return out;
}

}  // namespace vidlark

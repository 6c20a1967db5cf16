#include "inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

// The parser works on bytes; texts are UTF-8 both ways. The template's
// member definitions are compiled here, in the one file that uses it.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace vidlark {

namespace {

using Ini = CSimpleIniA;

std::unique_ptr<Ini> newIni() {
    // Multi-key keeps every copy of a repeated key, so that the first one
    // can be read and none is lost when the file is written back.
    auto ini = std::make_unique<Ini>(/*utf8*/ true, /*multiKey*/ true, /*multiLine*/ false);
    ini->SetSpaces(false);
    return ini;
}

// The file's entries, or nothing when it exists but cannot be read. A
// missing file reads as an empty one.
std::optional<std::unique_ptr<Ini>> loadIni(const QString &path) {
    auto ini = newIni();
    QFile file(path);
    if (!file.exists())
        return ini;
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    // A NUL byte would end the parse early and hide every line behind it.
    data.replace('\0', ' ');
    if (ini->LoadData(data.constData(), size_t(data.size())) < 0)
        return std::nullopt;
    return ini;
}

QByteArray bytesOf(const QString &text) {
    return text.trimmed().toUtf8();
}

bool hasLineBreak(const QString &text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

bool isStorableSection(const QString &section) {
    const QString name = section.trimmed();
    return !name.isEmpty() && !hasLineBreak(name) && !name.contains(QLatin1Char(']'));
}

bool isStorableKey(const QString &key) {
    const QString name = key.trimmed();
    if (name.isEmpty() || hasLineBreak(name) || name.contains(QLatin1Char('=')))
        return false;
    const QChar first = name.front();
    return first != QLatin1Char(';') && first != QLatin1Char('#') && first != QLatin1Char('[');
}

// Whatever line ends the parser kept (comments keep their own), the file
// gets CR LF throughout, with one blank line between sections.
QByteArray withWindowsLineEnds(const std::string &text) {
    QByteArray out = QByteArray::fromStdString(text);
    out.replace("\r\n", "\n");
    out.replace('\r', '\n');
    while (out.contains("\n\n\n"))
        out.replace("\n\n\n", "\n\n");
    out.replace("\n", "\r\n");
    return out;
}

// The spelling a key already has in the section, so that a write changes
// the value and not the name; the given one for a new key.
QByteArray existingKeySpelling(const Ini &ini, const QByteArray &section, const QByteArray &key) {
    Ini::TNamesDepend keys;
    ini.GetAllKeys(section.constData(), keys);
    const SI_NoCase<char> less;
    for (const auto &entry : keys) {
        if (!less(entry.pItem, key.constData()) && !less(key.constData(), entry.pItem))
            return QByteArray(entry.pItem);
    }
    return key;
}

}  // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue,
                            int maxChars) const {
    const auto fallback = defaultValue.left(maxChars);
    const auto ini = loadIni(m_path);
    if (!ini)
        return fallback;
    Ini::TNamesDepend values;
    if (!(*ini)->GetAllValues(bytesOf(section).constData(), bytesOf(key).constData(), values) ||
        values.empty())
        return fallback;
    values.sort(Ini::Entry::LoadOrder());
    return QString::fromUtf8(values.front().pItem).left(maxChars);
}

QStringList IniFile::sectionNames() const {
    QStringList names;
    const auto ini = loadIni(m_path);
    if (!ini)
        return names;
    Ini::TNamesDepend sections;
    (*ini)->GetAllSections(sections);
    sections.sort(Ini::Entry::LoadOrder());
    for (const auto &entry : sections) {
        // Keys before the first section line belong to no section.
        if (*entry.pItem)
            names.append(QString::fromUtf8(entry.pItem));
    }
    return names;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value) const {
    if (!isStorableSection(section) || !isStorableKey(key) || hasLineBreak(value))
        return false;
    const QFileInfo info(m_path);
    // Replacing the file would succeed even where the file itself is
    // read-only; the profile functions refuse that, and so do we.
    if (info.exists() && (!info.isFile() || !info.isWritable()))
        return false;
    const auto ini = loadIni(m_path);
    if (!ini)
        return false;
    const QByteArray sectionBytes = bytesOf(section);
    const QByteArray keyBytes = existingKeySpelling(**ini, sectionBytes, bytesOf(key));
    const QByteArray valueBytes = value.toUtf8();
    if ((*ini)->SetValue(sectionBytes.constData(), keyBytes.constData(), valueBytes.constData(),
                         nullptr, /*forceReplace*/ true) < 0)
        return false;
    std::string text;
    if ((*ini)->Save(text, /*addSignature*/ false) < 0)
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = withWindowsLineEnds(text);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace vidlark

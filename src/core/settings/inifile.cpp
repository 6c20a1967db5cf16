#include "settings/inifile.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <memory>

#include "settings/settingsfile.h"

namespace vidlark {

namespace {

bool hasLineBreak(const QString &text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

bool isStorableKey(const QString &key) {
    const QString name = key.trimmed();
    if (name.isEmpty() || hasLineBreak(name) || name.contains(QLatin1Char('=')))
        return false;
    const QChar first = name.front();
    return first != QLatin1Char(';') && first != QLatin1Char('#') && first != QLatin1Char('[');
}

// What tells one state of a file on disk from another: a replaced file is
// another inode, a changed one has another size or change time.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0;  // nanoseconds
    qint64 changed = 0;   // nanoseconds; cannot be set back by anyone

    bool operator==(const FileStamp &o) const {
        return device == o.device && inode == o.inode && size == o.size && modified == o.modified &&
               changed == o.changed;
    }
};

std::optional<FileStamp> stampOf(const QString &path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                     qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

// Parses shared by every IniFile of the process. The profile readers make
// a dozen calls for one file added or one Save As, and each used to read
// and parse the whole file again; a large user profile file made that take
// seconds. Few files are ever read, so the cache stays small.
class ParseCache {
public:
    std::shared_ptr<const IniText> find(const QString &path, const FileStamp &stamp) {
        const QMutexLocker lock(&m_mutex);
        const auto it = m_entries.constFind(path);
        if (it == m_entries.cend() || !(it->stamp == stamp))
            return nullptr;
        return it->text;
    }

    void store(const QString &path, const FileStamp &stamp, std::shared_ptr<const IniText> text) {
        const QMutexLocker lock(&m_mutex);
        if (m_entries.size() >= MaxFiles && !m_entries.contains(path))
            m_entries.clear();
        m_entries.insert(path, {stamp, std::move(text)});
    }

private:
    static constexpr int MaxFiles = 16;
    struct Entry {
        FileStamp stamp;
        std::shared_ptr<const IniText> text;
    };
    QMutex m_mutex;
    QHash<QString, Entry> m_entries;
};

ParseCache &parseCache() {
    static ParseCache cache;
    return cache;
}

// The parsed file: nothing when it is there but may not or cannot be read
// whole; an empty text when it is missing.
std::shared_ptr<const IniText> loadText(const QString &path) {
    const QString key = QFileInfo(path).absoluteFilePath();
    const auto before = stampOf(path);
    if (before) {
        if (auto cached = parseCache().find(key, *before))
            return cached;
    }
    SettingsFileRead read = ReadSettingsFile(path);
    if (read.status == SettingsFileRead::Missing)
        return std::make_shared<const IniText>();
    if (!read.isRead())
        return nullptr;
    auto text = std::make_shared<const IniText>(std::move(read.bytes));
    // Stored under the stamp seen before the read: should the file change
    // meanwhile, the next look sees a newer stamp and reads it again.
    if (before)
        parseCache().store(key, *before, text);
    return text;
}

}  // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::isStorableSection(const QString &section) {
    const QString name = section.trimmed();
    return !name.isEmpty() && !hasLineBreak(name) && !name.contains(QLatin1Char(']'));
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue,
                            int maxChars) const {
    const auto text = loadText(m_path);
    const std::optional<QString> value =
        text ? text->value(section.trimmed(), key.trimmed()) : std::nullopt;
    return value.value_or(defaultValue).left(maxChars);
}

QStringList IniFile::sectionNames() const {
    const auto text = loadText(m_path);
    return text ? text->sectionNames() : QStringList();
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value) const {
    return writeStrings(section, {{key, value}}) == 1;
}

int IniFile::writeStrings(const QString &section, const QList<IniKeyValue> &keys) const {
    if (!isStorableSection(section))
        return 0;
    QList<IniKeyValue> storable;
    for (const auto &[key, value] : keys) {
        if (!isStorableKey(key) || hasLineBreak(value))
            break;
        storable.append({key.trimmed(), value});
    }
    if (storable.isEmpty())
        return 0;
    const QFileInfo info(m_path);
    // Replacing the file would succeed even where the file itself is
    // read-only; the profile functions refuse that, and so do we.
    if (info.exists() && (!info.isFile() || !info.isWritable()))
        return 0;
    const auto text = loadText(m_path);
    if (!text)
        return 0;
    const QByteArray bytes = text->withValues(section.trimmed(), storable);
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return 0;
    }
    if (!file.commit())
        return 0;
    // What was just written is the parse from now on, even when the file's
    // times have not moved on since the last read.
    if (const auto stamp = stampOf(m_path))
        parseCache().store(info.absoluteFilePath(), *stamp, std::make_shared<const IniText>(bytes));
    return int(storable.size());
}

}  // namespace vidlark

#include "settings/destinationhistory.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

#include "settings/settingsfile.h"

namespace vidlark {

namespace {

bool SortsBefore(const QString &a, const QString &b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

QString AsciiUpper(const QString &text) {
    QString upper = text;
    for (QChar &c : upper) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return upper;
}

// The lines of `bytes`, each ending at CR, LF or CR LF; a last line without
// an end counts too.
QList<QByteArray> SplitLines(const QByteArray &bytes) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines << bytes.mid(start, i - start);
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines << bytes.mid(start);
    return lines;
}

// The line as text, or nothing when it holds bytes that are not UTF-8 text.
// Such a line cannot be written back as it was, so it is left out rather
// than replaced by a guess.
std::optional<QString> DecodeLine(const QByteArray &line) {
    if (line.contains('\0'))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder(line);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

}  // namespace

bool DestinationHistory::contains(const QString &text) const {
    const auto at = std::lower_bound(m_entries.cbegin(), m_entries.cend(), text, SortsBefore);
    return at != m_entries.cend() && QString::compare(*at, text, Qt::CaseInsensitive) == 0;
}

bool DestinationHistory::add(const QString &text) {
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), text, SortsBefore);
    if (at != m_entries.end() && QString::compare(*at, text, Qt::CaseInsensitive) == 0)
        return false;
    m_entries.insert(at, text);
    return true;
}

DestinationHistory::LoadResult DestinationHistory::load(const QString &path) {
    const SettingsFileRead read = ReadSettingsFile(path);
    if (read.status == SettingsFileRead::Missing)
        return LoadResult::Missing;
    if (!read.isRead())
        return LoadResult::Unreadable;
    QByteArray bytes = read.bytes;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);

    // Sorted in one go rather than line by line, so that a large file loads
    // quickly. The sort is stable and the entries held already come first,
    // so among equal texts the one held or read first stays.
    bool damaged = false;
    QStringList merged = m_entries;
    for (const QByteArray &line : SplitLines(bytes)) {
        if (const std::optional<QString> text = DecodeLine(line))
            merged << *text;
        else
            damaged = true;
    }
    std::stable_sort(merged.begin(), merged.end(), SortsBefore);
    const auto end =
        std::unique(merged.begin(), merged.end(), [](const QString &a, const QString &b) {
            return QString::compare(a, b, Qt::CaseInsensitive) == 0;
        });
    merged.erase(end, merged.end());
    m_entries = merged;
    return damaged ? LoadResult::Damaged : LoadResult::Loaded;
}

bool DestinationHistory::save(const QString &path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString &entry : m_entries) {
        file.write(entry.toUtf8());
        file.write("\r\n", 2);
    }
    return file.commit();
}

QString DestinationHistory::completion(const QString &prefix) const {
    if (prefix.isEmpty())
        return QString();
    const QString upperPrefix = AsciiUpper(prefix);
    for (const QString &entry : m_entries) {
        if (AsciiUpper(entry).startsWith(upperPrefix) && SortsBefore(prefix, entry))
            return entry;
    }
    return QString();
}

bool CreateEmptyFileIfMissing(const QString &path) {
    if (QFileInfo::exists(path))
        return true;
    // NewOnly: a file that appeared meanwhile is never truncated.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return true;
    return QFileInfo::exists(path);
}

}  // namespace vidlark

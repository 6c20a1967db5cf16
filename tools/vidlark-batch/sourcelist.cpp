/*
 * Turns a list of file names into the sources to convert. ReadSourceList fetches the raw bytes,
 * SourceNamesOf splits and decodes them, and WithoutRepeats drops names that lead to a file
 * already seen. The bytes stay undecoded until they are split, so that names which do not survive
 * decoding can still be noted.
 */
#include "sourcelist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cstdio>

#include "record/pathlimits.h"

SourceNames SourceNamesOf(const QByteArray &list, bool nullSeparated)
{
    QList<QByteArray> given = list.split(nullSeparated ? '\0' : '\n');
    // The terminator after the last name leaves an empty piece: "a\n\nb\n" splits into a, empty,
    // b, empty, and only a and b remain.
    given.removeAll(QByteArray());
    SourceNames sources;
    for (const QByteArray &name : std::as_const(given))
        sources.names.append(QFile::decodeName(name));
    sources.lostBytes = vidlark::NamesThatLoseBytes(given);
    return sources;
}

std::optional<QByteArray> ReadSourceList(const QString &name, QString &error)
{
    QFile file(name);
    const bool opened = name == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : file.open(QIODevice::ReadOnly);
    if (opened) {
        QByteArray bytes = file.readAll();
        // readAll() returns what it got even when reading fails midway, so without this test a
        // broken read would pass for a shorter list.
        if (file.error() == QFileDevice::NoError)
            return bytes;
    }
    error = QStringLiteral("--files-from: '%1': %2").arg(name, file.errorString());
    return std::nullopt;
}

DistinctSources WithoutRepeats(const QStringList &files, const QString &workingDir)
{
    DistinctSources distinct;
    QSet<QString> seen;
    const QDir working(workingDir);
    for (const QString &file : files) {
        const QString absolute = QDir::cleanPath(working.absoluteFilePath(file));
        // Empty for a file that does not exist. The cleaned absolute path then serves as the key,
        // so missing files stay in the list and their repeats are still found.
        const QString canonical = QFileInfo(absolute).canonicalFilePath();
        const QString key = canonical.isEmpty() ? absolute : canonical;
        if (seen.contains(key)) {
            distinct.repeated.append(file);
            continue;
        }
        seen.insert(key);
        distinct.files.append(file);
    }
    return distinct;
}

QString RepeatedSourceWarning(const QString &name)
{
    return QStringLiteral("'%1' is given more than once; it is converted once").arg(name);
}

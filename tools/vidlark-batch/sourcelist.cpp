/*
 * Turns the raw bytes of lists and command-line arguments into the file names a batch works with,
 * and sorts out repeats. ReadSourceList fetches the bytes, SourceNamesOf splits them, and
 * NameOfGivenBytes decodes each name or records its bytes under a substitute text. WithoutRepeats
 * then compares names by the file they lead to, not by their spelling.
 */
#include "sourcelist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cstdio>

#include "record/pathlimits.h"

SourceNames SourceNamesOf(const QByteArray &list, bool nullSeparated)
{
    QList<QByteArray> given = list.split(nullSeparated ? '\0' : '\n');
    // A list saved on Windows ends its lines with CR LF; the CR is no part
    // of the name (and on a terminal it would hide the name behind it).
    if (!nullSeparated) {
        for (QByteArray &name : given) {
            if (name.endsWith('\r'))
                name.chop(1);
        }
    }
    // Done after the CR is taken off, so that blank CR LF lines go too: "a\r\n\r\nb\n" leaves just
    // "a" and "b".
    given.removeAll(QByteArray());
    SourceNames sources;
    for (const QByteArray &name : std::as_const(given))
        sources.names.append(NameOfGivenBytes(name, sources.lostBytes));
    return sources;
}

QString NameOfGivenBytes(const QByteArray &name, vidlark::LostNames &lost)
{
    if (!vidlark::LosesBytes(name))
        return QFile::decodeName(name);
    const QString shown = vidlark::ShownBytes(name);
    lost.insert(shown, name);
    return shown;
}

void NameArgumentsByTheirBytes(QStringList &files, const QList<QByteArray> &arguments,
                               vidlark::LostNames &lost)
{
    // Where the next file of each text is looked for: the n-th argument of
    // a text stands for the n-th file of that text.
    QHash<QString, qsizetype> searchFrom;
    for (const QByteArray &argument : arguments) {
        if (!vidlark::LosesBytes(argument))
            continue;
        const QString text = QFile::decodeName(argument);
        // A text not met before is searched from 0. When two arguments decode to one text, the
        // first takes its first place in the files and the second looks behind it.
        const qsizetype at = files.indexOf(text, searchFrom.value(text));
        // An argument whose text is not among the files, such as an option's value, changes
        // nothing.
        if (at < 0)
            continue;
        files[at] = NameOfGivenBytes(argument, lost);
        searchFrom.insert(text, at + 1);
    }
}

std::optional<QByteArray> ReadSourceList(const QString &name, QString &error)
{
    QFile file(name);
    const bool opened = name == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : file.open(QIODevice::ReadOnly);
    if (opened) {
        QByteArray bytes = file.readAll();
        // readAll() also returns what it got before a failure, so the error state decides. An
        // empty list is a success.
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
        const QString canonical = QFileInfo(absolute).canonicalFilePath();
        // The canonical path is empty when the file does not exist; the cleaned absolute path then
        // serves, so a missing file named twice still counts once.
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

#include "record/rowpaths.h"

#include <QFileInfo>

namespace vidlark {

QString ExtFromProfileName(const QString &profileName)
{
    const int marker = profileName.indexOf(QLatin1String("(*."));
    // Without the marker the cut starts at the second character, as if the
    // marker stood just before the text.
    const int from = marker < 0 ? 1 : marker + 2;
    const int length = profileName.size() - 1 - from;
    return length > 0 ? profileName.mid(from, length) : QString();
}

QString JoinDestinationPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString ReplaceExtension(const QString &fileName, const QString &ext)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName + ext : fileName.left(dot) + ext;
}

QString MarkedName(const QString &name, const QString &ext, const QString &marker)
{
    // An empty extension would match at the start and make every variant
    // the same name; then the marker simply goes behind the whole name.
    if (ext.isEmpty())
        return name + marker;
    const int at = name.indexOf(ext);
    return (at < 0 ? QString() : name.left(at)) + marker + ext;
}

namespace {

// A link counts as a file even when it leads nowhere: writing to its name
// would create the file wherever it points.
bool NameIsTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

}  // namespace

QString UniqueNewName(const QString &folder, const QString &name, const QString &ext)
{
    QString candidate = name;
    while (NameIsTaken(JoinDestinationPath(folder, candidate)))
        candidate = MarkedName(candidate, ext, QStringLiteral("(new)"));
    return candidate;
}

QString ComposeDestination(const QString &sourceFileName, const QString &outputExt,
                           const QString &folder)
{
    const QString name =
        UniqueNewName(folder, ReplaceExtension(sourceFileName, outputExt), outputExt);
    return JoinDestinationPath(folder, name);
}

QString FileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FolderWithSlashOf(const QString &path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace vidlark

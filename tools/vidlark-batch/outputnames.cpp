/*
 * Builds destination paths from a source's name, a new extension and a folder, and remembers the
 * reserved ones so that no two calls on one object get the same path.
 */
#include "outputnames.h"

#include "record/rowpaths.h"

QString PlainOutputPath(const QString &sourceFileName, const QString &outputExt,
                        const QString &folder)
{
    return vidlark::JoinDestinationPath(folder,
                                        vidlark::ReplaceExtension(sourceFileName, outputExt));
}

QString OutputNames::reserve(const QString &sourceFileName, const QString &outputExt,
                             const QString &folder)
{
    QString path = vidlark::ComposeDestination(sourceFileName, outputExt, folder);
    // A reserved path may not exist on disk yet, so the set is asked too. A further pass marks the
    // name made by the pass before, until the path is not in the set.
    while (m_reserved.contains(path)) {
        const QString marked =
            vidlark::MarkedName(vidlark::FileNameOf(path), outputExt, QStringLiteral("(new)"));
        path =
            vidlark::JoinDestinationPath(folder, vidlark::UniqueNewName(folder, marked, outputExt));
    }
    m_reserved.insert(path);
    return path;
}

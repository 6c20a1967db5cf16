/*
 * Resolving a typed text is pure string work, while the other two functions look at the disk and
 * only the last may create a folder.
 */
#include "settings/destinationfolder.h"

#include <QDir>
#include <QFileInfo>

namespace vidlark {

bool NamesExistingFolder(const QString &text) {
    return text.startsWith(QLatin1Char('/')) && QFileInfo(text).isDir();
}

QString ResolveTypedFolder(const QString &text, const QString &userAppDir, const QString &home) {
    if (text.startsWith(QLatin1Char('/')))
        return text;
    // Only the tilde is dropped: with home "/home/ann", "~/clips" gives "/home/ann/clips", while
    // "~clips" counts as a relative name.
    if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")))
        return home + text.mid(1);
    return userAppDir + QLatin1Char('/') + text;
}

QString EnsureDestinationFolder(const QString &boxText, const QString &defaultDestination,
                                const QString &userAppDir) {
    if (NamesExistingFolder(boxText))
        return boxText;
    if (boxText == defaultDestination && !defaultDestination.isEmpty()) {
        // The result of mkdir is ignored because the check after it decides: a missing parent
        // leads to the fallback, a folder that appeared meanwhile still counts.
        QDir().mkdir(boxText);
        if (NamesExistingFolder(boxText))
            return boxText;
    }
    return userAppDir;
}

}  // namespace vidlark

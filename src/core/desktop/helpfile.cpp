/*
 * Finds the manual through one name-sorted listing for both patterns, so "a.html" wins over
 * "b.chm" although "*.chm" is named first.
 */
#include "desktop/helpfile.h"

#include <QDir>

namespace vidlark {

QString FindHelpFile(const QString &programDir) {
    const QDir dir(programDir);
    const QStringList names = dir.entryList({QStringLiteral("*.chm"), QStringLiteral("*.html")},
                                            QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    return names.isEmpty() ? QString() : dir.filePath(names.first());
}

}  // namespace vidlark

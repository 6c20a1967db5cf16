/*
 * Builds a separate program folder out of the build's one, stopping at the first failure and
 * leaving what was copied so far.
 */
#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "testpaths.h"

namespace testsupport {

bool CopyProgramFolder(const QString &to, const QStringList &tools)
{
    const QDir from(programDir());
    for (const QString &folder : {QStringLiteral("Config"), QStringLiteral("skin")}) {
        if (!QDir().mkpath(to + QLatin1Char('/') + folder))
            return false;
        const QStringList files = QDir(from.filePath(folder)).entryList(QDir::Files);
        for (const QString &file : files) {
            const QString relative = folder + QLatin1Char('/') + file;
            // Fails when the target exists, so the destination should be fresh.
            if (!QFile::copy(from.filePath(relative), to + QLatin1Char('/') + relative))
                return false;
        }
    }
    for (const QString &tool : tools) {
        const QString copy = to + QLatin1Char('/') + tool;
        // Adds the owner's execute right to the copied permissions and keeps the others.
        if (!QFile::copy(from.filePath(tool), copy) ||
            !QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner))
            return false;
    }
    // An empty or absent source Config copies nothing without an error, so the result is checked
    // here.
    return QFileInfo::exists(to + QStringLiteral("/Config/tools.ini"));
}

}  // namespace testsupport

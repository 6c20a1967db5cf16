/*
 * Lists a folder with readdir(), drops the entries for itself and its parent, and sorts by bytes,
 * since readdir() gives no dependable order.
 */
#include "rawnames.h"

#include <dirent.h>

#include <algorithm>

namespace testsupport {

QList<QByteArray> RawNamesIn(const QByteArray &folder)
{
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testsupport

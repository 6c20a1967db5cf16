#include "convert/partfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdlib>

namespace vidlark {

namespace {

constexpr char kPrefix[] = ".vidlark-";
constexpr char kSuffix[] = ".part";
// The six characters mkstemp puts in place of the X's.
constexpr int kRandomLength = 6;
// A sweep can remove a fresh part only in the moment before its writer
// locks it; a writer that keeps losing its part that way gives up.
constexpr int kCreateAttempts = 10;

bool isPartFileName(const QByteArray &name)
{
    const qsizetype prefix = qsizetype(sizeof kPrefix) - 1;
    const qsizetype suffix = qsizetype(sizeof kSuffix) - 1;
    if (name.size() != prefix + kRandomLength + suffix || !name.startsWith(kPrefix) ||
        !name.endsWith(kSuffix))
        return false;
    for (qsizetype i = prefix; i < prefix + kRandomLength; ++i) {
        const char c = name.at(i);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the part `name` in the open folder `dir` when nobody holds it,
// and only while the name still leads to the file whose lock was taken.
bool removeIfAbandoned(int dir, const char *name)
{
    // O_NONBLOCK: a FIFO under a part's name must not stall the sweep.
    const int fd = openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened = {};
    struct stat named = {};
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named))
        removed = unlinkat(dir, name, 0) == 0;
    close(fd);
    return removed;
}

}  // namespace

bool IsPartFileName(const QString &fileName)
{
    return isPartFileName(QFile::encodeName(fileName));
}

HeldPart CreateHeldPart(const QString &folder)
{
    HeldPart part;
    const QByteArray pattern =
        QFile::encodeName(folder) + '/' + kPrefix + QByteArray(kRandomLength, 'X') + kSuffix;
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        QByteArray name = pattern;
        const int fd = mkostemps(name.data(), int(sizeof kSuffix) - 1, O_CLOEXEC);
        if (fd < 0) {
            part.error = errno;
            return part;
        }
        if (flock(fd, LOCK_EX) != 0) {
            part.error = errno;
            unlink(name.constData());
            close(fd);
            return part;
        }
        struct stat opened = {};
        struct stat named = {};
        if (fstat(fd, &opened) == 0 && lstat(name.constData(), &named) == 0 &&
            sameFile(opened, named)) {
            part.fd = fd;
            part.path = QFile::decodeName(name);
            return part;
        }
        close(fd);
    }
    part.error = ENOENT;
    return part;
}

int RemoveAbandonedParts(const QString &folder)
{
    DIR *listing = opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return 0;
    const int dir = dirfd(listing);
    int removed = 0;
    while (const dirent *entry = readdir(listing)) {
        if (isPartFileName(QByteArray(entry->d_name)) && removeIfAbandoned(dir, entry->d_name))
            ++removed;
    }
    closedir(listing);
    return removed;
}

}  // namespace vidlark

/*
 * Looks at what lies at a path and deletes it only while it is still the object seen earlier. A
 * caller keeps the PathEntry from InspectPath and hands it to RemoveIfUnchanged, which looks again
 * and compares kind, device and inode before it unlinks. Nothing is remembered between the calls;
 * the entry carries it all.
 */
#include "record/replaceablefile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace vidlark {

namespace {

PathEntry EntryOf(const struct stat &st) {
    PathEntry entry;
    if (S_ISREG(st.st_mode))
        entry.kind = PathEntry::RegularFile;
    else if (S_ISLNK(st.st_mode))
        entry.kind = PathEntry::SymbolicLink;
    else if (S_ISDIR(st.st_mode))
        entry.kind = PathEntry::Folder;
    else
        entry.kind = PathEntry::Special;
    entry.device = static_cast<quint64>(st.st_dev);
    entry.inode = static_cast<quint64>(st.st_ino);
    return entry;
}

}  // namespace

PathEntry InspectPath(const QString &path) {
    struct stat st;
    // A failed lstat gives kind Nothing for any cause, so an unreachable path looks the same as an
    // absent one.
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return PathEntry();
    return EntryOf(st);
}

bool IsSameRegularFile(const QString &path, const QString &otherPath) {
    struct stat a;
    struct stat b;
    if (::lstat(QFile::encodeName(path).constData(), &a) != 0 || !S_ISREG(a.st_mode))
        return false;
    // This look follows links while the one above does not: a link as otherPath can match its
    // target, but a link as path is refused.
    if (::stat(QFile::encodeName(otherPath).constData(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

RemoveOutcome RemoveIfUnchanged(const QString &path, const PathEntry &seen) {
    if (!seen.isReplaceable())
        return RemoveOutcome::Refused;
    const PathEntry now = InspectPath(path);
    if (!now.sameObjectAs(seen))
        return RemoveOutcome::Changed;
    // unlink() removes a link itself and refuses folders, so even an
    // exchange between the look above and this call cannot reach a folder
    // or the target of a link.
    if (::unlink(QFile::encodeName(path).constData()) == 0)
        return RemoveOutcome::Removed;
    // ENOENT means the entry vanished after the look above, which is a change and not a refusal by
    // the system.
    return errno == ENOENT ? RemoveOutcome::Changed : RemoveOutcome::Failed;
}

}  // namespace vidlark

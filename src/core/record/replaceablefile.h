#pragma once

#include <QString>

namespace vidlark {

// What lies at a path, seen without following a final symbolic link, and
// which file system object it is. Two looks at a path that give the same
// identity saw the same object.
struct PathEntry {
    enum Kind { Nothing, RegularFile, SymbolicLink, Folder, Special };
    Kind kind = Nothing;
    quint64 device = 0;
    quint64 inode = 0;

    // Only a regular file or a symbolic link (the link itself) may ever be
    // replaced by an output; a folder or a device never.
    bool isReplaceable() const { return kind == RegularFile || kind == SymbolicLink; }
    bool sameObjectAs(const PathEntry &other) const {
        return kind == other.kind && device == other.device && inode == other.inode;
    }
};

PathEntry InspectPath(const QString &path);

// True when `path` is a regular file that is the very file `otherPath`
// names (the same object, whatever the spelling of the two paths).
bool IsSameRegularFile(const QString &path, const QString &otherPath);

enum class RemoveOutcome {
    Removed,  // the entry that was asked about is gone
    Changed,  // something else lies there now (or nothing): ask again
    Refused,  // it is not a file or link: never deleted
    Failed,   // the system refused to delete it
};

// Deletes the entry at `path` only when it is still the object `seen`
// (looked at again right now) and that object is a regular file or a
// symbolic link. A link is removed, never its target.
RemoveOutcome RemoveIfUnchanged(const QString &path, const PathEntry &seen);

}  // namespace vidlark

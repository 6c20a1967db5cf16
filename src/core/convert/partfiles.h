#pragma once

#include <QString>

namespace vidlark {

// An output is written into a hidden part file in its final folder,
// ".vidlark-XXXXXX.part", and takes its final name only once complete.
// The writer holds an exclusive flock() on its part for as long as the part
// exists; the kernel drops that lock however the writer ends (SIGKILL or a
// power cut included), so a part that nobody holds has been abandoned.

// True for the names part files get, and only those.
bool IsPartFileName(const QString &fileName);

// A part file made by CreateHeldPart(): `fd` keeps the lock and must stay
// open while the part exists (it is closed on exec). On failure `fd` is -1
// and `error` is the errno of the step that failed.
struct HeldPart {
    int fd = -1;
    QString path;
    int error = 0;
};

// Makes a new, empty part file in `folder`, private to the user, and locks
// it. The part is sure to be the one at `path` when this returns: a sweep
// that removed it before the lock was taken makes another one.
HeldPart CreateHeldPart(const QString &folder);

// Removes the part files in `folder` whose writer has ended and returns how
// many went. Parts being written, other files and links are left alone.
int RemoveAbandonedParts(const QString &folder);

}  // namespace vidlark

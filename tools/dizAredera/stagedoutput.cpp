#include "stagedoutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "convert/partfiles.h"
#include "ffmpegmessages.h"
#include "guardedchild.h"
#include "outputformat.h"

namespace dizaredera {

namespace {

// Free names tried before the tool gives up keeping the file.
constexpr int kMaxNumberedNames = 999;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

bool statWithoutFollowing(const QString &path, struct stat *info)
{
    return lstat(encoded(path).constData(), info) == 0;
}

mode_t currentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}


// Moves `from` to `to` only when nothing stands at `to`. Where the file
// system lacks the no-replace rename, the name is first reserved with an
// exclusive create, so the rename replaces only that reservation.
bool moveWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    const int reserved =
        open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (reserved < 0)
        return false;
    close(reserved);
    if (std::rename(from.constData(), to.constData()) == 0)
        return true;
    const int error = errno;
    unlink(to.constData());
    errno = error;
    return false;
}

}  // namespace

StagedOutput::StagedOutput(const QString &finalPath)
    : m_final(QFileInfo(finalPath).absoluteFilePath())
{
    struct stat info = {};
    if (statWithoutFollowing(m_final, &info) && S_ISREG(info.st_mode)) {
        m_startFileIsPlain = true;
        m_startDevice = info.st_dev;
        m_startInode = info.st_ino;
    }
}

StagedOutput::~StagedOutput()
{
    if (!m_temporary.isEmpty() && !m_placed) {
        unlink(encoded(m_temporary).constData());
        vidlark::tools::RemoveOnStop(QString());
    }
    if (m_lock >= 0)
        close(m_lock);
}

bool StagedOutput::finalNameTaken() const
{
    struct stat info = {};
    return statWithoutFollowing(m_final, &info);
}

bool StagedOutput::create(QString *reason)
{
    // The part's name may be longer than the output's: beside an output
    // whose path is near the system's limit, the part's own path would pass
    // it. Named from inside the folder, the part is never the reason an
    // output cannot be written.
    if (chdir(encoded(QFileInfo(m_final).path()).constData()) != 0) {
        *reason = WriteErrorText(errno);
        return false;
    }
    const QString folder = QStringLiteral(".");
    // Parts left by runs that were killed outright would stay hidden in
    // the user's folder for good; this run is the one that looks there.
    vidlark::RemoveAbandonedParts(folder);
    const vidlark::HeldPart part = vidlark::CreateHeldPart(folder);
    if (part.fd < 0) {
        *reason = WriteErrorText(part.error);
        return false;
    }
    m_lock = part.fd;
    m_temporary = part.path;
    vidlark::tools::RemoveOnStop(m_temporary);
    // The part is made private; an output is an ordinary file of the
    // user, readable as the umask allows.
    fchmod(part.fd, 0666 & ~currentUmask());
    return true;
}

StagedOutput::Placement StagedOutput::place(bool replaceStartFile)
{
    Placement placement;
    const QByteArray from = encoded(m_temporary);
    struct stat now = {};
    const bool sameStartFile = replaceStartFile && m_startFileIsPlain &&
                               statWithoutFollowing(m_final, &now) && S_ISREG(now.st_mode) &&
                               now.st_dev == m_startDevice && now.st_ino == m_startInode;
    if (sameStartFile ? std::rename(from.constData(), encoded(m_final).constData()) == 0
                      : moveWithoutReplacing(from, encoded(m_final))) {
        placement.path = m_final;
        placement.atFinalName = true;
    } else if (errno != EEXIST && errno != ENOTEMPTY && errno != EISDIR) {
        placement.failure = WriteErrorText(errno);
    } else {
        placement.failure = QStringLiteral("no free name beside it");
        for (int n = 1; n <= kMaxNumberedNames; ++n) {
            const QString candidate = NumberedName(m_final, n);
            if (moveWithoutReplacing(from, encoded(candidate))) {
                placement.path = candidate;
                placement.number = n;
                placement.failure.clear();
                break;
            }
            if (errno != EEXIST && errno != ENOTEMPTY && errno != EISDIR) {
                placement.failure = WriteErrorText(errno);
                break;
            }
        }
    }
    if (!placement.path.isEmpty()) {
        m_placed = true;
        vidlark::tools::RemoveOnStop(QString());
        close(m_lock);
        m_lock = -1;
    }
    return placement;
}

}  // namespace dizaredera

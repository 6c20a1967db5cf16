#include "settings/settingsfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

namespace vidlark {

namespace {

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// The type is tested first, because the size of a device or FIFO says nothing about what reading
// it would yield. A file of exactly `maxBytes` is accepted.
SettingsFileRead::Status statusOf(const struct stat &st, qint64 maxBytes) {
    if (!S_ISREG(st.st_mode))
        return SettingsFileRead::NotRegular;
    if (st.st_size > maxBytes)
        return SettingsFileRead::TooLarge;
    return SettingsFileRead::Read;
}

SettingsFileRead failure(SettingsFileRead::Status status, const QString &why) {
    SettingsFileRead result;
    result.status = status;
    result.error = why;
    return result;
}

// Meant for NotRegular and TooLarge only: any other status would be told as too large, so callers
// deal with those first.
QString describe(SettingsFileRead::Status status, qint64 maxBytes) {
    if (status == SettingsFileRead::NotRegular)
        return QStringLiteral("not a regular file");
    return QStringLiteral("larger than %1 bytes").arg(maxBytes);
}

}  // namespace

SettingsFileRead::Status InspectSettingsFile(const QString &path, qint64 maxBytes) {
    if (path.isEmpty())
        return SettingsFileRead::Missing;
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) == 0)
        return statusOf(st, maxBytes);
    // Kept before lstat() can overwrite errno. ENOTDIR means that a parent in the path is no
    // folder, so nothing can exist at the path and it counts as missing, like ENOENT.
    const int code = errno;
    // A link whose target is gone is there, but is no file to read.
    struct stat link;
    if (::lstat(name.constData(), &link) == 0)
        return SettingsFileRead::NotRegular;
    return code == ENOENT || code == ENOTDIR ? SettingsFileRead::Missing
                                             : SettingsFileRead::Unreadable;
}

SettingsFileRead ReadSettingsFile(const QString &path, qint64 maxBytes) {
    const SettingsFileRead::Status seen = InspectSettingsFile(path, maxBytes);
    if (seen == SettingsFileRead::Missing)
        return failure(seen, QStringLiteral("no such file"));
    if (seen == SettingsFileRead::Unreadable)
        return failure(seen, QStringLiteral("cannot be looked at"));
    if (seen != SettingsFileRead::Read)
        return failure(seen, describe(seen, maxBytes));
    // Something else may have been put at the path since the look above:
    // opening without blocking and checking the opened file again means a
    // FIFO put there meanwhile is never waited on.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failure(errno == ENOENT ? SettingsFileRead::Missing : SettingsFileRead::Unreadable,
                       systemError(errno));
    SettingsFileRead result;
    struct stat st;
    // fstat() describes the file that was opened, whatever the path names by now.
    if (::fstat(fd, &st) != 0) {
        result = failure(SettingsFileRead::Unreadable, systemError(errno));
    } else if (const auto status = statusOf(st, maxBytes); status != SettingsFileRead::Read) {
        result = failure(status, describe(status, maxBytes));
    } else {
        result.status = SettingsFileRead::Read;
        result.bytes.reserve(qsizetype(st.st_size));
        // A file that grows while it is read is still cut off at the limit.
        char chunk[64 * 1024];
        // A read may return less than a chunk, so only 0 means the end; a read interrupted by a
        // signal is tried again.
        for (;;) {
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                result = failure(SettingsFileRead::Unreadable, systemError(errno));
                break;
            }
            if (got == 0)
                break;
            result.bytes.append(chunk, qsizetype(got));
            // Checked after each chunk, so the buffer passes the limit by one chunk at most. With
            // the default limit, 1024 full chunks of 65536 bytes fit exactly, and one more byte
            // makes the file TooLarge. The failure replaces `result` and drops the bytes read.
            if (result.bytes.size() > maxBytes) {
                result = failure(SettingsFileRead::TooLarge,
                                 describe(SettingsFileRead::TooLarge, maxBytes));
                break;
            }
        }
    }
    ::close(fd);
    return result;
}

QStringList StrangeSettingsFiles(const QStringList &paths) {
    QStringList strange;
    for (const QString &path : paths) {
        const SettingsFileRead::Status status = InspectSettingsFile(path);
        // A file of another owner, closed to this user, is there all the
        // same: taken as missing without a word, its profiles or settings
        // would seem lost.
        const bool closed =
            status == SettingsFileRead::Unreadable ||
            (status == SettingsFileRead::Read &&
             ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK, AT_EACCESS) != 0);
        if (status == SettingsFileRead::NotRegular || status == SettingsFileRead::TooLarge ||
            closed)
            strange << path;
    }
    return strange;
}

QString StrangeSettingsFilesMessage(const QStringList &strangePaths) {
    if (strangePaths.isEmpty())
        return QString();
    return QStringLiteral(
               "These settings files are not regular files of a sane size and are taken as "
               "missing:\r\n\r\n") +
           strangePaths.join(QStringLiteral("\r\n"));
}

}  // namespace vidlark

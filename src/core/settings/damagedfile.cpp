#include "settings/damagedfile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace vidlark {

namespace {

// Kept copies of a damaged file stop somewhere; past this many the file
// is left as it is.
constexpr int MaxDamagedCopies = 100;

// Renames `from` to `to` unless `to` exists; 0 or the error number. Where
// the file system has no rename that refuses to replace, a hard link
// made and the old name removed do the same.
int MoveWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    return ::unlink(from.constData()) == 0 ? 0 : errno;
}

}  // namespace

QString DamagedFilePrefix(const QString &path)
{
    return QFileInfo(path).fileName() + QStringLiteral(".bad");
}

QString KeepDamagedFile(const QString &path, QString *error)
{
    const QString prefix =
        QFileInfo(path).absolutePath() + QLatin1Char('/') + DamagedFilePrefix(path);
    const QByteArray from = QFile::encodeName(path);
    int err = 0;
    for (int n = 1; n <= MaxDamagedCopies; ++n) {
        const QString target = n == 1 ? prefix : prefix + QStringLiteral("-%1").arg(n);
        err = MoveWithoutReplacing(from, QFile::encodeName(target));
        if (err == 0)
            return target;
        if (err != EEXIST)
            break;
    }
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(err));
    return QString();
}

}  // namespace vidlark

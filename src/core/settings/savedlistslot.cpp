#include "settings/savedlistslot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace vidlark {

namespace {

// More sessions of one user at once than anyone runs.
constexpr int FamilySize = 8;

QString LockPathOf(const QString &listPath)
{
    const QFileInfo list(listPath);
    return list.path() + QStringLiteral("/.") + list.fileName() + QStringLiteral(".lock");
}

// The lock file of `listPath`, open and locked for this process alone, or
// -1 when another process holds it. `unlockable` tells that no lock could be
// taken at all. Not inherited by the tools the program starts: an encoder
// outliving a killed window must not keep its list from the next start.
int TryLock(const QString &listPath, bool *unlockable = nullptr)
{
    const int fd = ::open(QFile::encodeName(LockPathOf(listPath)).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (unlockable)
            *unlockable = true;
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (unlockable)
            *unlockable = errno != EWOULDBLOCK;
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

QString SavedListSlot::NameInFamily(const QString &basePath, int number)
{
    if (number == 1)
        return basePath;
    const QFileInfo base(basePath);
    const QString suffix = base.suffix();
    QString name = base.completeBaseName() + QLatin1Char('-') + QString::number(number);
    if (!suffix.isEmpty())
        name += QLatin1Char('.') + suffix;
    return base.path() + QLatin1Char('/') + name;
}

SavedListSlot::SavedListSlot(const QString &basePath)
{
    for (int number = 1; number <= FamilySize; ++number) {
        const QString path = NameInFamily(basePath, number);
        bool unlockable = false;
        const int fd = TryLock(path, &unlockable);
        if (fd < 0 && unlockable && number == 1) {
            m_path = basePath;
            return;
        }
        if (fd < 0)
            continue;
        if (m_ownFd < 0) {
            m_ownFd = fd;
            m_path = path;
        } else if (QFileInfo::exists(path)) {
            m_ended.append({path, fd});
        } else {
            ::close(fd);
        }
    }
}

SavedListSlot::~SavedListSlot()
{
    releaseEnded();
    if (m_ownFd >= 0)
        ::close(m_ownFd);
}

QStringList SavedListSlot::endedLists() const
{
    QStringList paths;
    for (const Held &held : m_ended)
        paths << held.path;
    return paths;
}

void SavedListSlot::releaseEnded()
{
    for (const Held &held : std::as_const(m_ended))
        ::close(held.fd);
    m_ended.clear();
}

}  // namespace vidlark

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vidlark {

// A running instance's own saved list. One user may run the program in
// several sessions at once (each session its own single instance), all
// with one home: each instance keeps its list under a name of its own
// ("filelist.json", "filelist-2.json", ...), held by a lock while it runs,
// so that no instance reads, writes over or removes the live list of
// another. The lock goes with the process, however it ends, so the list
// of an instance that was killed is free for the next start to restore.
class SavedListSlot {
public:
    // Claims the first list of `basePath`'s family that no running
    // instance holds, and holds every other list of the family whose
    // instance has ended, until releaseEnded().
    explicit SavedListSlot(const QString &basePath);
    ~SavedListSlot();
    SavedListSlot(const SavedListSlot &) = delete;
    SavedListSlot &operator=(const SavedListSlot &) = delete;

    // This instance's list; empty when every name of the family is held.
    // Where no lock can be taken (a folder without write access) it is
    // `basePath`, as nothing can be written there anyway.
    QString path() const { return m_path; }
    // The other lists whose instances have ended: held now, restored by
    // this instance once.
    QStringList endedLists() const;
    // Lets the ended lists go, once what they held is in this instance's
    // own list (or they are gone).
    void releaseEnded();

    // The name of the `number`th list of the family: 1 is `basePath`.
    static QString NameInFamily(const QString &basePath, int number);

private:
    struct Held {
        QString path;
        int fd;
    };
    QString m_path;
    int m_ownFd = -1;
    QList<Held> m_ended;
};

}  // namespace vidlark

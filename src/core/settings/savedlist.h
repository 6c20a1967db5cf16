#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "record/rowstate.h"
#include "record/startrecord.h"

namespace vidlark {

class JobList;

// One row of the list as it is kept on disk: its record with every edit,
// its state (kept as its Status text), and whether its encoder was running.
struct SavedRow {
    TStartRecord record;
    RowStatus status;
    bool converting = false;
    // A converted row's warning (its source ended early); kept only with
    // a Done row, and only when there is one.
    QString warning;
};

// The list kept beside the destination history while the program runs, so
// that an end the program did not choose (a kill, a crash, a lost display,
// a session end, a power cut) does not lose it. It is written whole on each
// change and removed by the normal exit.
struct SavedList {
    QDateTime savedAt;  // UTC
    QList<SavedRow> rows;
};

// The rows of `rows` as they are kept. A row being converted is kept as
// ready: its progress is of no use to a later start, which converts it
// again from its beginning, and a list whose only change is that progress
// stays the same list.
QList<SavedRow> SavedRowsOf(const JobList &rows);

// The rows as a later start shows them: converted rows stay done, failed
// and waiting rows keep their state, and a row that was being converted
// is ready again, or done when its output stands whole at its name.
QList<SavedRow> RowsToRestore(const QList<SavedRow> &saved);

// The folders in which the encoders of `rows` were writing when the list
// was saved: abandoned part files may lie there.
QStringList FoldersOfConvertingRows(const QList<SavedRow> &rows);

// The file's content: JSON, one object per row, its Status text under
// "status" and the record's fields under their own names.
QByteArray SavedListBytes(const SavedList &list);

// Writes the list whole through a temporary file renamed over `path`, so
// that an end at any moment leaves the last complete list. False, with the
// reason in `error`, when it cannot be written.
bool WriteSavedList(const QString &path, const SavedList &list, QString *error = nullptr);

// What reading a saved list found. A list is read whole or not at all.
struct SavedListRead {
    enum Status {
        Read,     // `list` holds every row
        Missing,  // nothing at the path: the last run ended normally
        Damaged,  // something is there that is not a whole list; `error` says why
    };
    Status status = Missing;
    SavedList list;
    QString error;
};

SavedListRead ReadSavedList(const QString &path);

// True when both hold the same rows with the same records and states.
bool SameRows(const QList<SavedRow> &a, const QList<SavedRow> &b);

// The log's lines about the rows of `saved` that came back (as `restored`,
// from RowsToRestore) and each row whose conversion was running: cut off,
// or finished; `savedAt` is told in the machine's local time.
QString RestoredListLogLine(const QList<SavedRow> &saved, const QList<SavedRow> &restored,
                            const QDateTime &savedAt);

// The message when a saved list cannot be read whole and was kept aside as
// `keptAs` (or, when `keptAs` is empty, could not be moved for `why`).
QString DamagedListMessage(const QString &path, const QString &keptAs, const QString &why);

}  // namespace vidlark

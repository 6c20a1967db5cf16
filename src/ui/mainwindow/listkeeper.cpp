#include "mainwindow/listkeeper.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QTimer>
#include <QTreeWidget>

#include "convert/partfiles.h"
#include "model/jobitem.h"
#include "services/prompter.h"
#include "settings/damagedfile.h"

using namespace vidlark;

namespace {

// Long enough that a burst of edits (a dialog's OK re-targeting many rows,
// a row added and its columns filled) is one write, short enough that a
// kill right after an edit rarely loses it.
constexpr int CoalesceMs = 300;

}  // namespace

ListKeeper::ListKeeper(ListJobs &jobs, const QString &path, Prompter *prompter, QWidget *window)
    : QObject(window),
      m_jobs(jobs),
      m_prompter(prompter),
      m_window(window),
      m_path(path),
      m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(CoalesceMs);
    connect(m_timer, &QTimer::timeout, this, &ListKeeper::saveNow);
    if (m_path.isEmpty())
        return;
    const QAbstractItemModel *model = m_jobs.model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &ListKeeper::listChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ListKeeper::listChanged);
    connect(model, &QAbstractItemModel::rowsMoved, this, &ListKeeper::listChanged);
    connect(model, &QAbstractItemModel::dataChanged, this, &ListKeeper::listChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &ListKeeper::listChanged);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ListKeeper::listChanged);
    m_jobs.setRecordChangeListener([this] { listChanged(); });
}

void ListKeeper::listChanged()
{
    // Not restarted by later changes: a steady stream of them is still
    // written every moment, never put off for good.
    if (!m_ended && !m_timer->isActive())
        m_timer->start();
}

void ListKeeper::saveNow()
{
    m_timer->stop();
    if (m_ended || m_leaveFile || m_path.isEmpty())
        return;
    const QList<SavedRow> rows = SavedRowsOf(m_jobs);
    if (SameRows(rows, m_written))
        return;
    QString error;
    if (!WriteSavedList(m_path, SavedList{QDateTime::currentDateTimeUtc(), rows}, &error)) {
        // Said once, not at every change while the folder stays unwritable.
        if (!m_writeFailed) {
            emit logText(QStringLiteral("\nThe list cannot be saved to %1 (%2); it will not "
                                            "come back should Vidlark end abnormally.\n")
                                 .arg(m_path, error),
                             false);
        }
        m_writeFailed = true;
        return;
    }
    m_writeFailed = false;
    m_written = rows;
}

void ListKeeper::restore()
{
    if (m_path.isEmpty())
        return;
    const SavedListRead read = ReadSavedList(m_path);
    if (read.status == SavedListRead::Missing)
        return;
    if (read.status == SavedListRead::Damaged) {
        QString why;
        const QString kept = KeepDamagedFile(m_path, &why);
        // Writing over it would lose what could not be kept.
        m_leaveFile = kept.isEmpty();
        if (m_prompter)
            m_prompter->inform(m_window, DamagedListMessage(m_path, kept, why));
        return;
    }
    const QList<SavedRow> rows = RowsToRestore(read.list.rows);
    for (const SavedRow &row : rows)
        m_jobs.appendRow(row.record, row.status);
    // The cut-off conversion's part file is no output; a part whose writer
    // still runs is left to it.
    for (const QString &folder : FoldersOfConvertingRows(read.list.rows))
        RemoveAbandonedParts(folder);
    if (!rows.isEmpty())
        emit logText(RestoredListLogLine(read.list.rows, read.list.savedAt), false);
}

void ListKeeper::keepForNextStart()
{
    m_keepForNextStart = true;
    saveNow();
}

void ListKeeper::programEnds(bool byUser)
{
    if (m_ended)
        return;
    if (byUser && !m_keepForNextStart) {
        m_timer->stop();
        if (!m_leaveFile && !m_path.isEmpty())
            QFile::remove(m_path);
    } else {
        saveNow();
    }
    m_ended = true;
}

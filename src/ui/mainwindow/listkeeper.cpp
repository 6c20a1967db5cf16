#include "mainwindow/listkeeper.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QTimer>
#include <QTreeWidget>

#include "convert/convertscheduler.h"
#include "convert/partfiles.h"
#include "model/jobitem.h"
#include "services/prompter.h"
#include "settings/damagedfile.h"
#include "settings/savedlistslot.h"
#include "settings/savedlistwriter.h"

using namespace vidlark;

namespace {

// Long enough that a burst of edits (a dialog's OK re-targeting many rows,
// a row added and its columns filled) is one write, short enough that a
// kill right after an edit rarely loses it.
constexpr int CoalesceMs = 300;

}  // namespace

ListKeeper::ListKeeper(ListJobs &jobs, ConvertScheduler &scheduler, const QString &path,
                       Prompter *prompter, QWidget *window)
    : QObject(window),
      m_jobs(jobs),
      m_prompter(prompter),
      m_window(window),
      m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(CoalesceMs);
    connect(m_timer, &QTimer::timeout, this, &ListKeeper::saveSoon);
    if (path.isEmpty())
        return;
    m_slot = std::make_unique<SavedListSlot>(path);
    m_path = m_slot->path();
    if (m_path.isEmpty()) {
        // Reported once the log window listens, at restore().
        return;
    }
    m_writer = std::make_unique<SavedListWriter>(m_path);
    connect(m_writer.get(), &SavedListWriter::writeFailed, this, &ListKeeper::writeFailed);
    connect(m_writer.get(), &SavedListWriter::written, this, [this] { m_writeFailed = false; });
    const QAbstractItemModel *model = m_jobs.model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &ListKeeper::listChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ListKeeper::listChanged);
    connect(model, &QAbstractItemModel::rowsMoved, this, &ListKeeper::listChanged);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                rowsChanged(topLeft.row(), bottomRight.row());
            });
    connect(model, &QAbstractItemModel::modelReset, this, &ListKeeper::listChanged);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ListKeeper::listChanged);
    m_jobs.setRecordChangeListener([this] { listChanged(); });
    // A row's start and end are kept at once: a kill right after a row
    // ended must not bring it back to be converted a second time.
    connect(&scheduler, &ConvertScheduler::rowStarted, this, &ListKeeper::saveSoon);
    connect(&scheduler, &ConvertScheduler::rowFinished, this, &ListKeeper::saveSoon);
    connect(&scheduler, &ConvertScheduler::rowStopped, this, &ListKeeper::saveSoon);
    connect(&scheduler, &ConvertScheduler::rowNotStarted, this, &ListKeeper::saveSoon);
}

ListKeeper::~ListKeeper() = default;

void ListKeeper::listChanged()
{
    // Not restarted by later changes: a steady stream of them is still
    // written every moment, never put off for good.
    if (!m_ended && !m_timer->isActive())
        m_timer->start();
}

void ListKeeper::rowsChanged(int first, int last)
{
    // A held row is kept as it was when its conversion began: its progress
    // changes nothing on disk, and a long list is not copied for it.
    for (int row = first; row <= last; ++row) {
        if (!m_jobs.isHeld(row)) {
            listChanged();
            return;
        }
    }
}

void ListKeeper::saveSoon()
{
    m_timer->stop();
    if (m_ended || m_leaveFile || !m_writer)
        return;
    m_writer->writeSoon(SavedRowsOf(m_jobs));
}

void ListKeeper::saveNow()
{
    m_timer->stop();
    if (m_ended || m_leaveFile || !m_writer)
        return;
    QString error;
    if (m_writer->writeNow(SavedRowsOf(m_jobs), &error))
        m_writeFailed = false;
    else
        writeFailed(error);
}

void ListKeeper::writeFailed(const QString &error)
{
    // Said once, not at every change while the folder stays unwritable.
    if (!m_writeFailed) {
        emit logText(QStringLiteral("\nThe list cannot be saved to %1 (%2); it will not "
                                    "come back should Vidlark end abnormally.\n")
                         .arg(m_path, error),
                     false);
    }
    m_writeFailed = true;
}

bool ListKeeper::restoreFrom(const QString &path, bool own)
{
    const SavedListRead read = ReadSavedList(path);
    if (read.status == SavedListRead::Missing)
        return false;
    if (read.status == SavedListRead::Damaged) {
        QString why;
        const QString kept = KeepDamagedFile(path, &why);
        // Writing over it would lose what could not be kept.
        if (own)
            m_leaveFile = kept.isEmpty();
        if (m_prompter)
            m_prompter->inform(m_window, DamagedListMessage(path, kept, why));
        return false;
    }
    const QList<SavedRow> rows = RowsToRestore(read.list.rows);
    for (const SavedRow &row : rows) {
        m_jobs.appendRow(row.record, row.status);
        if (!row.warning.isEmpty() && row.status.state == RowState::Done)
            m_jobs.setConversionWarning(m_jobs.rowCount() - 1, row.warning);
    }
    // The cut-off conversion's part file is no output; a part whose writer
    // still runs is left to it.
    for (const QString &folder : FoldersOfConvertingRows(read.list.rows))
        RemoveAbandonedParts(folder);
    if (!rows.isEmpty())
        emit logText(RestoredListLogLine(read.list.rows, rows, read.list.savedAt), false);
    return true;
}

void ListKeeper::restore()
{
    if (!m_slot)
        return;
    if (m_path.isEmpty()) {
        emit logText(QStringLiteral("\nThe list is not kept this time: every name for it is "
                                    "held by another running Vidlark.\n"),
                     false);
        return;
    }
    restoreFrom(m_path, true);
    // Lists of instances that have ended in other sessions come back here
    // once: they go only when their rows are in this list on disk.
    QStringList taken;
    for (const QString &ended : m_slot->endedLists()) {
        if (restoreFrom(ended, false))
            taken << ended;
    }
    if (!taken.isEmpty()) {
        saveNow();
        if (!m_writeFailed && !m_leaveFile) {
            for (const QString &ended : std::as_const(taken))
                QFile::remove(ended);
        }
    }
    m_slot->releaseEnded();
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
        if (m_writer)
            m_writer->stop();
        if (!m_leaveFile && !m_path.isEmpty())
            QFile::remove(m_path);
    } else {
        saveNow();
        if (m_writer)
            m_writer->stop();
    }
    m_ended = true;
}

/*
 * Answers from the tree widget itself and keeps no copy: row numbers are top-level indexes, and
 * status and destination are the text of their columns.
 */
#include "jobitem.h"

#include "listcolumns.h"

#include <QTreeWidget>

int ListJobs::rowCount() const
{
    return m_list->topLevelItemCount();
}

JobItem *ListJobs::item(int row) const
{
    // The cast is unchecked, so every top-level row must be a JobItem. A row out of range gives
    // nullptr, so record() and the text methods need an existing row.
    return static_cast<JobItem *>(m_list->topLevelItem(row));
}

int ListJobs::rowOf(const QTreeWidgetItem *item) const
{
    return m_list->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item));
}

vidlark::TStartRecord &ListJobs::record(int row)
{
    return item(row)->record;
}

QString ListJobs::status(int row) const
{
    return item(row)->text(vidlark::ColStatus);
}

void ListJobs::setStatus(int row, const QString &status)
{
    item(row)->setText(vidlark::ColStatus, status);
}

void ListJobs::setDestinationName(int row, const QString &name)
{
    item(row)->setText(vidlark::ColDestination, name);
}

QList<JobItem *> ListJobs::targetRows() const
{
    QList<JobItem *> rows;
    for (int i = 0; i < rowCount(); ++i) {
        if (item(i)->isSelected())
            rows << item(i);
    }
    if (rows.isEmpty() && rowCount() == 1) {
        // This changes the widget's selection although the method is const.
        item(0)->setSelected(true);
        rows << item(0);
    }
    return rows;
}

JobItem *ListJobs::targetRow() const
{
    const QList<JobItem *> rows = targetRows();
    return rows.isEmpty() ? nullptr : rows.first();
}

#include "model/jobitem.h"

#include <QTreeWidget>

#include "record/listcolumns.h"
#include "record/rowpaths.h"

int ListJobs::rowCount() const
{
    return m_list->topLevelItemCount();
}

JobItem *ListJobs::item(int row) const
{
    return static_cast<JobItem *>(m_list->topLevelItem(row));
}

int ListJobs::rowOf(const QTreeWidgetItem *item) const
{
    return m_list->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item));
}

const vidlark::TStartRecord &ListJobs::record(int row) const
{
    return item(row)->m_record;
}

vidlark::TStartRecord &ListJobs::writableRecord(int row)
{
    return item(row)->m_record;
}

QString ListJobs::status(int row) const
{
    return item(row)->text(vidlark::ColStatus);
}

void ListJobs::setStatus(int row, const QString &status)
{
    item(row)->setText(vidlark::ColStatus, status);
    setFailureReason(row, QString());
}

void ListJobs::setFailureReason(int row, const QString &reason)
{
    JobItem *rowItem = item(row);
    for (int column = 0; column < vidlark::ColumnCount; ++column) {
        if (rowItem->toolTip(column) == reason)
            continue;
        rowItem->setToolTip(column, reason);
        rowItem->setData(column, Qt::AccessibleDescriptionRole, reason);
    }
}

void ListJobs::showDestinationName(int row, const QString &name)
{
    item(row)->setText(vidlark::ColDestination, name);
}

void ListJobs::recordChanged(int)
{
    if (m_recordChanged)
        m_recordChanged();
}

void ListJobs::logRefusal(const JobItem *row) const
{
    if (m_log && row) {
        m_log(QStringLiteral("\n%1: being converted now; it stays as it is.\n")
                  .arg(vidlark::FileNameOf(row->m_record.SourceFile)));
    }
}

bool ListJobs::apply(JobItem *row, const RecordChange &change)
{
    const int index = rowOf(row);
    const QString before = row->m_record.DestinationFile;
    if (!changeRecord(index, change))
        return false;
    // The name shown is the name the output will have.
    if (row->m_record.DestinationFile.str() != before)
        setDestinationName(index, vidlark::FileNameOf(row->m_record.DestinationFile));
    return true;
}

bool ListJobs::change(JobItem *row, const RecordChange &change)
{
    if (apply(row, change))
        return true;
    logRefusal(row);
    return false;
}

void ListJobs::changeEach(const QList<JobItem *> &rows, const RowChange &change)
{
    for (JobItem *row : rows) {
        const auto changeRow = [&](vidlark::TStartRecord &record) { change(*row, record); };
        if (!apply(row, changeRow) && rows.size() == 1)
            logRefusal(row);
    }
}

QList<JobItem *> ListJobs::targetRows() const
{
    QList<JobItem *> rows;
    for (int i = 0; i < rowCount(); ++i) {
        if (item(i)->isSelected())
            rows << item(i);
    }
    if (rows.isEmpty() && rowCount() == 1) {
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

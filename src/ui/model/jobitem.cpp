/*
 * Shows a tree widget's top-level items as numbered job rows; a row number is the item's current
 * position, so it goes stale when rows move. Edits pass from change or changeEach through apply to
 * the inherited changeRecord, and the destination cell follows. Status, failure reason and warning
 * share one set of tooltips, so the status has to be set before the reason or warning that
 * explains it.
 */
#include "model/jobitem.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QTreeWidget>

#include "probe/probereport.h"
#include "record/listcolumns.h"
#include "record/rowpaths.h"

int ListJobs::rowCount() const
{
    return m_list->topLevelItemCount();
}

QAbstractItemModel *ListJobs::model() const
{
    return m_list->model();
}

JobItem *ListJobs::item(int row) const
{
    // The cast is unchecked, so each top-level item must be a JobItem. An index outside the list
    // gives nullptr, which the row accessors dereference: callers keep it within rowCount.
    return static_cast<JobItem *>(m_list->topLevelItem(row));
}

int ListJobs::rowOf(const QTreeWidgetItem *item) const
{
    // Qt takes a non-const pointer here but only looks the item up; an item not in the list gives
    // -1.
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

vidlark::RowStatus ListJobs::rowStatus(int row) const
{
    return item(row)->m_status;
}

void ListJobs::setRowStatus(int row, const vidlark::RowStatus &status)
{
    JobItem *rowItem = item(row);
    rowItem->m_status = status;
    rowItem->setText(vidlark::ColStatus, vidlark::StatusText(status));
    if (!rowItem->m_warning.isEmpty()) {
        rowItem->m_warning.clear();
        rowItem->setIcon(vidlark::ColStatus, QIcon());
    }
    // The empty text wipes the old failure reason or warning from the cells.
    describeRow(rowItem, QString());
}

JobItem *ListJobs::appendRow(const vidlark::TStartRecord &record, const vidlark::RowStatus &status)
{
    auto *row = new JobItem(record);
    row->m_status = status;
    row->setText(vidlark::ColSource, vidlark::FileNameOf(record.SourceFile));
    row->setText(vidlark::ColFileSize, vidlark::FileSizeText(vidlark::FileSizeOf(record.SourceFile)));
    row->setText(vidlark::ColDuration, record.Duration);
    row->setText(vidlark::ColDestination, vidlark::FileNameOf(record.DestinationFile));
    row->setText(vidlark::ColStatus, vidlark::StatusText(status));
    for (int column = vidlark::ColFileSize; column < vidlark::ColumnCount; ++column)
        row->setTextAlignment(column, Qt::AlignCenter);
    // The widget takes ownership here. The row is filled first, so whoever hears of the insertion
    // finds its record, status and texts in place.
    m_list->addTopLevelItem(row);
    return row;
}

void ListJobs::setFailureReason(int row, const QString &reason)
{
    describeRow(item(row), reason);
}

void ListJobs::setConversionWarning(int row, const QString &warning)
{
    JobItem *rowItem = item(row);
    rowItem->m_warning = warning;
    // An empty warning takes the mark away again.
    rowItem->setIcon(vidlark::ColStatus,
                     warning.isEmpty() ? QIcon()
                                       : QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
    describeRow(rowItem, warning);
}

QString ListJobs::conversionWarning(int row) const
{
    return item(row)->conversionWarning();
}

void ListJobs::describeRow(JobItem *rowItem, const QString &text)
{
    for (int column = 0; column < vidlark::ColumnCount; ++column) {
        // Tooltip and accessible description are written together, so comparing the tooltip tells
        // for both whether the cell is up to date.
        if (rowItem->toolTip(column) == text)
            continue;
        rowItem->setToolTip(column, text);
        rowItem->setData(column, Qt::AccessibleDescriptionRole, text);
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
    // A copy, since the change may overwrite the path it is compared with below.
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
        // Here `change` is the parameter, which hides the member function of that name.
        const auto changeRow = [&](vidlark::TStartRecord &record) { change(*row, record); };
        // With three rows and one refused, the other two are changed and nothing is logged; a
        // single refused row is logged.
        if (!apply(row, changeRow) && rows.size() == 1)
            logRefusal(row);
    }
}

QList<JobItem *> ListJobs::selectedRows() const
{
    QList<JobItem *> rows;
    for (int i = 0; i < rowCount(); ++i) {
        if (item(i)->isSelected())
            rows << item(i);
    }
    return rows;
}

QList<JobItem *> ListJobs::targetRows() const
{
    QList<JobItem *> rows = selectedRows();
    // One unselected row is selected and returned; two unselected rows give an empty list. The
    // method is const, yet it can alter the widget's selection.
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

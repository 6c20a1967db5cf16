#pragma once

#include <QList>
#include <QTreeWidgetItem>
#include <functional>

#include "record/joblist.h"
#include "record/startrecord.h"

class QAbstractItemModel;
class QTreeWidget;

// A list row that owns its job record and its state: moving the row
// object moves both with it, deleting the row ends them. Once the row is
// in the list its record changes only through ListJobs.
class JobItem : public QTreeWidgetItem {
public:
    explicit JobItem(const vidlark::TStartRecord &record = {}) : m_record(record) {}
    const vidlark::TStartRecord &record() const { return m_record; }
    const vidlark::RowStatus &rowStatus() const { return m_status; }
    // The encoder's warning about a row it converted (the source ended
    // early); empty when it gave none.
    const QString &conversionWarning() const { return m_warning; }

private:
    friend class ListJobs;
    vidlark::TStartRecord m_record;
    vidlark::RowStatus m_status;
    QString m_warning;
};

// The window's list seen as rows of jobs.
class ListJobs : public vidlark::JobList {
public:
    explicit ListJobs(QTreeWidget *list) : m_list(list) {}

    int rowCount() const override;
    const vidlark::TStartRecord &record(int row) const override;
    vidlark::RowStatus rowStatus(int row) const override;
    // The Status column shows the new state's text; a new state clears the
    // reason of an earlier failure and an earlier warning.
    void setRowStatus(int row, const vidlark::RowStatus &status) override;
    // Why the row failed, in plain words: its tooltip and the accessible
    // description of each of its cells. The Status text stays as it is.
    void setFailureReason(int row, const QString &reason);
    // The row was converted, but the encoder warned (the source ended
    // early): a warning mark in its Status cell, the warning as its tooltip
    // and the accessible description of each of its cells. The Status text
    // stays as it is.
    void setConversionWarning(int row, const QString &warning);
    QString conversionWarning(int row) const override;

    // A new last row of `record` in `status`: an accepted file, or a row
    // that comes back from the saved list.
    JobItem *appendRow(const vidlark::TStartRecord &record, const vidlark::RowStatus &status);

    // Where a line for the log goes when a change the user aimed at the
    // row being converted alone is refused.
    void setRefusalLog(std::function<void(const QString &)> log) { m_log = std::move(log); }
    // Told after a row's record has changed (the list's model tells about
    // its rows and texts).
    void setRecordChangeListener(std::function<void()> listener)
    {
        m_recordChanged = std::move(listener);
    }

    // Changes one row, the row the user acted on; a refusal is logged. A
    // new DestinationFile shows its file name in the row.
    bool change(JobItem *row, const RecordChange &change);
    // Changes each of `rows` likewise, `change` seeing the row too; a row
    // being converted is left as it was, and logged when it was the only one.
    using RowChange = std::function<void(const JobItem &, vidlark::TStartRecord &)>;
    void changeEach(const QList<JobItem *> &rows, const RowChange &change);
    using JobList::isHeld;
    bool isHeld(const JobItem *row) const { return JobList::isHeld(rowOf(row)); }
    // Tells the log that the row being converted stays as it is.
    void logRefusal(const JobItem *row) const;

    // The list's own model: it tells about rows added, moved and removed.
    QAbstractItemModel *model() const;

    JobItem *item(int row) const;
    int rowOf(const QTreeWidgetItem *item) const;
    // The selected rows in list order (not in the order they were selected).
    QList<JobItem *> selectedRows() const;
    // Rows a command works on: every selected row in list order; with no
    // selection and exactly one row, that row is selected and taken.
    QList<JobItem *> targetRows() const;
    // The row a dialog edits: the first selected row, or the only row
    // (selected now); nullptr when there is none.
    JobItem *targetRow() const;

protected:
    vidlark::TStartRecord &writableRecord(int row) override;
    void showDestinationName(int row, const QString &name) override;
    void recordChanged(int row) override;

private:
    bool apply(JobItem *row, const RecordChange &change);
    void describeRow(JobItem *row, const QString &text);

    QTreeWidget *m_list;
    std::function<void(const QString &)> m_log;
    std::function<void()> m_recordChanged;
};

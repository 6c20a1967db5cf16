#pragma once

#include "joblist.h"
#include "startrecord.h"

#include <QTreeWidgetItem>

class QTreeWidget;

// A list row that owns its job record: moving the row object moves the
// record with it, deleting the row ends the record.
class JobItem : public QTreeWidgetItem {
public:
    JobItem() = default;
    vidlark::TStartRecord record;
};

// The window's list seen as rows of jobs.
class ListJobs : public vidlark::JobList {
public:
    explicit ListJobs(QTreeWidget *list) : m_list(list) {}

    int rowCount() const override;
    vidlark::TStartRecord &record(int row) override;
    QString status(int row) const override;
    void setStatus(int row, const QString &status) override;
    void setDestinationName(int row, const QString &name) override;

    JobItem *item(int row) const;
    int rowOf(const QTreeWidgetItem *item) const;
    // Rows a command works on: every selected row in list order; with no
    // selection and exactly one row, that row is selected and taken.
    QList<JobItem *> targetRows() const;
    // The row a dialog edits: the first selected row, or the only row
    // (selected now); nullptr when there is none.
    JobItem *targetRow() const;

private:
    QTreeWidget *m_list;
};

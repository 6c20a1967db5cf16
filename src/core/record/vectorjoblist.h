#pragma once

#include <QString>
#include <vector>

#include "record/joblist.h"
#include "record/startrecord.h"

namespace vidlark {

// A list of jobs held in memory, for work without a window (the batch
// runner and tests): the same rows the window's list would show.
class VectorJobList : public JobList {
public:
    struct Row {
        TStartRecord record;
        QString status;
        QString destinationName;
    };

    int rowCount() const override { return int(m_rows.size()); }
    const TStartRecord &record(int row) const override
    {
        return m_rows.at(std::size_t(row)).record;
    }
    QString status(int row) const override { return m_rows.at(std::size_t(row)).status; }
    void setStatus(int row, const QString &status) override
    {
        m_rows.at(std::size_t(row)).status = status;
    }

    // Appends a row with the status "ready"; returns its index.
    int append(const TStartRecord &record, const QString &destinationName);
    const Row &row(int index) const { return m_rows.at(std::size_t(index)); }

protected:
    TStartRecord &writableRecord(int row) override { return m_rows.at(std::size_t(row)).record; }
    void showDestinationName(int row, const QString &name) override
    {
        m_rows.at(std::size_t(row)).destinationName = name;
    }

private:
    std::vector<Row> m_rows;
};

}  // namespace vidlark

#pragma once

#include <QString>
#include <optional>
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
        RowStatus status;
        QString destinationName;
        std::optional<QString> wholeOutputPath;  // the path beyond the record's field
    };

    int rowCount() const override { return int(m_rows.size()); }
    const TStartRecord &record(int row) const override
    {
        return m_rows.at(std::size_t(row)).record;
    }
    RowStatus rowStatus(int row) const override { return m_rows.at(std::size_t(row)).status; }
    void setRowStatus(int row, const RowStatus &status) override
    {
        m_rows.at(std::size_t(row)).status = status;
    }
    std::optional<QString> wholeOutputPath(int row) const override
    {
        return m_rows.at(std::size_t(row)).wholeOutputPath;
    }
    void setWholeOutputPath(int row, const QString &path) override
    {
        m_rows.at(std::size_t(row)).wholeOutputPath = path;
    }

    // Appends a ready row; returns its index. A row given `wholeOutputPath`
    // is converted to that path, however long, rather than to the record's
    // DestinationFile.
    int append(const TStartRecord &record, const QString &destinationName,
               const std::optional<QString> &wholeOutputPath = std::nullopt);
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

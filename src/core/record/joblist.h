#pragma once

#include <QString>
#include <functional>

#include "record/startrecord.h"

namespace vidlark {

// The rows of the file list as the conversion and the editing code see
// them: each row owns its record and shows a status and a destination name.
// The window's list and the headless batch runner both provide one.
//
// Records and destination names change only through changeRecord() and
// setDestinationName(). Both refuse the held row: the row whose encoder is
// writing its output, so that no editor can re-target, rename or delete a
// file while it is being written.
class JobList {
public:
    using RecordChange = std::function<void(TStartRecord &)>;

    virtual ~JobList() = default;
    virtual int rowCount() const = 0;
    virtual const TStartRecord &record(int row) const = 0;
    virtual QString status(int row) const = 0;
    virtual void setStatus(int row, const QString &status) = 0;

    // Applies `change` to the row's record; false, and nothing changed,
    // for the held row.
    bool changeRecord(int row, const RecordChange &change);
    // The destination name the row shows; false for the held row.
    bool setDestinationName(int row, const QString &name);

    // The row being converted; -1 when none. From then on the row shows
    // the name its output is written under.
    void holdRow(int row);
    void releaseRow() { m_heldRow = -1; }
    int heldRow() const { return m_heldRow; }
    bool isHeld(int row) const { return row >= 0 && row == m_heldRow; }

protected:
    virtual TStartRecord &writableRecord(int row) = 0;
    virtual void showDestinationName(int row, const QString &name) = 0;
    // A row's record has been changed through changeRecord().
    virtual void recordChanged(int /*row*/) {}

private:
    int m_heldRow = -1;
};

}  // namespace vidlark

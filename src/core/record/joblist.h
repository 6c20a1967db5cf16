#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "record/rowstate.h"
#include "record/startrecord.h"

namespace vidlark {

// The rows of the file list as the conversion and the editing code see
// them: each row owns its record, has a state (shown as its Status text)
// and shows a destination name. The window's list and the headless batch
// runner both provide one.
//
// Records and destination names change only through changeRecord() and
// setDestinationName(). Both refuse a held row: a row whose encoder is
// writing its output, so that no editor can re-target, rename or delete a
// file while it is being written.
class JobList {
public:
    using RecordChange = std::function<void(TStartRecord &)>;

    virtual ~JobList() = default;
    virtual int rowCount() const = 0;
    virtual const TStartRecord &record(int row) const = 0;
    virtual RowStatus rowStatus(int row) const = 0;
    virtual void setRowStatus(int row, const RowStatus &status) = 0;
    // The row's Status text, derived from its state.
    QString statusText(int row) const { return StatusText(rowStatus(row)); }

    // Applies `change` to the row's record; false, and nothing changed,
    // for a held row.
    bool changeRecord(int row, const RecordChange &change);
    // The destination name the row shows; false for a held row.
    bool setDestinationName(int row, const QString &name);

    // The row is being converted. From then on it shows the name its
    // output is written under.
    void holdRow(int row);
    void releaseRow(int row);
    bool isHeld(int row) const { return m_heldRows.contains(row); }
    // The rows being converted, in the order they were held.
    const QList<int> &heldRows() const { return m_heldRows; }

    // The whole path of the row's output, for a list whose paths may be
    // longer than the record's field holds (the batch); none where the
    // record's DestinationFile is the path.
    virtual std::optional<QString> wholeOutputPath(int /*row*/) const { return std::nullopt; }
    // The path the row's encoder writes, once it is known.
    virtual void setWholeOutputPath(int /*row*/, const QString & /*path*/) {}

    // The encoder's warning about a row it converted (the source ended
    // early), where the list shows one; empty when there is none.
    virtual QString conversionWarning(int /*row*/) const { return {}; }

protected:
    virtual TStartRecord &writableRecord(int row) = 0;
    virtual void showDestinationName(int row, const QString &name) = 0;
    // A row's record has been changed through changeRecord().
    virtual void recordChanged(int /*row*/) {}

private:
    QList<int> m_heldRows;
};

}  // namespace vidlark

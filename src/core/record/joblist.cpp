#include "record/joblist.h"

#include "record/rowpaths.h"

namespace vidlark {

bool JobList::changeRecord(int row, const RecordChange &change)
{
    if (isHeld(row))
        return false;
    change(writableRecord(row));
    recordChanged(row);
    return true;
}

bool JobList::setDestinationName(int row, const QString &name)
{
    if (isHeld(row))
        return false;
    showDestinationName(row, name);
    return true;
}

void JobList::holdRow(int row)
{
    if (!m_heldRows.contains(row))
        m_heldRows.append(row);
    // A name typed into the cell but not yet stored never reaches the
    // record now: the cell must not go on showing it beside the progress.
    // A path longer than the record's field is named by the whole path.
    if (row >= 0 && row < rowCount())
        showDestinationName(row,
                            FileNameOf(wholeOutputPath(row).value_or(record(row).DestinationFile)));
}

void JobList::releaseRow(int row)
{
    m_heldRows.removeOne(row);
}

}  // namespace vidlark

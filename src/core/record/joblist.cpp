#include "record/joblist.h"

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

}  // namespace vidlark

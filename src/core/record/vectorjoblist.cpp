/*
 * Adds rows at the end, so appending leaves the indexes of earlier rows unchanged.
 */
#include "record/vectorjoblist.h"

#include "record/listcolumns.h"

namespace vidlark {

int VectorJobList::append(const TStartRecord &record, const QString &destinationName)
{
    m_rows.push_back({record, statusReady(), destinationName});
    return rowCount() - 1;
}

}  // namespace vidlark

/*
 * Adds jobs at the list's end, so earlier row indexes stay valid.
 */
#include "record/vectorjoblist.h"

namespace vidlark {

int VectorJobList::append(const TStartRecord &record, const QString &destinationName,
                          const std::optional<QString> &wholeOutputPath)
{
    // May reallocate, which invalidates references obtained from record() or row().
    m_rows.push_back({record, RowStatus(), destinationName, wholeOutputPath});
    return rowCount() - 1;
}

}  // namespace vidlark

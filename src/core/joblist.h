#pragma once

#include "startrecord.h"

#include <QString>

namespace vidlark {

// The rows of the file list as the conversion and the editing code see
// them: each row owns its record and shows a status and a destination name.
// The window's list and the headless batch runner both provide one.
class JobList {
public:
    virtual ~JobList() = default;
    virtual int rowCount() const = 0;
    virtual TStartRecord &record(int row) = 0;
    virtual QString status(int row) const = 0;
    virtual void setStatus(int row, const QString &status) = 0;
    virtual void setDestinationName(int row, const QString &name) = 0;
};

}  // namespace vidlark

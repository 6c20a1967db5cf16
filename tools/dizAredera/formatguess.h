#pragma once

#include <QString>

#include "outputformat.h"

namespace dizaredera {

// libavformat's own guess of the output format for a file name, or for a
// muxer given by name (the command's -f) and that file name.
OutputFormat GuessOutputFormat(const QString &fileName, const QString &muxer = QString());

}  // namespace dizaredera

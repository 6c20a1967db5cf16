#pragma once

#include <QString>

namespace vidlark {

// The manual beside the program: the first "*.chm" or "*.html" file of
// `programDir` by name, hidden files included. Empty when there is none.
QString FindHelpFile(const QString &programDir);

}  // namespace vidlark

#pragma once

#include <QString>
#include <QStringList>

namespace dizaredera {

// Writes whole UTF-8 lines to standard output and flushes at once: the
// program reads the text while the tool is still working.
void PrintLine(const QString &line);
void PrintLines(const QStringList &lines);
// Ends one report of a probe session: a NUL, which no report text holds.
void EndReport();

}  // namespace dizaredera

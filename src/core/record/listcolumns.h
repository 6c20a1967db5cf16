#pragma once

#include <QString>

namespace vidlark {

// The list's columns, in order, and the texts of its Status column.
enum ListColumn { ColSource = 0, ColFileSize, ColDuration, ColDestination, ColStatus, ColumnCount };

inline QString columnTitle(int column)
{
    static const char *const titles[] = {"Source", "File Size", "Duration", "Destination", "Status"};
    return (column >= 0 && column < ColumnCount) ? QString::fromLatin1(titles[column]) : QString();
}

inline const QString statusReady() { return QStringLiteral("ready"); }
inline const QString statusDone() { return QStringLiteral("100%"); }
inline const QString statusFailed() { return QStringLiteral(" -  -  -  "); }

}  // namespace vidlark

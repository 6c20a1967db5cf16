#pragma once

#include <QStringList>

namespace vidlark {

// Extensions (without the dot, lower case) of the video files the Add
// dialog offers besides Flash video. The probe still decides what is
// accepted; this list only keeps other files out of the user's way.
const QStringList &VideoFileExtensions();

// The Add dialog's filters, in the order it lists them: Flash video (the
// one chosen when it opens), all video files, all files.
QStringList SourceFileDialogFilters();

}  // namespace vidlark

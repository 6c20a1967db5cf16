#pragma once

#include <QStringList>

namespace vidlark {

// The files a list of added paths stands for: a folder stands for every
// video file in it and its sub-folders (by the extensions the Add dialog
// offers, in any letter case), in name order, numbers by their value
// (clip2 before clip10); any other path stands for itself, where it is in
// the list. Links to folders are not followed, so a loop of links ends.
QStringList ExpandFolders(const QStringList &paths);

// True when some path of the list is a folder.
bool HasFolder(const QStringList &paths);

// What the status line says while the files of an added folder are
// probed ("Adding 37 of 120…"), and once they all have been.
QString AddingCountText(int handled, int total);
QString AddedCountText(int added, int total);

// The one message for the files of a folder that were refused: how many,
// and their paths (the first `shown` of them, then how many more).
QString AddRefusalsSummary(const QStringList &refused, int total, int shown = 12);

}  // namespace vidlark

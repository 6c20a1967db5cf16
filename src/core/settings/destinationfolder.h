#pragma once

#include <QString>

namespace vidlark {

// True when `text` is an absolute path ('/' first) of an existing folder.
// A relative text names no folder until it has been resolved: it must never
// reach a row's output path, which the encoder would read relative to a
// working folder nobody chose.
bool NamesExistingFolder(const QString &text);

// The folder that a text typed into the destination box stands for: an
// absolute path as it is, "~" or "~/..." inside `home`, anything else
// relative to `userAppDir` (an empty text gives `userAppDir` + "/").
QString ResolveTypedFolder(const QString &text, const QString &userAppDir, const QString &home);

// The destination box's text once its folder is made sure of before an
// output path is composed: the text itself when its folder exists; for the
// default destination, which may simply not exist yet, that folder created
// one level deep; otherwise, or when that creation fails, `userAppDir`.
QString EnsureDestinationFolder(const QString &boxText, const QString &defaultDestination,
                                const QString &userAppDir);

}  // namespace vidlark

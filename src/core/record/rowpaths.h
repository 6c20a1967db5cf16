#pragma once

#include <QString>

namespace vidlark {

// Output extension of a profile text: from the dot behind "(*." up to, not
// including, the text's last character. "3GP - 3GPP Video (*.3gp)" gives
// ".3gp"; a text without "(*." loses its first and last character.
QString ExtFromProfileName(const QString &profileName);

// Folder and file name with exactly one '/' between them; a folder that
// already ends in '/' is joined directly.
QString JoinDestinationPath(const QString &folder, const QString &name);

// A file name with its extension (from the last dot) replaced by `ext`, or
// `ext` appended when the name has none.
QString ReplaceExtension(const QString &fileName, const QString &ext);

// The name with `marker` + `ext` in place of everything from the first
// occurrence of `ext`: clip.3gp -> clip(new).3gp -> clip(new)(new).3gp.
QString MarkedName(const QString &name, const QString &ext, const QString &marker);

// The first of `name`, then its "(new)" variants, that names no existing
// file (nor any link, even a dangling one) in `folder`. The folder text itself is never changed.
QString UniqueNewName(const QString &folder, const QString &name, const QString &ext);

// A row's output path in `folder`: the source's file name with the output
// extension, made unique with "(new)" against the files on disk.
QString ComposeDestination(const QString &sourceFileName, const QString &outputExt,
                           const QString &folder);

// File-name part and folder part (with its trailing '/') of a path.
QString FileNameOf(const QString &path);
QString FolderWithSlashOf(const QString &path);

}  // namespace vidlark

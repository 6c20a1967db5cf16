#pragma once

#include <QByteArray>
#include <QStringList>

namespace dizaredera {

// ffmpeg's own error text, made fit for the program's log after the tool's
// "Error" line: the given paths are replaced by "<source>" and "<output>"
// (a path can hold any word the program looks for), colour codes and
// control characters go,
// lines that hold "global" are left out (the program reads that word as
// success) and only the last `maxLines` lines are kept.
QStringList SafeFfmpegMessages(const QByteArray &errorText, const QString &input,
                               const QString &output, int maxLines = 20);

// Why a write failed, for the tool's own lines: the system's untranslated
// text for `error` (the tool's reasons read the same under every locale),
// except that a full disk or an exhausted quota is called what the user can
// act on.
QString WriteErrorText(int error);

// The tool's line for an output that ffmpeg could not write, read from its
// error text; empty when the text tells of no failed write. ffmpeg ends
// with success even when writing the end of the file failed, so its exit
// code alone would pass a cut file as done. ffmpeg's words for an error
// number are matched untranslated and in the tool's own locale alike,
// whichever of them ffmpeg wrote.
QString OutputWriteFailure(const QByteArray &errorText);

}  // namespace dizaredera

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

}  // namespace dizaredera

#pragma once

#include <QSet>
#include <QString>

#include "probe/probereport.h"

// Output paths handed out to the conversions of one batch. A name is free
// when no file lies there and no other file of the batch has it: two
// sources called clip.flv in two folders, converted at the same time, must
// never write to the same clip.3gp.
// The output path of a source in `folder` before any "(new)": what a
// run over the same list wrote for it, unless two of its sources had the
// same name.
QString PlainOutputPath(const QString &sourceFileName, const QString &outputExt,
                        const QString &folder);

class OutputNames {
public:
    // The output path of a source in `folder`, made unique with "(new)"
    // as the window does, and kept from every later call.
    QString reserve(const QString &sourceFileName, const QString &outputExt, const QString &folder);

private:
    QSet<QString> m_reserved;
};

// Why the file at a source's output name is not a whole conversion of it,
// so that --skip-existing must not skip the source; empty when it is one.
// A whole conversion is a regular file (`isRegularFile`, a link followed)
// that the encoder tool's probe accepts (`report`), with a picture, and a
// length of at least the clip's less a second: a conversion cut short, an
// empty file, other bytes, a dangling link or a folder are not.
QString WhyNotAWholeOutput(bool isRegularFile, const vidlark::ProbeReport &report, int clipSeconds);

#pragma once

#include <QSet>
#include <QString>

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

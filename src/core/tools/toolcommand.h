#pragma once

#include <QString>
#include <QStringList>

namespace vidlark {

// One run of a bundled tool. `text` is the command line as the program
// writes it (for the log and for tests); `program` and `arguments` are what
// is actually started. The text is never re-split for execution, so a path
// with blanks, quotes or a leading '-' cannot change what runs.
struct ToolCommand {
    QString program;
    QStringList arguments;
    QString text;
};

// Full path of a bundled tool in the program's folder.
inline QString ToolPath(const QString &programDir, const QString &toolName)
{
    return programDir + QLatin1Char('/') + toolName;
}

inline QString EncoderToolName() { return QStringLiteral("dizAredera"); }
inline QString PreviewToolName() { return QStringLiteral("preview"); }

}  // namespace vidlark

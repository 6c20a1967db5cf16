/*
 * Builds the Trim player's command twice from the same values, as an argument list and as one line
 * of text, so a change to one must be repeated in the other.
 */
#include "trimplayercommand.h"

namespace vidlark {

ToolCommand BuildTrimPlayerCommand(const QString &programDir, const QString &accessToken,
                                   int seconds, const QString &sourcePath) {
    const QString second = QString::number(seconds);
    ToolCommand command;
    command.program = ToolPath(programDir, PreviewToolName());
    command.arguments = {accessToken,
                         QStringLiteral("-ss"),
                         second,
                         QStringLiteral("-x"),
                         QStringLiteral("320"),
                         QStringLiteral("-y"),
                         QStringLiteral("240"),
                         sourcePath};
    // The quotes around the path exist only here: in the list the path is an element of its own,
    // so blanks in it need none.
    command.text = PreviewToolName() + QLatin1Char(' ') + accessToken + QStringLiteral("  -ss  ") +
                   second + QStringLiteral(" -x 320 -y 240  \"") + sourcePath +
                   QStringLiteral("\" ");
    return command;
}

}  // namespace vidlark

/*
 * Takes the preview player's command unchanged in program and arguments and lengthens only its
 * text, by the one blank at the end.
 */
#include "tools/trimplayercommand.h"

#include "tools/previewtext.h"

namespace vidlark {

ToolCommand BuildTrimPlayerCommand(const QString &programDir, const QString &accessToken,
                                   int seconds, const QString &sourcePath)
{
    ToolCommand command = BuildPreviewCommand(programDir, accessToken, sourcePath, seconds);
    command.text += QLatin1Char(' ');
    return command;
}

}  // namespace vidlark

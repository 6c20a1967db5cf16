/*
 * Shortens file names for display and assembles the preview tool's command, both as an argument
 * list and as one line of text.
 */
#include "previewtext.h"

namespace vidlark {

QString ShortPreviewName(const QString &fileName)
{
    if (fileName.size() <= 22)
        return fileName;
    // A name of 23 characters shrinks to 4 + 3 + 8 = 15; the last eight keep an ending such as
    // ".webm" visible.
    return fileName.left(4) + QStringLiteral("...") + fileName.right(8);
}

ToolCommand BuildPreviewCommand(const QString &programDir, const QString &accessToken,
                                const QString &sourceFile, int startSecond)
{
    const QString second = QString::number(startSecond);
    ToolCommand command;
    command.program = ToolPath(programDir, PreviewToolName());
    command.arguments = {accessToken,          QStringLiteral("-ss"), second,
                         QStringLiteral("-x"), QStringLiteral("320"), QStringLiteral("-y"),
                         QStringLiteral("240"), sourceFile};
    // Repeats the arguments above with quotes around the path, so a changed option must be changed
    // in both places.
    command.text = PreviewToolName() + QLatin1Char(' ') + accessToken + QStringLiteral("  -ss  ") +
                   second + QStringLiteral(" -x 320 -y 240  \"") + sourceFile +
                   QLatin1Char('"');
    return command;
}

}  // namespace vidlark

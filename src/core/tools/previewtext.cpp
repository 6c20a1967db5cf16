/*
 * Shortens a file name for the preview's title and assembles the player's command piece by piece
 * with CommandBuilder.
 */
#include "tools/previewtext.h"

#include "tools/commandbuilder.h"

namespace vidlark {

QString ShortPreviewName(const QString &fileName)
{
    if (fileName.size() <= 22)
        return fileName;
    // The result has 4 + 3 + 8 = 15 characters: "abcdefghijklmnopqrstuvwxyz" becomes
    // "abcd...stuvwxyz".
    return fileName.left(4) + QStringLiteral("...") + fileName.right(8);
}

ToolCommand BuildPreviewCommand(const QString &programDir, const QString &accessToken,
                                const QString &sourceFile, int startSecond)
{
    const QString second = QString::number(startSecond);
    CommandBuilder b(ToolPath(programDir, PreviewToolName()), PreviewToolName());
    b.add(QLatin1Char(' ') + accessToken, {accessToken});
    b.add(QStringLiteral("  -ss  ") + second, {QStringLiteral("-ss"), second});
    b.add(QStringLiteral(" -x 320 -y 240"), {QStringLiteral("-x"), QStringLiteral("320"),
                                             QStringLiteral("-y"), QStringLiteral("240")});
    // The quotes belong to the text alone; as an argument they would become part of the path.
    b.add(QStringLiteral("  ") + Quoted(sourceFile), {sourceFile});
    return b.command();
}

}  // namespace vidlark

/*
 * Builds the encoder tool's commands for probes, probe sessions and snapshots. Each builder adds
 * the access token first and then the options, always in pairs: a piece of text with its own
 * spacing and quotes, and the same words as separate, unquoted arguments. The two halves of a pair
 * must be kept in step.
 */
#include "probe/encodercommands.h"

#include <QFileInfo>

#include "record/rowpaths.h"
#include "tools/commandbuilder.h"

namespace vidlark {

QString ProbeScratchPath(const QString &programDir)
{
    return programDir + QLatin1Char('/') + ProbeScratchName();
}

ToolCommand BuildProbeCommand(const EncoderTool &tool, const QString &sourceFile)
{
    // Resolved against this process's working folder, so the path does not depend on the folder
    // the tool runs in.
    const QString source = QFileInfo(sourceFile).absoluteFilePath();
    const QString scratch = ProbeScratchPath(tool.programDir);
    CommandBuilder b(tool.program(), EncoderToolName());
    b.add(QLatin1Char(' ') + tool.accessToken, {tool.accessToken});
    b.add(QStringLiteral(" -y -i ") + Quoted(source),
          {QStringLiteral("-y"), QStringLiteral("-i"), source});
    b.add(QStringLiteral(" -t 0.001  ") + Quoted(scratch),
          {QStringLiteral("-t"), QStringLiteral("0.001"), scratch});
    return b.command();
}

ToolCommand BuildProbeSessionCommand(const EncoderTool &tool)
{
    CommandBuilder b(tool.program(), EncoderToolName());
    b.add(QLatin1Char(' ') + tool.accessToken, {tool.accessToken});
    b.add(QLatin1Char(' ') + ProbeSessionMarker(), {ProbeSessionMarker()});
    return b.command();
}

QString SnapshotPath(const QString &previewPath, const QString &snapshotDir, int seconds)
{
    // The source's extension stays in the name, so clip.flv and clip.mp4 at the same second get
    // different pictures. Sources of the same name from different folders share one path.
    return snapshotDir + FileNameOf(previewPath) + QLatin1Char('-') + QString::number(seconds) +
           QStringLiteral(".bmp");
}

ToolCommand BuildSnapshotCommand(const EncoderTool &tool, const QString &previewPath,
                                 const QString &snapshotDir, int seconds)
{
    const QString second = QString::number(seconds);
    // Taken from SnapshotPath, so a caller finds the picture by calling that with the same
    // arguments.
    const QString output = SnapshotPath(previewPath, snapshotDir, seconds);
    CommandBuilder b(tool.program(), EncoderToolName());
    b.add(QLatin1Char(' ') + tool.accessToken, {tool.accessToken});
    b.add(QStringLiteral(" -i ") + Quoted(previewPath), {QStringLiteral("-i"), previewPath});
    b.add(QStringLiteral("   -f  image2  -t  0.0001 -ss  ") + second,
          {QStringLiteral("-f"), QStringLiteral("image2"), QStringLiteral("-t"),
           QStringLiteral("0.0001"), QStringLiteral("-ss"), second});
    b.add(QStringLiteral("   ") + Quoted(output), {output});
    return b.command();
}

}  // namespace vidlark

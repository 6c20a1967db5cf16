#pragma once

#include <QString>

#include "tools/encodertool.h"
#include "tools/toolcommand.h"

namespace vidlark {

// The probe's scratch output in the program's folder; every probe
// overwrites it, and adding files removes it afterwards.
QString ProbeScratchPath(const QString &programDir);

// The file name of the probe's scratch output.
inline QString ProbeScratchName()
{
    return QStringLiteral("inadd.wmv");
}

// The only argument after the token of a tool run that answers many probes:
// the source paths go to its standard input, each ended by a NUL, and each
// report comes back as a probe's report ended by a NUL.
inline QString ProbeSessionMarker()
{
    return QStringLiteral("-probe-session");
}

// A tool run for many probes (see ProbeSessionMarker).
//   dizAredera zlt -probe-session
ToolCommand BuildProbeSessionCommand(const EncoderTool &tool);

// A look at a source whose report tells its duration and picture size, in
// the form of a test conversion of a thousandth of a second. The encoder
// tool knows it by this whole shape (no conversion of the program has so
// few options). The source path is made absolute.
//   dizAredera zlt -y -i "/src/clip.flv" -t 0.001  "/prog/inadd.wmv"
ToolCommand BuildProbeCommand(const EncoderTool &tool, const QString &sourceFile);

// One frame at `seconds` of `previewPath`, written as a bitmap named after
// the source and the second into `snapshotDir` (which ends with '/').
//   dizAredera zlt -i "/v/clip.flv"   -f  image2  -t  0.0001 -ss  42   "/out/clip.flv-42.bmp"
ToolCommand BuildSnapshotCommand(const EncoderTool &tool, const QString &previewPath,
                                 const QString &snapshotDir, int seconds);

// Output path of a snapshot: snapshotDir + source file name + "-" + seconds + ".bmp".
QString SnapshotPath(const QString &previewPath, const QString &snapshotDir, int seconds);

}  // namespace vidlark

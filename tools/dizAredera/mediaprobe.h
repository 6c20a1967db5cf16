#pragma once

#include <QString>
#include <optional>

#include "outputformat.h"
#include "probereport.h"

namespace dizaredera {

// How far a look at a source goes. The facts alone are enough to plan a
// conversion; a probe also decodes the first picture of the video and the
// first moment of the sound, so that a file whose streams this ffmpeg
// cannot decode is refused at once instead of failing its conversion later.
enum class ProbeDepth { Facts, FirstFrames };

struct ProbeResult {
    std::optional<MediaFacts> facts;       // set when the source could be read
    std::optional<SourceProblem> problem;  // set when it could not
};

// Opens `path` with FFmpeg's libraries inside this process (no ffprobe
// start per file); they come with the probe library beside the tool, loaded
// on the first call. FFmpeg's own log stays silent: its messages may quote
// the source's texts, which must never reach the tool's report. A read that
// waits (a stalled mount) gives up once `stopRequested` says so.
ProbeResult ProbeMedia(const QString &path, ProbeDepth depth, bool (*stopRequested)() = nullptr);

// The output format for a final output name (and the command's -f, if
// any): the usual extensions are answered without FFmpeg's libraries, any
// other name by them through the probe library.
OutputFormat OutputFormatForFileName(const QString &fileName, const QString &muxer = QString());

// The file name of the probe library in the tool's folder.
QString MediaProbeLibraryName();

}  // namespace dizaredera

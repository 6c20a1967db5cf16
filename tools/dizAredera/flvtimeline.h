#pragma once

#include <QString>
#include <optional>

namespace dizaredera {

// What the tags of a Flash video file tell about its time line, read from a
// few tags at its start and at its end, without decoding anything. The
// header's duration (onMetaData) is only what the muxer wrote: metadata
// injectors, recorders and other muxers get it wrong, the tags' own
// timestamps are what a player plays.
struct FlvTimeline {
    // From the first audio or video tag to the end of the last frame
    // (the last timestamp of each stream plus its last frame's step).
    std::optional<double> playingSeconds;
    std::optional<double> headerSeconds;  // onMetaData's "duration", if any
    // The last tag ends exactly where the file does: the file was not cut
    // off in the middle of a tag (a download or a recording that stopped).
    bool complete = false;
};

// The time line of the file at `path`, or nothing when it is not a Flash
// video file or holds no complete audio or video tag.
std::optional<FlvTimeline> ReadFlvTimeline(const QString &path);

// How many seconds a source plays from its own time line, for a conversion
// to be judged by: the playing length of a complete file; for a file cut
// off mid-tag the length it was meant to have, when its header promised
// more than it holds.
std::optional<double> IntendedSeconds(const FlvTimeline &timeline);

// The time of the last picture key frame of the Flash video at `path` that
// lies at or before `seconds` (both counted from the file's first tag, as
// ffmpeg counts -ss), read from the tags' headers alone. Nothing when the
// file is no Flash video or holds no key frame up to there.
std::optional<double> FlvKeyFrameAtOrBefore(const QString &path, double seconds);

}  // namespace dizaredera

#pragma once

#include <QString>
#include <optional>

namespace dizaredera {

// The time of the last picture key frame of the Flash video at `path` that
// lies at or before `seconds` (both counted from the file's first tag, as
// ffmpeg counts -ss), read from the tags' headers alone. Nothing when the
// file is no Flash video or holds no key frame up to there.
std::optional<double> FlvKeyFrameAtOrBefore(const QString &path, double seconds);

}  // namespace dizaredera

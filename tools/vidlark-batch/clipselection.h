#pragma once

#include <QString>
#include <optional>

#include "record/startrecord.h"

// Puts the batch's start and length into a probed file's record, as the
// Trim dialog would for that file. A length that runs past the file's end
// is cut at the end, so one --length can serve files of any length and the
// percentages stay true. `sourceSeconds` is the file's real length, when
// the probe told it to the hundredth: the record's Duration keeps whole
// seconds, and a start or an end inside the last second is judged by it.
// Returns why the file cannot be converted (its start is not before its
// end), or an empty text.
QString ApplyClipSelection(vidlark::TStartRecord &record, std::optional<int> startSeconds,
                           std::optional<int> lengthSeconds,
                           std::optional<double> sourceSeconds = std::nullopt);

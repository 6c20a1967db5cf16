#pragma once

#include <QString>
#include <optional>

namespace vidlark {

// Whole seconds of an "hh:mm:ss" text. Characters 1-2, 4-5 and 7-8 are read;
// what stands between and after them is ignored, so "00:01:23.45" is 83.
// An empty text is 0. A text whose fields are not numbers has no value:
// callers must report it instead of treating it as zero.
std::optional<int> TimeTextToSeconds(const QString &text);

// "hh:mm:ss" with two digits per field. Hours past 99 are written in full
// (100:00:00) rather than wrapped, so no duration is ever shown wrongly short.
QString SecondsToTimeText(int seconds);

}  // namespace vidlark

/*
 * Writes a start and a clip length into one record, checking them against the duration stored
 * there and handing back the reason when the start lies too late; with neither given, the record
 * stays untouched.
 */
#include "clipselection.h"

#include <algorithm>

#include "record/timetext.h"

QString ApplyClipSelection(vidlark::TStartRecord &record, std::optional<int> startSeconds,
                           std::optional<int> lengthSeconds)
{
    const int start = startSeconds.value_or(0);
    const std::optional<int> duration = vidlark::TimeTextToSeconds(record.Duration.left(8));
    if (!startSeconds && !lengthSeconds)
        return QString();
    record.StartTime = vidlark::SecondsToTimeText(start);
    if (!duration) {
        // The probe could not tell the length: the encoder stops at the end.
        if (lengthSeconds)
            record.ClipLength = vidlark::SecondsToTimeText(*lengthSeconds);
        return QString();
    }
    if (start >= *duration)
        return QStringLiteral("the start %1 is not before the end of the file (%2)")
            .arg(vidlark::SecondsToTimeText(start), vidlark::SecondsToTimeText(*duration));
    const int left = *duration - start;
    // With a duration of 100, a start of 30 and a length of 90, left is 70 and the clip is cut to
    // 70. Without a length it is 70 as well.
    record.ClipLength = vidlark::SecondsToTimeText(std::min(lengthSeconds.value_or(left), left));
    return QString();
}

#include "clipselection.h"

#include <algorithm>

#include "record/timetext.h"

QString ApplyClipSelection(vidlark::TStartRecord &record, std::optional<int> startSeconds,
                           std::optional<int> lengthSeconds, std::optional<double> sourceSeconds)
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
    // The real end lies up to a second past the whole seconds of Duration.
    const double end = sourceSeconds.value_or(*duration);
    if (start >= end)
        return QStringLiteral("the start %1 is not before the end of the file (%2)")
            .arg(vidlark::SecondsToTimeText(start), vidlark::SecondsToTimeText(*duration));
    const int left = std::max(0, *duration - start);
    record.ClipLength = vidlark::SecondsToTimeText(std::min(lengthSeconds.value_or(left), left));
    // A length that ends before the real end is converted exactly, even
    // where it reaches the whole seconds of Duration.
    record.ExactLength = lengthSeconds && start + *lengthSeconds < end;
    return QString();
}

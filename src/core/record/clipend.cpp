/*
 * Compares a record's whole-second times to tell whether its selection reaches the source's end,
 * and caps the shown progress of such rows.
 */
#include "record/clipend.h"

#include <algorithm>

#include "record/timetext.h"

namespace vidlark {

namespace {

std::optional<int> SecondsOfField(const QString &timeText)
{
    if (timeText.isEmpty())
        return std::nullopt;
    // Eight characters hold "hh:mm:ss"; whatever follows is dropped.
    return TimeTextToSeconds(timeText.left(8));
}

}  // namespace

bool RunsToSourceEnd(const TStartRecord &record)
{
    const std::optional<int> duration = SecondsOfField(record.Duration);
    const std::optional<int> start = SecondsOfField(record.StartTime);
    const std::optional<int> length = SecondsOfField(record.ClipLength);
    if (record.ExactLength || !duration || !start || !length || *duration <= 0)
        return false;
    // Start 10 plus length 50 reaches a duration of 60; length 49 does not.
    return *start + *length >= *duration;
}

int ShownProgressSeconds(const TStartRecord &record, int seconds)
{
    if (!RunsToSourceEnd(record))
        return seconds;
    return std::min(seconds, SecondsOfField(record.ClipLength).value_or(seconds));
}

}  // namespace vidlark

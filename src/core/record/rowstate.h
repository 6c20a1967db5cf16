#pragma once

#include <QString>

namespace vidlark {

// Where a row of the list stands. The Status column shows a text derived
// from it; decisions are made on the state, never on the text.
enum class RowState {
    Ready,       // waiting for a run
    Converting,  // its encoder runs; `percent` is how far it has come
    Done,        // converted
    Failed,      // the run could not convert it
    Stopped,     // the user's Stop cut its conversion short: it waits again
};

struct RowStatus {
    RowState state = RowState::Ready;
    int percent = 0;  // while converting; may pass 100 for a clip longer than its record says

    bool operator==(const RowStatus &other) const
    {
        return state == other.state && (state != RowState::Converting || percent == other.percent);
    }
    bool operator!=(const RowStatus &other) const { return !(*this == other); }
};

inline RowStatus Converting(int percent)
{
    return {RowState::Converting, percent};
}

// The Status text of a row: "ready" (also after a Stop: the row simply
// waits again), "57%", "100%", " -  -  -  ".
QString StatusText(const RowStatus &status);

// The state a Status text stands for, as a saved list keeps it: a
// percentage is a conversion that was running; an unknown text is a row
// that waits.
RowStatus RowStatusOfText(const QString &text);

// True when a run still has to convert the row.
inline bool NeedsConverting(const RowStatus &status)
{
    return status.state != RowState::Done;
}

}  // namespace vidlark

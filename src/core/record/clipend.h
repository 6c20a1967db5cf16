#pragma once

#include "record/startrecord.h"

namespace vidlark {

// True when a row's selection reaches the end of its source: its start plus
// its length come to the source's duration or beyond, and its length is not
// ExactLength. The record keeps whole seconds, so such a row must be
// converted to the source's real end; cutting it at its length would lose
// the fraction of a second past the last whole one. False when any of the
// three times is unknown.
bool RunsToSourceEnd(const TStartRecord &record);

// The converted seconds to show for a row. A row that runs to the source's
// end goes on for up to a second past its whole-second length: it shows no
// more than its length, so it never passes 100 %.
int ShownProgressSeconds(const TStartRecord &record, int seconds);

}  // namespace vidlark

#pragma once

#include "legacycommand.h"

namespace dizaredera {

// The three forms of the tool. Each prints its report and returns the exit
// code; a stop signal ends the child, prints an "Error" line and ends the
// tool with that signal instead of returning.
int RunProbe(const LegacyCommand &command);
int RunConversion(const LegacyCommand &command);
int RunSnapshot(const LegacyCommand &command);

// Many probes in one run: source paths on standard input, each ended by a
// NUL; for each the report a probe prints, ended by a NUL. Ends when the
// input does.
int RunProbeSession();

}  // namespace dizaredera

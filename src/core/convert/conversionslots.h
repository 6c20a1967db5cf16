#pragma once

namespace vidlark {

// How many conversions run at once when the user leaves the choice to the
// program ("Auto" in the window, no --jobs in the batch): enough to keep
// every CPU this process may use busy, given how many CPUs one encoder keeps
// busy by itself. Takes the counts as inputs so that the rule can be tested
// for any machine; never less than 1.
int AutoConversionCount(int usableCpus, int cpusPerConversion = 1);

// The CPUs this process may run on (its affinity mask, not the machine's
// total: `taskset` and containers narrow it); at least 1.
int UsableCpuCount();

}  // namespace vidlark

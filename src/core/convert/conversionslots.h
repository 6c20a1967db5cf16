#pragma once

#include <QString>

namespace vidlark {

// How many conversions run at once when the user leaves the choice to the
// program ("Auto" in the window, no --jobs in the batch): enough to keep
// every CPU this process may use busy, given how many CPUs one conversion
// keeps busy by itself. Takes the counts as inputs so that the rule can be
// tested for any machine; never less than 1.
int AutoConversionCount(int usableCpus, double cpusPerConversion = 1.0);

// The CPUs one conversion keeps busy, from its profile's video encoder
// (measured in bench/batchjobs.sh). A light encoder (H.263, MPEG-4 Visual
// and the like, on a phone's picture) is through a file so fast that its
// encoder's start and end, the probe and the hand-over to the next file
// leave its CPU idle a good part of the time: half a CPU, two conversions
// per CPU. An encoder of the H.264 generation and later keeps its CPU
// busy: one per CPU, and more only contend for it; so does "copy", which
// encodes into H.264 whatever picture MP4 cannot hold.
double CpusPerConversion(const QString &videoCodec);

// The CPUs this process may run on (its affinity mask, not the machine's
// total: `taskset` and containers narrow it); at least 1.
int UsableCpuCount();

}  // namespace vidlark

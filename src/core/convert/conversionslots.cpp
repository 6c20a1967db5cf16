#include "convert/conversionslots.h"

#include <sched.h>

#include <algorithm>

namespace vidlark {

int AutoConversionCount(int usableCpus, int cpusPerConversion)
{
    return std::max(1, std::max(1, usableCpus) / std::max(1, cpusPerConversion));
}

int UsableCpuCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}

}  // namespace vidlark

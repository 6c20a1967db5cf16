#include "convert/conversionslots.h"

#include <sched.h>

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace vidlark {

int AutoConversionCount(int usableCpus, double cpusPerConversion)
{
    const double perConversion = cpusPerConversion > 0 ? cpusPerConversion : 1.0;
    return std::max(1, int(std::floor(std::max(1, usableCpus) / perConversion + 1e-9)));
}

double CpusPerConversion(const QString &videoCodec)
{
    // Encoder names as ffmpeg knows them: libx264, h264_vaapi, libx265,
    // hevc_nvenc, libvpx, libvpx-vp9, libaom-av1, libsvtav1...
    static const QStringList kBusyEncoders{
        QStringLiteral("264"), QStringLiteral("265"), QStringLiteral("hevc"), QStringLiteral("vpx"),
        QStringLiteral("vp8"), QStringLiteral("vp9"), QStringLiteral("av1")};
    for (const QString &part : kBusyEncoders) {
        if (videoCodec.contains(part, Qt::CaseInsensitive))
            return 1.0;
    }
    // "copy" copies an H.264 picture, but encodes any other into H.264:
    // counted as the encoder it may turn out to be.
    if (videoCodec.compare(QLatin1String("copy"), Qt::CaseInsensitive) == 0)
        return 1.0;
    return 0.5;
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

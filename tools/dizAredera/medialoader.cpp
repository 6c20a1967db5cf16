#include <QCoreApplication>
#include <QLibrary>

#include "mediaprobe.h"

namespace dizaredera {

namespace {

using ProbeEntry = void (*)(const QString *, int, bool (*)(), ProbeResult *);

ProbeEntry probeEntry()
{
    static const ProbeEntry entry = [] {
        QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/") +
                         MediaProbeLibraryName());
        return reinterpret_cast<ProbeEntry>(library.resolve("DizArederaProbeMedia"));
    }();
    return entry;
}

}  // namespace

QString MediaProbeLibraryName()
{
    return QStringLiteral("libdizaredera_probe.so");
}

ProbeResult ProbeMedia(const QString &path, ProbeDepth depth, bool (*stopRequested)())
{
    const ProbeEntry entry = probeEntry();
    if (!entry)
        return {std::nullopt, SourceProblem::ProbeMissing};
    ProbeResult result;
    entry(&path, static_cast<int>(depth), stopRequested, &result);
    return result;
}

}  // namespace dizaredera

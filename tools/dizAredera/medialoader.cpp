/*
 * Loads the probe library on demand and forwards probes and format guesses to its C entry points.
 * Each entry is looked up at its first use and then kept. When the library or entry is not found,
 * a probe reports ProbeMissing and a format guess returns a default OutputFormat.
 */
#include <QCoreApplication>
#include <QLibrary>

#include "mediaprobe.h"

namespace dizaredera {

namespace {

using ProbeEntry = void (*)(const QString *, int, bool (*)(), ProbeResult *);
using GuessEntry = void (*)(const QString *, const QString *, OutputFormat *);

QFunctionPointer entryOfProbeLibrary(const char *name)
{
    QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/") +
                     MediaProbeLibraryName());
    // resolve() loads the library if needed. Destroying the QLibrary object does not unload it, so
    // the returned pointer stays valid.
    return library.resolve(name);
}

ProbeEntry probeEntry()
{
    // The cast is unchecked: ProbeEntry must match the exported function's signature exactly. A
    // failed lookup is kept too and not retried.
    static const auto entry =
        reinterpret_cast<ProbeEntry>(entryOfProbeLibrary("DizArederaProbeMedia"));
    return entry;
}

GuessEntry guessEntry()
{
    static const auto entry =
        reinterpret_cast<GuessEntry>(entryOfProbeLibrary("DizArederaGuessOutputFormat"));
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

OutputFormat OutputFormatForFileName(const QString &fileName, const QString &muxer)
{
    // Common formats are answered first, without loading FFmpeg's libraries.
    if (const auto common = CommonOutputFormat(fileName, muxer))
        return *common;
    const GuessEntry entry = guessEntry();
    if (!entry)
        return {};
    OutputFormat format;
    entry(&fileName, &muxer, &format);
    return format;
}

}  // namespace dizaredera

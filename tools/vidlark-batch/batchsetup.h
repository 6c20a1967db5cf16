#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "batchoptions.h"
#include "settings/profilefiles.h"
#include "settings/startupvalues.h"

// A batch ready to run: the profile found, the output folder made sure of.
struct BatchSettings {
    vidlark::ProfileChoice profile;  // its text as the profile list writes it
    QString destination;             // an existing folder, absolute, without a trailing '/'
    int jobs = 1;
    std::optional<int> startSeconds;
    std::optional<int> lengthSeconds;
    int volume = 100;
    qint64 maxSizeBytes = 0;  // 0: no size limit
    bool echoEncoderText = false;
    bool skipExisting = false;
    QStringList files;
    vidlark::LostNames namesThatLostBytes;  // files among them refused, never probed
};

struct BatchSetup {
    std::optional<BatchSettings> settings;
    QString error;  // one line naming the option and the value at fault
};

// The profiles a --profile text names: the one whose whole text it is
// (letter case ignored, as the window's profile box finds it); else those
// whose output extension it is ("mp3"); else those whose text begins with
// it ("mp4 - orig"). More than one means the text is ambiguous.
QList<int> ProfilesNamedBy(const QStringList &profiles, const QString &name);

// Finds the profile as the window's profile box does (built-in profiles
// first, then the user's, letter case ignored) and settles the output
// folder: the window's default destination, created as the window creates
// it, or the given folder (relative to `workingDir`), created one level
// deep when it is missing.
BatchSetup ResolveBatchSetup(const BatchOptions &options, const vidlark::StartupValues &values,
                             const QString &workingDir);

// Conversions at a time when --jobs is not given: as many as fill the
// `usableCpus` for the profile's video encoder, within what --jobs takes.
int DefaultBatchJobs(int usableCpus, const QString &videoCodec);

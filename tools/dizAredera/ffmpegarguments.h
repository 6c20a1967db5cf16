#pragma once

#include <QSize>
#include <QStringList>
#include <optional>

#include "encodesettings.h"
#include "legacycommand.h"

namespace dizaredera {

// A path as ffmpeg's file protocol: a name that begins with '-' or looks like
// "http:" or "concat:" still means the file of that name.
QString FileUrl(const QString &path);

// True when the frame of a conversion depends on the source's picture size,
// which the caller then looks up and passes to ConversionArguments.
bool NeedsSourcePicture(const EncodeSettings &settings);

// The encoder threads for a frame (pads included): one for a small frame,
// the asked-for count for a large or an unknown one.
int EncoderThreadsFor(int asked, std::optional<QSize> frame);

// The bit-rate ceiling in kbit/s of a constant-quality level: 4000 at
// level 23, doubled for every six levels below it, halved for every six
// above.
int CeilingKbpsFor(int constantQuality);

struct ArgumentsResult {
    QStringList arguments;
    QString error;  // set when no argument list could be made
};

// ffmpeg's argument list for a conversion. ffmpeg reports machine-readable
// progress on its standard output and only errors on its standard error.
// Cropping cuts the source first, then the picture is scaled to -s and the
// pads put around it; -vol percent becomes a volume factor.
ArgumentsResult ConversionArguments(const LegacyCommand &command, const EncodeSettings &settings,
                                    std::optional<QSize> sourcePicture = std::nullopt);

// ffmpeg's argument list for one still picture at -ss, replacing the file,
// with the settings' video encoder when one is given.
QStringList SnapshotArguments(const LegacyCommand &command, const EncodeSettings &settings);

}  // namespace dizaredera

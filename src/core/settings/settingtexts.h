#pragma once

#include <QString>

#include "record/startrecord.h"

namespace vidlark {

// The texts of the advanced settings' eight boxes, named after the record
// fields they go into.
struct SettingTexts {
    QString VideoSize;     // VresolutionCombox
    QString FrameRate;     // VframeRateCombox
    QString VideoCodec;    // VencoderCombox
    QString VideoBitRate;  // VBitRateCombox
    QString AudioCodec;    // AencoderCombox
    QString Channels;      // AChannelCombox
    QString SampleRate;    // AsampleRateCombox
    QString AudioBitRate;  // ABitRateCombox
};

// Writes the settings dialog's choice into one row's record: the profile,
// and when its extension differs from the row's, a new output path in
// `destinationFolder` (the destination box's text) made unique against the
// files there; then the eight texts. True when the output path changed, so
// that the caller shows the new name in the row's Destination column.
bool ApplySettingsToRecord(TStartRecord &record, const QString &profileText,
                           const SettingTexts &texts, const QString &destinationFolder);

}  // namespace vidlark

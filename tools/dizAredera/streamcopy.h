#pragma once

#include <optional>

#include "encodesettings.h"
#include "outputformat.h"
#include "probereport.h"

namespace dizaredera {

// True when `settings` asks for a stream to be copied ("copy" as its codec),
// which is settled by SettleCopiedStreams from the source's facts.
bool AsksForCopiedStreams(const EncodeSettings &settings);

// Settles the "copy" codecs of `settings` for the source: a stream is kept
// packet for packet when the output's muxer holds its codec as it is (H.264
// picture, AAC or MP3 sound in MP4) and nothing asks to change it (a crop,
// pads, another size or frame rate or aspect for the picture; a volume
// other than 100 % for the sound). Any other stream is encoded with the
// encoder of `format` (the one the output's name calls for: H.264 and AAC
// for MP4), as a profile naming that encoder would. Unknown facts copy
// nothing.
EncodeSettings SettleCopiedStreams(EncodeSettings settings, const std::optional<MediaFacts> &source,
                                   const OutputFormat &format);

// True for a file name of sound alone (*.mp3, *.m4a, ...): its output
// never holds a picture, even when the muxer could take one.
bool IsSoundOnlyFileName(const QString &fileName);

}  // namespace dizaredera

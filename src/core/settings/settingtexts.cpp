/*
 * Copies a chosen profile and its eight setting texts into a record, composing a new destination
 * only when the extension changes.
 */
#include "settings/settingtexts.h"

#include "record/rowpaths.h"

namespace vidlark {

bool ApplySettingsToRecord(TStartRecord &record, const QString &profileText,
                           const SettingTexts &texts, const QString &destinationFolder) {
    record.ProfileName = profileText;
    const FixedText<20> ext = ExtFromProfileName(profileText);
    // Compared before OutputExt is overwritten. With the same extension the row keeps its
    // DestinationFile, even if `destinationFolder` names another folder.
    const bool newExtension = ext != record.OutputExt;
    if (newExtension) {
        record.OutputExt = ext;
        record.DestinationFile =
            ComposeDestination(FileNameOf(record.SourceFile), ext, destinationFolder);
    }
    record.VideoSize = texts.VideoSize;
    record.VideoCodec = texts.VideoCodec;
    record.FrameRate = texts.FrameRate;
    record.VideoBitRate = texts.VideoBitRate;
    record.AudioCodec = texts.AudioCodec;
    record.Channels = texts.Channels;
    record.SampleRate = texts.SampleRate;
    record.AudioBitRate = texts.AudioBitRate;
    return newExtension;
}

}  // namespace vidlark

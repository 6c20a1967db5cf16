/*
 * Decides whether a stream marked "copy" can go into the output untouched or has to be encoded
 * after all. Picture and sound are settled independently: each is checked against the codecs its
 * muxer takes and against the changes asked of it, and falls back to the format's encoder when
 * either check fails. A stream that names any other codec passes through as it came.
 */
#include "streamcopy.h"

#include <QFileInfo>
#include <QSet>

namespace dizaredera {

namespace {

const QString kCopy = QStringLiteral("copy");

struct HeldCodecs {
    QSet<QString> video;
    QSet<QString> audio;
};

// The codecs each muxer stores unchanged (FFmpeg's names), as players of
// that format play them.
HeldCodecs heldCodecsOf(const QString &muxer)
{
    if (muxer == QLatin1String("mp4") || muxer == QLatin1String("mov"))
        return {{QStringLiteral("h264")}, {QStringLiteral("aac"), QStringLiteral("mp3")}};
    if (muxer == QLatin1String("ipod"))
        return {{QStringLiteral("h264")}, {QStringLiteral("aac")}};
    // Any other muxer holds nothing, so "copy" aimed at it always becomes encoding.
    return {};
}

bool pictureChanges(const EncodeSettings &settings, const std::optional<QSize> &sourcePicture)
{
    if (!settings.crop.isNull() || !settings.pad.isNull() || !settings.frameRate.isEmpty() ||
        !settings.aspect.isEmpty())
        return true;
    // With the source's size unknown, any size asked for counts as a change.
    return settings.size && settings.size != sourcePicture;
}

}  // namespace

bool AsksForCopiedStreams(const EncodeSettings &settings)
{
    return settings.videoCodec == kCopy || settings.audioCodec == kCopy;
}

EncodeSettings SettleCopiedStreams(EncodeSettings settings, const std::optional<MediaFacts> &source,
                                   const OutputFormat &format)
{
    // The lookup goes by muxer name, so the format must be resolved before this call.
    const HeldCodecs held = heldCodecsOf(settings.format);
    if (settings.videoCodec == kCopy) {
        const bool keep = source && held.video.contains(source->videoCodec) &&
                          !pictureChanges(settings, source->picture);
        if (!keep)
            settings.videoCodec = format.videoEncoder;
    }
    if (settings.audioCodec == kCopy) {
        const bool keep =
            source && held.audio.contains(source->audioCodec) && settings.volumePercent == 100;
        if (!keep)
            settings.audioCodec = format.audioEncoder;
    }
    return settings;
}

bool IsSoundOnlyFileName(const QString &fileName)
{
    static const QSet<QString> soundOnly = {
        QStringLiteral("mp3"),  QStringLiteral("m4a"), QStringLiteral("aac"), QStringLiteral("wav"),
        QStringLiteral("flac"), QStringLiteral("oga"), QStringLiteral("opus")};
    // Only the last extension counts, in any case: "talk.v2.MP3" gives "mp3" and matches.
    return soundOnly.contains(QFileInfo(fileName).suffix().toLower());
}

}  // namespace dizaredera

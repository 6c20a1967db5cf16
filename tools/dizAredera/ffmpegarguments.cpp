#include "ffmpegarguments.h"

#include <cmath>

#include "h263frame.h"

namespace dizaredera {

namespace {

QString secondsText(double seconds) {
    return QString::number(seconds, 'f', 3);
}

QStringList quietStart() {
    return {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
            QStringLiteral("error")};
}

QString videoFilterChain(const EncodeSettings &settings, const Margins &pads) {
    QStringList filters;
    // The rate is set by a filter, which ends the last picture where the
    // source's last frame ends; ffmpeg's own rate change (-r alone) repeats
    // it for as many frames as the frames before it took, past the end.
    if (!settings.frameRate.isEmpty())
        filters << QStringLiteral("fps=") + settings.frameRate;
    const Margins &crop = settings.crop;
    if (!crop.isNull()) {
        filters << QStringLiteral("crop=w=iw-%1:h=ih-%2:x=%3:y=%4")
                       .arg(crop.left + crop.right)
                       .arg(crop.top + crop.bottom)
                       .arg(crop.left)
                       .arg(crop.top);
    }
    if (settings.size) {
        // Square pixels: the frame shows exactly the picture it was given,
        // stretched if the size says so, as the old -s did.
        filters << QStringLiteral("scale=w=%1:h=%2")
                       .arg(settings.size->width())
                       .arg(settings.size->height())
                << QStringLiteral("setsar=1");
    }
    if (!pads.isNull()) {
        filters << QStringLiteral("pad=w=iw+%1:h=ih+%2:x=%3:y=%4:color=black")
                       .arg(pads.left + pads.right)
                       .arg(pads.top + pads.bottom)
                       .arg(pads.left)
                       .arg(pads.top);
    }
    // 4:2:0 H.264 halves both chroma planes, so a source with an odd side
    // would make the encoder refuse the whole file; a side of one pixel
    // becomes two rather than none.
    if (settings.videoCodec == QLatin1String("libx264"))
        filters << QStringLiteral("scale=w=max(2\\,trunc(iw/2)*2):h=max(2\\,trunc(ih/2)*2)");
    return filters.join(QLatin1Char(','));
}

// H.264 as every phone and browser plays it: 4:2:0 chroma, Main profile.
QStringList videoCodecOptions(const QString &videoCodec) {
    if (videoCodec != QLatin1String("libx264"))
        return {};
    return {QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-profile:v"),
            QStringLiteral("main")};
}

const QString kCopy = QStringLiteral("copy");

// The picture's encoder and its rate: a constant quality holds the bit rate
// under a ceiling (-b when given, else one that follows the level: about
// twice as many bits for every six levels better), so a noisy source cannot
// grow without bound.
QStringList pictureEncoding(const EncodeSettings &settings)
{
    QStringList args;
    if (!settings.videoCodec.isEmpty())
        args << QStringLiteral("-c:v") << settings.videoCodec
             << videoCodecOptions(settings.videoCodec);
    if (settings.constantQuality) {
        const QString ceiling =
            settings.videoBitRate.isEmpty()
                ? QString::number(CeilingKbpsFor(*settings.constantQuality)) + QLatin1Char('k')
                : settings.videoBitRate;
        args << QStringLiteral("-crf") << QString::number(*settings.constantQuality)
             << QStringLiteral("-maxrate") << ceiling << QStringLiteral("-bufsize") << ceiling;
    } else if (!settings.videoBitRate.isEmpty()) {
        args << QStringLiteral("-b:v") << settings.videoBitRate;
    } else if (settings.quality) {
        args << QStringLiteral("-q:v") << QString::number(*settings.quality);
    }
    if (!settings.frameRate.isEmpty())
        args << QStringLiteral("-r") << settings.frameRate;
    return args;
}

// MP4 and 3GP players (phones above all) start before the whole file is
// there only when the index (moov) comes before the media data. A named
// muxer decides (a temporary output has no media extension); otherwise the
// file name does.
QStringList containerOptions(const EncodeSettings &settings) {
    // The muxer is always named by now: the tool takes it from the output's
    // lower-cased extension when the command line does not give one.
    static const QStringList indexFirstMuxers = {QStringLiteral("mp4"), QStringLiteral("mov"),
                                                 QStringLiteral("ipod"), QStringLiteral("3gp"),
                                                 QStringLiteral("3g2")};
    if (!indexFirstMuxers.contains(settings.format))
        return {};
    return {QStringLiteral("-movflags"), QStringLiteral("+faststart")};
}

// The picture the encoder gets before padding, when it can be known.
std::optional<QSize> pictureSize(const EncodeSettings &settings, std::optional<QSize> source) {
    if (settings.size)
        return settings.size;
    if (!source)
        return std::nullopt;
    const QSize cropped(source->width() - settings.crop.left - settings.crop.right,
                        source->height() - settings.crop.top - settings.crop.bottom);
    if (cropped.width() <= 0 || cropped.height() <= 0)
        return std::nullopt;
    return cropped;
}

}  // namespace

int CeilingKbpsFor(int constantQuality)
{
    constexpr double kCeilingAtLevel23 = 4000;
    return int(std::lround(kCeilingAtLevel23 * std::pow(2.0, (23 - constantQuality) / 6.0)));
}

QString FileUrl(const QString &path) {
    return QStringLiteral("file:") + path;
}

bool NeedsSourcePicture(const EncodeSettings &settings) {
    return !settings.size && (settings.videoCodec == QLatin1String("h263") || settings.threads > 1);
}

int EncoderThreadsFor(int asked, std::optional<QSize> frame) {
    // Below this many pixels a frame is encoded faster (wall and CPU) by one
    // thread than by several: splitting it costs more than it brings.
    constexpr int kLargestSmallFrame = 352 * 288;
    if (frame && frame->width() * frame->height() <= kLargestSmallFrame)
        return 1;
    return asked;
}

ArgumentsResult ConversionArguments(const LegacyCommand &command, const EncodeSettings &settings,
                                    std::optional<QSize> sourcePicture)
{
    Margins pads = settings.pad;
    if (settings.videoCodec == QLatin1String("h263")) {
        if (const auto picture = pictureSize(settings, sourcePicture)) {
            const auto legalPads = PadsForH263Frame(*picture, pads);
            if (!legalPads)
                return {{}, QStringLiteral("Unsupported picture size for the h263 codec")};
            pads = *legalPads;
        }
    }

    QStringList args = quietStart();
    args << QStringLiteral("-nostats") << QStringLiteral("-progress") << QStringLiteral("pipe:1")
         << QStringLiteral("-stats_period") << QStringLiteral("0.25");
    args << (command.overwrite ? QStringLiteral("-y") : QStringLiteral("-n"));
    // Seeking on the input decodes from the key frame before the start and
    // drops what lies before it: exact and still fast.
    if (settings.start > 0 && settings.startsAtKeyFrame) {
        // Copied packets are kept from where the seek lands, and for H.264
        // with B-frames ffmpeg seeks 3/23 s before the start: the seek is
        // asked for that much later and the time line moved back by as
        // much, so the output begins with the key frame at zero.
        const QString margin = QStringLiteral("0.131");
        args << QStringLiteral("-ss") << secondsText(settings.start + margin.toDouble())
             << QStringLiteral("-itsoffset") << margin;
    } else if (settings.start > 0) {
        args << QStringLiteral("-ss") << secondsText(settings.start);
    }
    args << QStringLiteral("-i") << FileUrl(command.input);
    if (settings.length)
        args << QStringLiteral("-t") << secondsText(*settings.length);

    const bool copiedPicture = settings.videoCodec == kCopy;
    const bool encodedPicture = !settings.withoutPicture && !copiedPicture;
    if (settings.withoutPicture)
        args << QStringLiteral("-vn");
    else if (copiedPicture)
        args << QStringLiteral("-c:v") << kCopy;
    else
        args << pictureEncoding(settings);

    if (settings.audioCodec == kCopy) {
        args << QStringLiteral("-c:a") << kCopy;
    } else {
        if (!settings.audioCodec.isEmpty())
            args << QStringLiteral("-c:a") << settings.audioCodec;
        if (!settings.audioBitRate.isEmpty())
            args << QStringLiteral("-b:a") << settings.audioBitRate;
        if (settings.sampleRate > 0)
            args << QStringLiteral("-ar") << QString::number(settings.sampleRate);
        if (settings.channels > 0)
            args << QStringLiteral("-ac") << QString::number(settings.channels);
    }
    if (command.has(QStringLiteral("-threads")) &&
        !command.value(QStringLiteral("-threads")).isEmpty()) {
        std::optional<QSize> frame = pictureSize(settings, sourcePicture);
        if (frame)
            *frame += QSize(pads.left + pads.right, pads.top + pads.bottom);
        args << QStringLiteral("-threads")
             << QString::number(EncoderThreadsFor(settings.threads, frame));
    }

    const QString videoFilters = encodedPicture ? videoFilterChain(settings, pads) : QString();
    if (!videoFilters.isEmpty())
        args << QStringLiteral("-filter:v") << videoFilters;
    if (settings.volumePercent != 100 && settings.audioCodec != kCopy) {
        args << QStringLiteral("-filter:a")
             << QStringLiteral("volume=%1")
                    .arg(QString::number(settings.volumePercent / 100.0, 'g', 6));
    }
    if (!settings.aspect.isEmpty() && encodedPicture)
        args << QStringLiteral("-aspect") << settings.aspect;
    if (!settings.format.isEmpty())
        args << QStringLiteral("-f") << settings.format;
    args << containerOptions(settings) << FileUrl(command.output);
    return {args, QString()};
}

QStringList SnapshotArguments(const LegacyCommand &command, const EncodeSettings &settings) {
    QStringList args = quietStart();
    args << QStringLiteral("-y");
    if (settings.start > 0)
        args << QStringLiteral("-ss") << secondsText(settings.start);
    // One picture, written to exactly the given name (no %d pattern).
    args << QStringLiteral("-i") << FileUrl(command.input) << QStringLiteral("-map")
         << QStringLiteral("0:v:0") << QStringLiteral("-frames:v") << QStringLiteral("1")
         << QStringLiteral("-update") << QStringLiteral("1");
    if (!settings.videoCodec.isEmpty())
        args << QStringLiteral("-c:v") << settings.videoCodec;
    args << QStringLiteral("-f") << QStringLiteral("image2") << FileUrl(command.output);
    return args;
}

}  // namespace dizaredera

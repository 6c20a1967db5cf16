#include "flvtimeline.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>

namespace dizaredera {

namespace {

constexpr int kTagHeader = 11;
constexpr int kTagTrailer = 4;  // PreviousTagSize after each tag
constexpr int kAudioTag = 8;
constexpr int kVideoTag = 9;
constexpr int kScriptTag = 18;
// Tags looked at from each end: enough for two timestamps of each stream
// even where one stream sends many small tags between the other's.
constexpr int kTagsFromEachEnd = 64;
// Where the file was cut off mid-tag, the last whole tag is searched for
// this far before its end: more than the largest picture of a usual clip.
constexpr qint64 kCutSearchBytes = 8 * 1024 * 1024;
// A step between two frames of one stream longer than this is a gap in the
// recording, not a frame's length.
constexpr qint64 kLongestFrameMs = 1000;

struct Tag {
    int type = 0;
    qint64 dataSize = 0;
    qint64 timestampMs = 0;  // when it is decoded
    qint64 shownMs = 0;      // when its frame is shown (H.264 reorders)
    bool frame = false;      // holds audio or a picture, not codec set-up
    bool keyFrame = false;   // a picture that decodes on its own
};

// The codec bytes at the start of a tag's data tell a frame from the codec
// set-up tags that AAC, H.264 and HEVC add, and give H.264's and HEVC's
// composition offset.
void readCodecBytes(Tag *tag, const uchar *data, qint64 available)
{
    constexpr int kAac = 10;
    constexpr int kAvc = 7;
    constexpr int kHevc = 12;
    constexpr int kFrameNalus = 1;
    tag->shownMs = tag->timestampMs;
    if (tag->type == kScriptTag || tag->dataSize == 0 || available < 1)
        return;
    if (tag->type == kAudioTag) {
        tag->frame = (data[0] >> 4) != kAac || (available >= 2 && data[1] != 0);
        return;
    }
    constexpr int kKeyFrame = 1;
    const int codec = data[0] & 0x0f;
    const bool key = (data[0] >> 4) == kKeyFrame;
    if (codec != kAvc && codec != kHevc) {
        tag->frame = true;
        tag->keyFrame = key;
        return;
    }
    if (available < 5 || data[1] != kFrameNalus)
        return;
    tag->frame = true;
    tag->keyFrame = key;
    qint32 offset = qint32(data[2]) << 16 | qint32(data[3]) << 8 | data[4];
    if (offset & 0x800000)
        offset -= 0x1000000;
    tag->shownMs = tag->timestampMs + offset;
}

// The tag whose 11 header bytes are at `header`, when they make one.
std::optional<Tag> tagOf(const uchar *header)
{
    Tag tag;
    tag.type = header[0] & 0x1f;
    tag.dataSize = qint64(header[1]) << 16 | qint64(header[2]) << 8 | header[3];
    // The fourth timestamp byte holds its upper 8 bits.
    tag.timestampMs =
        qint64(header[7]) << 24 | qint64(header[4]) << 16 | qint64(header[5]) << 8 | header[6];
    const bool streamIdZero = header[8] == 0 && header[9] == 0 && header[10] == 0;
    if (!streamIdZero || (tag.type != kAudioTag && tag.type != kVideoTag && tag.type != kScriptTag))
        return std::nullopt;
    return tag;
}

std::optional<Tag> tagAt(QFile &file, qint64 at)
{
    constexpr int kCodecBytes = 5;
    std::array<uchar, kTagHeader + kCodecBytes> bytes{};
    if (!file.seek(at))
        return std::nullopt;
    const qint64 got = file.read(reinterpret_cast<char *>(bytes.data()), qint64(bytes.size()));
    if (got < kTagHeader)
        return std::nullopt;
    std::optional<Tag> tag = tagOf(bytes.data());
    if (tag)
        readCodecBytes(&*tag, bytes.data() + kTagHeader, std::min(got - kTagHeader, tag->dataSize));
    return tag;
}

std::optional<quint32> be32At(QFile &file, qint64 at)
{
    uchar bytes[4];
    if (at < 0 || !file.seek(at) || file.read(reinterpret_cast<char *>(bytes), 4) != 4)
        return std::nullopt;
    return qFromBigEndian<quint32>(bytes);
}

// The start of the whole tag that ends (with its PreviousTagSize) at
// `end`, when one does.
std::optional<qint64> tagEndingAt(QFile &file, qint64 end, qint64 firstTag)
{
    const auto previousSize = be32At(file, end - kTagTrailer);
    if (!previousSize || *previousSize < kTagHeader)
        return std::nullopt;
    const qint64 start = end - kTagTrailer - *previousSize;
    if (start < firstTag)
        return std::nullopt;
    const auto tag = tagAt(file, start);
    if (!tag || tag->dataSize + kTagHeader != *previousSize)
        return std::nullopt;
    return start;
}

// The start of the whole tag that ends (with its PreviousTagSize) at
// `end` of `bytes`, read from `bytes` alone.
std::optional<qint64> tagEndingIn(const QByteArray &bytes, qint64 end)
{
    if (end < kTagTrailer)
        return std::nullopt;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const quint32 previousSize = qFromBigEndian<quint32>(data + end - kTagTrailer);
    if (previousSize < kTagHeader || previousSize > end - kTagTrailer)
        return std::nullopt;
    const qint64 start = end - kTagTrailer - previousSize;
    const auto tag = tagOf(data + start);
    if (!tag || tag->dataSize + kTagHeader != previousSize)
        return std::nullopt;
    return start;
}

// The end of the last whole tag of a file cut off mid-tag: the last place
// before the end at which a whole tag ends right after another whole tag
// (or after the file's header): two agreeing tags do not come about by
// chance in media data.
std::optional<qint64> lastWholeTagEnd(QFile &file, qint64 size, qint64 firstTag)
{
    const qint64 from = std::max(firstTag, size - kCutSearchBytes);
    if (!file.seek(from))
        return std::nullopt;
    const QByteArray window = file.read(size - from);
    for (qint64 end = window.size(); end > 0; --end) {
        const auto start = tagEndingIn(window, end);
        if (!start)
            continue;
        if ((from + *start == firstTag) || tagEndingIn(window, *start))
            return from + end;
    }
    return std::nullopt;
}

// onMetaData's duration: the number that follows its "duration" key.
std::optional<double> headerDuration(QFile &file, qint64 at, const Tag &tag)
{
    constexpr qint64 kLargestHeader = 64 * 1024;
    file.seek(at + kTagHeader);
    const QByteArray data = file.read(std::min(tag.dataSize, kLargestHeader));
    static const QByteArray key(
        "\x00\x08"
        "duration\x00",
        11);
    const qsizetype found = data.indexOf(key);
    if (found < 0 || found + key.size() + 8 > data.size())
        return std::nullopt;
    const quint64 bits = qFromBigEndian<quint64>(data.constData() + found + key.size());
    double seconds = 0;
    std::memcpy(&seconds, &bits, sizeof seconds);
    if (!(seconds >= 0 && seconds < 1e9))
        return std::nullopt;
    return seconds;
}

// The end of one stream, from its last frames: the latest time one of
// them is shown plus the step between the last two.
struct StreamEnd {
    std::optional<qint64> latestShownMs;
    std::optional<qint64> lastMs;
    std::optional<qint64> beforeMs;
    int frames = 0;
    void take(const Tag &tag)
    {
        ++frames;
        latestShownMs = std::max(latestShownMs.value_or(tag.shownMs), tag.shownMs);
        if (!lastMs)
            lastMs = tag.timestampMs;
        else if (!beforeMs && tag.timestampMs < *lastMs)
            beforeMs = tag.timestampMs;
    }
    // Enough frames seen to know the step and the latest of reordered
    // pictures.
    bool known() const { return beforeMs && frames >= 8; }
    std::optional<qint64> endMs() const
    {
        if (!latestShownMs)
            return std::nullopt;
        const qint64 step = beforeMs ? *lastMs - *beforeMs : 0;
        return *latestShownMs + (step > 0 && step <= kLongestFrameMs ? step : 0);
    }
};

// Opens `file` and tells where its first tag begins, when it is a Flash
// video.
std::optional<qint64> openFlv(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = file.read(9);
    if (header.size() < 9 || !header.startsWith("FLV"))
        return std::nullopt;
    return qFromBigEndian<quint32>(header.constData() + 5) + kTagTrailer;
}

}  // namespace

std::optional<FlvTimeline> ReadFlvTimeline(const QString &path)
{
    QFile file(path);
    const std::optional<qint64> first = openFlv(file);
    if (!first)
        return std::nullopt;
    const qint64 firstTag = *first;
    const qint64 size = file.size();

    FlvTimeline timeline;
    std::optional<qint64> firstMs;
    qint64 at = firstTag;
    for (int i = 0; i < kTagsFromEachEnd && at + kTagHeader <= size; ++i) {
        const auto tag = tagAt(file, at);
        if (!tag)
            break;
        if (tag->type == kScriptTag && !timeline.headerSeconds)
            timeline.headerSeconds = headerDuration(file, at, *tag);
        else if (tag->frame)
            firstMs = std::min(firstMs.value_or(tag->shownMs), tag->shownMs);
        at += kTagHeader + tag->dataSize + kTagTrailer;
    }

    std::optional<qint64> end;
    if (tagEndingAt(file, size, firstTag)) {
        timeline.complete = true;
        end = size;
    } else {
        end = lastWholeTagEnd(file, size, firstTag);
    }
    StreamEnd audio;
    StreamEnd video;
    for (int i = 0; end && i < kTagsFromEachEnd; ++i) {
        const auto start = tagEndingAt(file, *end, firstTag);
        if (!start)
            break;
        const Tag tag = *tagAt(file, *start);
        if (tag.frame)
            (tag.type == kAudioTag ? audio : video).take(tag);
        if (audio.known() && video.known())
            break;
        end = *start;
    }
    const std::optional<qint64> lastMs = std::max(audio.endMs(), video.endMs());
    if (!firstMs || !lastMs)
        return std::nullopt;
    timeline.playingSeconds = std::max<qint64>(0, *lastMs - *firstMs) / 1000.0;
    return timeline;
}

std::optional<double> IntendedSeconds(const FlvTimeline &timeline)
{
    if (timeline.complete || !timeline.headerSeconds)
        return timeline.playingSeconds;
    return std::max(*timeline.headerSeconds, timeline.playingSeconds.value_or(0));
}

std::optional<double> FlvKeyFrameAtOrBefore(const QString &path, double seconds)
{
    QFile file(path);
    const std::optional<qint64> first = openFlv(file);
    if (!first)
        return std::nullopt;
    const qint64 targetMs = qRound64(seconds * 1000);
    std::optional<qint64> firstMs;
    std::optional<qint64> keyMs;
    // Every tag up to the start is looked at: its header and the codec
    // bytes only, never its media data.
    qint64 at = *first;
    while (const std::optional<Tag> tag = tagAt(file, at)) {
        at += kTagHeader + tag->dataSize + kTagTrailer;
        if (tag->type == kScriptTag || tag->dataSize == 0)
            continue;
        if (!firstMs)
            firstMs = tag->timestampMs;
        if (tag->timestampMs - *firstMs > targetMs)
            break;
        if (tag->type == kVideoTag && tag->keyFrame)
            keyMs = tag->timestampMs - *firstMs;
    }
    if (!keyMs)
        return std::nullopt;
    return *keyMs / 1000.0;
}

}  // namespace dizaredera

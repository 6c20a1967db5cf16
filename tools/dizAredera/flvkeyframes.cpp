/*
 * Walks a Flash video's tags from the front, hopping from header to header, and remembers the
 * latest key frame until a tag lies past the wanted time. Times are kept in whole milliseconds
 * relative to the first non-empty audio or video tag.
 */
#include "flvkeyframes.h"

#include <QFile>
#include <QtEndian>
#include <array>

namespace dizaredera {

std::optional<double> FlvKeyFrameAtOrBefore(const QString &path, double seconds)
{
    constexpr int kTagHeader = 11;
    constexpr int kTagTrailer = 4;
    constexpr int kAudioTag = 8;
    constexpr int kVideoTag = 9;
    constexpr int kKeyFrame = 1;
    constexpr int kAvc = 7;
    constexpr int kAvcFrame = 1;  // not the codec set-up of H.264
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = file.read(9);
    if (header.size() < 9 || !header.startsWith("FLV"))
        return std::nullopt;
    // Bytes 5 to 8 hold the header's length; a length of 9 puts the first tag at 13.
    qint64 at = qFromBigEndian<quint32>(header.constData() + 5) + kTagTrailer;
    const qint64 targetMs = qRound64(seconds * 1000);
    std::optional<qint64> firstMs;
    std::optional<qint64> keyMs;
    std::array<uchar, kTagHeader + 2> bytes{};
    while (file.seek(at) &&
           file.read(reinterpret_cast<char *>(bytes.data()), qint64(bytes.size())) ==
               qint64(bytes.size())) {
        const int type = bytes[0] & 0x1f;
        const qint64 dataSize = qint64(bytes[1]) << 16 | qint64(bytes[2]) << 8 | bytes[3];
        // The fourth timestamp byte is the highest one, not the lowest.
        const qint64 timestampMs =
            qint64(bytes[7]) << 24 | qint64(bytes[4]) << 16 | qint64(bytes[5]) << 8 | bytes[6];
        if ((type == kAudioTag || type == kVideoTag) && dataSize > 0) {
            if (!firstMs)
                firstMs = timestampMs;
            // A tag exactly at the target still counts. Stopping here relies on timestamps that do
            // not fall back later.
            if (timestampMs - *firstMs > targetMs)
                break;
            const uchar flags = bytes[kTagHeader];
            // For H.264, bytes 0x17 0x01 mark a key frame, while 0x17 0x00 is set-up and is passed
            // over.
            const bool key = type == kVideoTag && (flags >> 4) == kKeyFrame &&
                             ((flags & 0x0f) != kAvc || bytes[kTagHeader + 1] == kAvcFrame);
            if (key)
                keyMs = timestampMs - *firstMs;
        }
        // A tag with 100 data bytes moves the position by 115.
        at += kTagHeader + dataSize + kTagTrailer;
    }
    if (!keyMs)
        return std::nullopt;
    return *keyMs / 1000.0;
}

}  // namespace dizaredera

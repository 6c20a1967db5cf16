#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace testsupport {

// A Flash video file as its tags: enough to rewrite what other muxers,
// recorders and metadata injectors get wrong in files that users have,
// starting from a clip that ffmpeg made. Nothing is decoded or encoded.
struct FlvTag {
    int type = 0;  // 8 audio, 9 video, 18 script data (onMetaData)
    qint64 timestampMs = 0;
    QByteArray data;
};

struct FlvFile {
    QByteArray header;  // the 9-byte file header
    QList<FlvTag> tags;

    // Moves every audio and video tag by `ms` (a recording whose clock
    // starts late).
    void shiftClock(qint64 ms);
    // Moves every audio and video tag from `atMs` on later by `gapMs` (a
    // clock that jumps forward).
    void insertGap(qint64 atMs, qint64 gapMs);
    // onMetaData's duration times `factor`; false when it has none.
    bool scaleHeaderDuration(double factor);
    // Takes onMetaData's duration out; false when it has none.
    bool removeHeaderDuration();
    std::optional<double> headerDuration() const;

    // The file's bytes; with `cutAt` (0 to 1) they end in the middle of the
    // tag that lies at that fraction of the tags, as a download cut short.
    QByteArray bytes(std::optional<double> cutAt = std::nullopt) const;
    bool write(const QString &path, std::optional<double> cutAt = std::nullopt) const;
};

// Reads the tags of an FLV file; nothing when it is not one.
std::optional<FlvFile> readFlv(const QString &path);

// Decodes every stream of `path` to its end, as a player does, and gives
// the time ffmpeg reached: the length the file really plays. -1 when
// ffmpeg could not tell.
double decodedSeconds(const QString &path);

}  // namespace testsupport

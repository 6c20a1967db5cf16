#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace testsupport {

// What a generated clip holds. Media for tests is always made here with
// ffmpeg's test sources; nothing is downloaded.
struct ClipSpec {
    double seconds = 2.0;
    QSize size = QSize(320, 240);
    bool video = true;
    bool audio = true;
    QString videoCodec = QStringLiteral("flv1");   // Sorenson Spark
    QString audioCodec = QStringLiteral("libmp3lame");
    QString container = QStringLiteral("flv");
    int rate = 25;
};

// Writes the clip to `path` with the real ffmpeg; returns false (and logs
// ffmpeg's text as a warning) when ffmpeg fails.
bool makeClip(const QString &path, const ClipSpec &clipSpec = ClipSpec());

// Writes a clip of `piece` played `times` over to `path`: the piece is made
// once and copied without encoding again, so a long source takes little
// more time to make than its piece.
bool makeRepeatedClip(const QString &path, const ClipSpec &piece, int times);

// Writes an AVI whose MPEG-4 video is tagged with a codec no decoder knows:
// its stream facts (picture size, duration) read well, its pictures cannot
// be decoded.
bool makeUndecodableAvi(const QString &path, const ClipSpec &clipSpec = ClipSpec());

// Runs a program from an argument list and returns its merged output.
// `exitCode` receives the exit status (-1 when it did not start or crashed).
QString runProgram(const QString &program, const QStringList &args, int *exitCode = nullptr,
                   int timeoutMs = 120000);

// ffprobe's view of a file's first stream of a kind ("v" or "a"):
// key=value pairs of -show_entries, for example "codec_name", "width".
QString probeStreamField(const QString &path, const QString &kind, const QString &field);
// Container duration in seconds from ffprobe, -1 when unreadable.
double probeDuration(const QString &path);
// The kinds of the file's streams in order ("video", "audio"), from ffprobe.
QStringList probeStreamKinds(const QString &path);
// Decodes every stream of the file to its end as a player would; empty when
// ffmpeg said nothing, else what it said (or why it could not run).
QString decodeProblems(const QString &path);

// The types of an ISO media file's top-level boxes in file order ("ftyp",
// "moov", "mdat", ...); empty when the file cannot be read.
QStringList topLevelBoxes(const QString &path);

}  // namespace testsupport

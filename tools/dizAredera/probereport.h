#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace dizaredera {

// What the probe learns of a source. Only facts from ffmpeg's own tables and
// numbers: none of the source's texts (titles, comments, tags) get in here.
struct MediaFacts {
    std::optional<double> duration;  // seconds
    std::optional<QSize> picture;    // the first video stream that is not a cover picture
    QString videoCodec;              // empty when there is no such stream
    QString audioCodec;
    int sampleRate = 0;
    bool hasVideo() const { return !videoCodec.isEmpty(); }
    bool hasAudio() const { return !audioCodec.isEmpty(); }
};

// Why a source cannot be probed or converted.
enum class SourceProblem {
    Missing,
    NotAFile,
    Unreadable,
    Empty,
    NotMedia,
    NoStreams,
    NoDuration,
    Undecodable,
    ProbeMissing
};

// The problem a path has before any decoding: missing, a folder or a device,
// unreadable, empty. Nothing when it is a readable, non-empty file.
std::optional<SourceProblem> ProblemOfSourcePath(const QString &path);

// One "Error: ..." line per problem. Each holds one of the words the program
// rejects a probe on ("no such file", "Unable", "Unsupported") and never the
// path itself, whose name could hold any of the words the program looks for.
QString SourceProblemText(SourceProblem problem);

// "hh:mm:ss.cc", rounded to the nearest hundredth.
QString DurationText(double seconds);

// "Resolution: " then the width right-aligned in 4 characters, "x", and the
// height left-aligned in 4: the program reads the width from the 4
// characters 12 after the 'R' and the height from the 4 characters 17 after.
QString ResolutionText(QSize picture);

// The probe's report: a "Duration:" line, a "Resolution:" line when there is
// a picture, and a line naming the streams' codecs. Nothing when the facts
// lack a duration or any stream (see ProbeProblem).
QStringList ProbeReport(const MediaFacts &facts);

// The problem that keeps probed facts from making a report, if any.
std::optional<SourceProblem> ProbeProblem(const MediaFacts &facts);

}  // namespace dizaredera

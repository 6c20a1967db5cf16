/*
 * Finds out why a source cannot be used and writes the texts for both outcomes.
 * ProblemOfSourcePath() judges a path by system calls alone, while ProbeProblem() judges facts
 * already gathered. ProbeReport() asks the latter first and only then builds its lines, with
 * DurationText() and ResolutionText() supplying the fixed layouts. Nothing is kept between calls.
 */
#include "probereport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace dizaredera {

std::optional<SourceProblem> ProblemOfSourcePath(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    // stat() follows links, so a dangling link counts as missing and a link to a regular file as
    // that file.
    if (stat(name.constData(), &info) != 0) {
        // A file in a folder the user may not enter is there all the same.
        return errno == EACCES ? SourceProblem::Unreadable : SourceProblem::Missing;
    }
    // Tested before the size, since a device often reports 0 bytes and would pass for an empty
    // file.
    if (!S_ISREG(info.st_mode))
        return SourceProblem::NotAFile;
    if (access(name.constData(), R_OK) != 0)
        return SourceProblem::Unreadable;
    if (info.st_size == 0)
        return SourceProblem::Empty;
    return std::nullopt;
}

QString SourceProblemText(SourceProblem problem) {
    // Without a default label, compilers can warn when a new problem has no text; the return below
    // the switch covers values outside the enum.
    switch (problem) {
        case SourceProblem::Missing:
            return QStringLiteral("Error: no such file: the source file does not exist.");
        case SourceProblem::NotAFile:
            return QStringLiteral("Error: Unable to read the source: it is not a regular file.");
        case SourceProblem::Unreadable:
            return QStringLiteral("Error: Unable to read the source file: permission denied.");
        case SourceProblem::Empty:
            return QStringLiteral("Error: Unsupported source: the file is empty.");
        case SourceProblem::NotMedia:
            return QStringLiteral(
                "Error: Unsupported source: not an audio or video file, or damaged.");
        case SourceProblem::NoStreams:
            return QStringLiteral("Error: Unsupported source: it holds no audio or video.");
        case SourceProblem::NoDuration:
            return QStringLiteral("Error: Unable to find the duration of the source.");
        case SourceProblem::ProbeMissing:
            return QStringLiteral("Error: Unable to load the probe library beside the tool.");
        case SourceProblem::Undecodable:
            return QStringLiteral(
                "Error: Unsupported source: its video or sound cannot be decoded.");
    }
    return QStringLiteral("Error: Unable to read the source.");
}

QString DurationText(double seconds) {
    // Rounding once, before the split, lets the carry run through: 59.999 becomes 6000 hundredths
    // and so 00:01:00.00. Negative times count as 0.
    const qint64 hundredths = qRound64(std::max(0.0, seconds) * 100);
    const qint64 wholeSeconds = hundredths / 100;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(wholeSeconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(wholeSeconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(wholeSeconds % 60, 2, 10, QLatin1Char('0'))
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

QString ResolutionText(QSize picture) {
    // A 640 by 480 picture gives " 640x480 ", padded on both outer sides so that the x stays 16
    // characters after the R.
    return QStringLiteral("Resolution: %1x%2").arg(picture.width(), 4).arg(picture.height(), -4);
}

std::optional<SourceProblem> ProbeProblem(const MediaFacts &facts) {
    if (!facts.hasVideo() && !facts.hasAudio())
        return SourceProblem::NoStreams;
    // A duration of 0 passes, as only a missing one is refused.
    if (!facts.duration)
        return SourceProblem::NoDuration;
    return std::nullopt;
}

QStringList ProbeReport(const MediaFacts &facts) {
    // This check also makes the dereference of the duration below valid.
    if (ProbeProblem(facts))
        return {};
    QStringList lines{QStringLiteral("Duration: ") + DurationText(*facts.duration)};
    if (facts.picture)
        lines << ResolutionText(*facts.picture);
    QStringList streams;
    if (facts.hasVideo())
        streams << QStringLiteral("video ") + facts.videoCodec;
    if (facts.hasAudio()) {
        // A rate of 0, the default, is left out of the text.
        streams
            << (facts.sampleRate > 0
                    ? QStringLiteral("audio %1 %2 Hz").arg(facts.audioCodec).arg(facts.sampleRate)
                    : QStringLiteral("audio ") + facts.audioCodec);
    }
    lines << QStringLiteral("Streams: ") + streams.join(QStringLiteral(", "));
    return lines;
}

}  // namespace dizaredera

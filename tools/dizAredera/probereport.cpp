#include "probereport.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace dizaredera {

namespace {

std::optional<double> secondsOf(const QJsonValue &value) {
    bool ok = false;
    const double seconds = value.toString().toDouble(&ok);
    if (!ok || seconds < 0)
        return std::nullopt;
    return seconds;
}

// Codec names come from ffmpeg's tables, but only plain names are repeated.
QString plainName(const QString &name) {
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9_]{1,32}$"));
    return plain.match(name).hasMatch() ? name : QStringLiteral("other");
}

}  // namespace

std::optional<MediaFacts> ReadFfprobeJson(const QByteArray &json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();

    MediaFacts facts;
    std::optional<double> longestStream;
    for (const QJsonValue &value : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value(QStringLiteral("codec_type")).toString();
        const QString codec = plainName(stream.value(QStringLiteral("codec_name")).toString());
        const bool coverPicture = stream.value(QStringLiteral("disposition"))
                                      .toObject()
                                      .value(QStringLiteral("attached_pic"))
                                      .toInt() != 0;
        if (type == QLatin1String("video") && !coverPicture && !facts.hasVideo()) {
            facts.videoCodec = codec;
            const QSize size(stream.value(QStringLiteral("width")).toInt(),
                             stream.value(QStringLiteral("height")).toInt());
            if (size.width() > 0 && size.height() > 0)
                facts.picture = size;
        } else if (type == QLatin1String("audio") && !facts.hasAudio()) {
            facts.audioCodec = codec;
            facts.sampleRate = stream.value(QStringLiteral("sample_rate")).toString().toInt();
        } else {
            continue;
        }
        if (const auto seconds = secondsOf(stream.value(QStringLiteral("duration"))))
            longestStream = std::max(longestStream.value_or(0), *seconds);
    }
    const QJsonObject format = root.value(QStringLiteral("format")).toObject();
    facts.duration = secondsOf(format.value(QStringLiteral("duration")));
    if (!facts.duration)
        facts.duration = longestStream;
    return facts;
}

std::optional<SourceProblem> ProblemOfSourcePath(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        return SourceProblem::Missing;
    if (!info.isFile())
        return SourceProblem::NotAFile;
    if (!info.isReadable())
        return SourceProblem::Unreadable;
    if (info.size() == 0)
        return SourceProblem::Empty;
    return std::nullopt;
}

QString SourceProblemText(SourceProblem problem) {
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
    }
    return QStringLiteral("Error: Unable to read the source.");
}

QString DurationText(double seconds) {
    const qint64 hundredths = qRound64(std::max(0.0, seconds) * 100);
    const qint64 wholeSeconds = hundredths / 100;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(wholeSeconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(wholeSeconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(wholeSeconds % 60, 2, 10, QLatin1Char('0'))
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

QString ResolutionText(QSize picture) {
    return QStringLiteral("Resolution: %1x%2").arg(picture.width(), 4).arg(picture.height(), -4);
}

std::optional<SourceProblem> ProbeProblem(const MediaFacts &facts) {
    if (!facts.hasVideo() && !facts.hasAudio())
        return SourceProblem::NoStreams;
    if (!facts.duration)
        return SourceProblem::NoDuration;
    return std::nullopt;
}

QStringList ProbeReport(const MediaFacts &facts) {
    if (ProbeProblem(facts))
        return {};
    QStringList lines{QStringLiteral("Duration: ") + DurationText(*facts.duration)};
    if (facts.picture)
        lines << ResolutionText(*facts.picture);
    QStringList streams;
    if (facts.hasVideo())
        streams << QStringLiteral("video ") + facts.videoCodec;
    if (facts.hasAudio()) {
        streams
            << (facts.sampleRate > 0
                    ? QStringLiteral("audio %1 %2 Hz").arg(facts.audioCodec).arg(facts.sampleRate)
                    : QStringLiteral("audio ") + facts.audioCodec);
    }
    lines << QStringLiteral("Streams: ") + streams.join(QStringLiteral(", "));
    return lines;
}

}  // namespace dizaredera

/*
 * Answers from a fixed table which muxer and encoders an output name stands for, and builds the
 * numbered names tried when a name is taken. A lookup reduces the name to its lower-case extension
 * and returns a copy of the row, or nothing, which leaves the question to FFmpeg. The list of
 * extensions comes from the same table, so the two cannot disagree. Numbered names are pure text
 * work: nothing here looks at the disk.
 */
#include "outputformat.h"

#include <QFileInfo>
#include <QHash>

namespace dizaredera {

namespace {

// What libavformat's guess (av_guess_format, av_guess_codec, then
// avcodec_find_encoder) gives for these extensions with this platform's
// FFmpeg; a test holds the two side by side.
const QHash<QString, OutputFormat> &commonFormats()
{
    // Built on the first call and shared after that; the lookup relies on getting the same object
    // twice, as it compares iterators from two calls. Keys must be lower case.
    static const QHash<QString, OutputFormat> formats = {
        {QStringLiteral("3gp"), {QStringLiteral("3gp"), QStringLiteral("h263"), QString()}},
        {QStringLiteral("3g2"), {QStringLiteral("3g2"), QStringLiteral("h263"), QString()}},
        {QStringLiteral("mp4"), {QStringLiteral("mp4"), QStringLiteral("libx264"), QStringLiteral("aac")}},
        {QStringLiteral("m4v"), {QStringLiteral("ipod"), QStringLiteral("libx264"), QStringLiteral("aac")}},
        {QStringLiteral("mov"), {QStringLiteral("mov"), QStringLiteral("libx264"), QStringLiteral("aac")}},
        {QStringLiteral("avi"), {QStringLiteral("avi"), QStringLiteral("mpeg4"), QStringLiteral("libmp3lame")}},
        {QStringLiteral("flv"), {QStringLiteral("flv"), QStringLiteral("flv"), QStringLiteral("libmp3lame")}},
        {QStringLiteral("mkv"), {QStringLiteral("matroska"), QStringLiteral("libx264"), QStringLiteral("libvorbis")}},
        {QStringLiteral("webm"), {QStringLiteral("webm"), QStringLiteral("libvpx-vp9"), QStringLiteral("libopus")}},
        {QStringLiteral("mpg"), {QStringLiteral("mpeg"), QStringLiteral("mpeg1video"), QStringLiteral("mp2")}},
        {QStringLiteral("mpeg"), {QStringLiteral("mpeg"), QStringLiteral("mpeg1video"), QStringLiteral("mp2")}},
        {QStringLiteral("wmv"), {QStringLiteral("asf"), QStringLiteral("msmpeg4"), QStringLiteral("wmav2")}},
        {QStringLiteral("asf"), {QStringLiteral("asf"), QStringLiteral("msmpeg4"), QStringLiteral("wmav2")}},
        {QStringLiteral("ogv"), {QStringLiteral("ogv"), QStringLiteral("libtheora"), QStringLiteral("libvorbis")}},
        {QStringLiteral("bmp"), {QStringLiteral("image2"), QStringLiteral("bmp"), QString()}},
        {QStringLiteral("jpg"), {QStringLiteral("image2"), QStringLiteral("mjpeg"), QString()}},
        {QStringLiteral("jpeg"), {QStringLiteral("image2"), QStringLiteral("mjpeg"), QString()}},
        {QStringLiteral("png"), {QStringLiteral("image2"), QStringLiteral("png"), QString()}},
    };
    return formats;
}

}  // namespace

std::optional<OutputFormat> CommonOutputFormat(const QString &fileName, const QString &muxer)
{
    // Only what follows the last dot counts: "a.b.MP4" looks up "mp4". A name without an extension
    // gives an empty key, which no row has.
    const auto found = commonFormats().constFind(QFileInfo(fileName).suffix().toLower());
    if (found == commonFormats().cend())
        return std::nullopt;
    // The encoders depend on the muxer; named as the extension's own, the
    // muxer changes nothing.
    if (!muxer.isEmpty() && muxer != found->muxer)
        return std::nullopt;
    return *found;
}

QStringList CommonOutputExtensions()
{
    // The order is the hash's own and may change from run to run.
    return commonFormats().keys();
}

QString NumberedName(const QString &finalPath, int n)
{
    const QFileInfo info(finalPath);
    const QString suffix = info.suffix();
    // completeBaseName() keeps everything before the last dot, so "/v/a.b.MP4" with 2 becomes
    // "/v/a.b-2.MP4".
    QString name = info.completeBaseName() + QLatin1Char('-') + QString::number(n);
    if (!suffix.isEmpty())
        name += QLatin1Char('.') + suffix;
    return info.path() + QLatin1Char('/') + name;
}

}  // namespace dizaredera

/*
 * Asks libavformat for the container that fits a muxer or file name, then libavcodec for an
 * encoder of that container's usual video and audio codecs. An unknown container gives a default
 * OutputFormat.
 */
#include "formatguess.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace dizaredera {

namespace {

QString encoderFor(const AVOutputFormat *format, const QByteArray &name, AVMediaType type)
{
    const AVCodecID id = av_guess_codec(format, nullptr, name.constData(), nullptr, type);
    // The container's usual codec may have no encoder in this FFmpeg build; the name is then
    // empty, as it is when there is no codec.
    const AVCodec *encoder = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_encoder(id);
    return encoder ? QString::fromLatin1(encoder->name) : QString();
}

}  // namespace

OutputFormat GuessOutputFormat(const QString &fileName, const QString &muxer)
{
    const QByteArray name = QFile::encodeName(fileName);
    const QByteArray shortName = muxer.toLatin1();
    const AVOutputFormat *format = muxer.isEmpty()
                                       ? av_guess_format(nullptr, name.constData(), nullptr)
                                       : av_guess_format(shortName.constData(), nullptr, nullptr);
    if (!format)
        return {};
    return {QString::fromLatin1(format->name), encoderFor(format, name, AVMEDIA_TYPE_VIDEO),
            encoderFor(format, name, AVMEDIA_TYPE_AUDIO)};
}

}  // namespace dizaredera

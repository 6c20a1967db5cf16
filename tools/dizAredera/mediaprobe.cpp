// FFmpeg's libraries come into the tool only with this library, loaded for
// a probe (or for an output name of an unusual extension): linked into the
// tool, they would add their start-up (over a hundred shared libraries) to
// every conversion and snapshot as well.
#include "mediaprobe.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <vector>

#include "ffmpegarguments.h"
#include "flvtimeline.h"
#include "formatguess.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace dizaredera {

namespace {

// A damaged or hostile file may hold endless packets of other streams or
// nothing decodable: the look stops after this many packets.
constexpr int kPacketBudget = 2000;

struct FormatCloser {
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
struct DecoderCloser {
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct PacketFreer {
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using DecoderPtr = std::unique_ptr<AVCodecContext, DecoderCloser>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;

// Codec names come from FFmpeg's tables, but only plain names are repeated.
QString plainName(const char *name)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9_]{1,32}$"));
    const QString text = QString::fromLatin1(name ? name : "");
    return plain.match(text).hasMatch() ? text : QStringLiteral("other");
}

QString codecName(AVCodecID id)
{
    const AVCodecDescriptor *descriptor = avcodec_descriptor_get(id);
    return plainName(descriptor ? descriptor->name : nullptr);
}

// Seconds as a probe report has always carried them: to the microsecond,
// never negative.
std::optional<double> secondsOf(int64_t value, AVRational timeBase)
{
    if (value == AV_NOPTS_VALUE)
        return std::nullopt;
    const double seconds = QString::number(value * av_q2d(timeBase), 'f', 6).toDouble();
    if (seconds < 0)
        return std::nullopt;
    return seconds;
}

struct Streams {
    MediaFacts facts;
    int video = -1;  // index of the stream the facts describe
    int audio = -1;
};

Streams readStreams(const AVFormatContext &format)
{
    Streams found;
    MediaFacts &facts = found.facts;
    std::optional<double> longestStream;
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVStream &stream = *format.streams[i];
        const AVCodecParameters &par = *stream.codecpar;
        const bool coverPicture = (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
        if (par.codec_type == AVMEDIA_TYPE_VIDEO && !coverPicture && !facts.hasVideo()) {
            found.video = static_cast<int>(i);
            facts.videoCodec = codecName(par.codec_id);
            if (par.width > 0 && par.height > 0)
                facts.picture = QSize(par.width, par.height);
        } else if (par.codec_type == AVMEDIA_TYPE_AUDIO && !facts.hasAudio()) {
            found.audio = static_cast<int>(i);
            facts.audioCodec = codecName(par.codec_id);
            facts.sampleRate = par.sample_rate;
        } else {
            continue;
        }
        if (const auto seconds = secondsOf(stream.duration, stream.time_base))
            longestStream = std::max(longestStream.value_or(0), *seconds);
    }
    facts.duration = secondsOf(format.duration, AV_TIME_BASE_Q);
    if (!facts.duration)
        facts.duration = longestStream;
    return found;
}

DecoderPtr openDecoder(const AVStream &stream)
{
    const AVCodec *codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec)
        return nullptr;
    DecoderPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0)
        return nullptr;
    // One frame is wanted: starting decoder threads would cost more than it saves.
    decoder->thread_count = 1;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return nullptr;
    return decoder;
}

struct PendingDecoder {
    int stream = -1;
    DecoderPtr decoder;
    bool decoded = false;
};

// Feeds one packet (or the end, when `packet` is null) and tells whether a
// frame came out. A packet the decoder refuses is skipped: a damaged first
// packet does not make the stream undecodable while a later one decodes.
bool decodedAFrame(PendingDecoder &pending, const AVPacket *packet, AVFrame *frame)
{
    if (avcodec_send_packet(pending.decoder.get(), packet) < 0 && packet)
        return false;
    const bool got = avcodec_receive_frame(pending.decoder.get(), frame) == 0;
    av_frame_unref(frame);
    return got;
}

// Decodes the first frame of each of `pending`; false when one of them
// cannot be decoded within the packet budget, or the look was stopped.
bool decodeFirstFrames(AVFormatContext &format, std::vector<PendingDecoder> &pending)
{
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!packet || !frame)
        return false;
    const auto allDecoded = [&pending] {
        return std::all_of(pending.cbegin(), pending.cend(),
                           [](const PendingDecoder &p) { return p.decoded; });
    };
    for (int read = 0; read < kPacketBudget && !allDecoded(); ++read) {
        const int status = av_read_frame(&format, packet.get());
        if (status == AVERROR_EXIT)
            return false;
        if (status < 0)
            break;
        for (PendingDecoder &p : pending) {
            if (!p.decoded && p.stream == packet->stream_index)
                p.decoded = decodedAFrame(p, packet.get(), frame.get());
        }
        av_packet_unref(packet.get());
    }
    // Decoders that hold frames back (reordering, delay) give them up at the end.
    for (PendingDecoder &p : pending) {
        if (!p.decoded)
            p.decoded = decodedAFrame(p, nullptr, frame.get());
    }
    return allDecoded();
}

std::optional<SourceProblem> decodeProblem(AVFormatContext &format, const Streams &streams)
{
    std::vector<PendingDecoder> pending;
    for (int index : {streams.video, streams.audio}) {
        if (index < 0)
            continue;
        DecoderPtr decoder = openDecoder(*format.streams[index]);
        if (!decoder)
            return SourceProblem::Undecodable;
        pending.push_back({index, std::move(decoder), false});
    }
    if (!decodeFirstFrames(format, pending))
        return SourceProblem::Undecodable;
    return std::nullopt;
}

bool (*g_stopRequested)() = nullptr;

int interruptWhenStopped(void *)
{
    return g_stopRequested && g_stopRequested() ? 1 : 0;
}

ProbeResult probeInProcess(const QString &path, ProbeDepth depth, bool (*stopRequested)())
{
    av_log_set_level(AV_LOG_QUIET);
    g_stopRequested = stopRequested;
    AVFormatContext *opened = avformat_alloc_context();
    if (!opened)
        return {std::nullopt, SourceProblem::NotMedia};
    opened->interrupt_callback.callback = interruptWhenStopped;
    // The file protocol, whatever the name looks like ("http:", "-x.flv").
    const QByteArray url = QFile::encodeName(FileUrl(path));
    if (avformat_open_input(&opened, url.constData(), nullptr, nullptr) < 0)
        return {std::nullopt, SourceProblem::NotMedia};
    FormatPtr format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return {std::nullopt, SourceProblem::NotMedia};

    Streams streams = readStreams(*format);
    // libavformat takes a Flash video's length from its header, which may
    // lie; the tags' timestamps tell how long it plays.
    if (const auto timeline = ReadFlvTimeline(path); timeline && timeline->playingSeconds)
        streams.facts.duration = timeline->playingSeconds;
    if (const auto problem = ProbeProblem(streams.facts))
        return {streams.facts, problem};
    if (depth == ProbeDepth::FirstFrames) {
        if (const auto problem = decodeProblem(*format, streams))
            return {streams.facts, problem};
    }
    return {streams.facts, std::nullopt};
}

}  // namespace

}  // namespace dizaredera

// The entry the tool resolves when it loads this library for a probe.
extern "C" Q_DECL_EXPORT void DizArederaProbeMedia(const QString *path, int depth,
                                                   bool (*stopRequested)(),
                                                   dizaredera::ProbeResult *result)
{
    *result = dizaredera::probeInProcess(*path, static_cast<dizaredera::ProbeDepth>(depth),
                                         stopRequested);
}

// The entry the tool resolves to ask FFmpeg for the format of an output name
// that it does not know by itself.
extern "C" Q_DECL_EXPORT void DizArederaGuessOutputFormat(const QString *fileName,
                                                          const QString *muxer,
                                                          dizaredera::OutputFormat *format)
{
    *format = dizaredera::GuessOutputFormat(*fileName, *muxer);
}

/*
 * Turns a row's record into the encoder's command line and picks the output file name it writes.
 * BuildConvertCommand first settles the two things that can fail, the picture size and a free
 * output path, and returns an error text without a command if either does. It then adds the
 * options in order, each both as command text and as separate arguments. The record is read only:
 * a changed size or name goes back in a RecordUpdate, which reaches the record through applyTo.
 */
#include "convert/convertcommand.h"

#include <QFileInfo>

#include "convert/outputsize.h"
#include "record/clipend.h"
#include "record/pathlimits.h"
#include "record/qualitylevel.h"
#include "record/rowpaths.h"
#include "record/startrecord.h"
#include "tools/commandbuilder.h"

namespace vidlark {

namespace {

// The text in front of `marker`, less the one character just before it.
QString NumberBefore(const QString &text, int marker)
{
    // The number and its unit must be one character apart: in "512 kbps" the marker is at 4, so
    // the first 3 characters, "512", are kept. A marker at 0 or 1 leaves no number and gives an
    // empty text.
    return marker > 1 ? text.left(marker - 1) : QString();
}

// The longest path the record's DestinationFile holds.
constexpr int kDestinationCapacity = decltype(TStartRecord::DestinationFile)::capacity();
// A bound on the "-1" chain, so a folder whose names are all taken ends in
// an error instead of a search without end.
constexpr int kMaxRenames = 1000;

// The path a row's command writes, or why there is none.
struct OutputPathChoice {
    // Set exactly when `error` is empty.
    std::optional<QString> path;
    QString error;
};

OutputPathChoice ChooseOutputPath(const TStartRecord &r, const std::optional<QString> &given,
                                  const QSet<QString> &pathsInUse)
{
    // A cut path names another file than the one meant, so it is refused rather than written to. A
    // given path replaces the record's, so the cut does not matter then.
    if (!given && r.DestinationFile.wasCut())
        return {std::nullopt,
                QStringLiteral("the output path is longer than the %1 characters a row holds; "
                               "choose a shorter destination folder: \"%2\"")
                    .arg(kDestinationCapacity)
                    .arg(r.DestinationFile.str())};
    const QString wanted = given ? *given : r.DestinationFile.str();
    // Only the record's own path is held to the field's capacity; a given one may be longer.
    const std::optional<int> capacity =
        given ? std::nullopt : std::optional<int>(kDestinationCapacity);
    const std::optional<QString> path = UniqueOutputPath(wanted, r.OutputExt, capacity, pathsInUse);
    if (!path)
        return {std::nullopt,
                QStringLiteral("no free output name was found for \"%1\"").arg(wanted)};
    // Checked on the final name, since the "-1" marks may have lengthened it.
    const QString tooLong = PathLengthProblem(*path);
    if (!tooLong.isEmpty())
        return {std::nullopt, QStringLiteral("the output cannot be written: ") + tooLong};
    return {path, QString()};
}

// An option and its value, each behind two blanks: "  -ss  00:00:00".
void AddOption(CommandBuilder &b, const QString &option, const QString &value)
{
    b.add(QStringLiteral("  ") + option + QStringLiteral("  ") + value, {option, value});
}

}  // namespace

// No value means the text has no "kbps", and the caller then leaves the rate option out.
std::optional<QString> BitRateNumber(const QString &bitRate)
{
    const int at = bitRate.indexOf(QLatin1String("kbps"));
    if (at < 0)
        return std::nullopt;
    return NumberBefore(bitRate, at);
}

// "44100 Hz" gives "44100"; a text without "Hz" gives an empty one, which leaves out -ar.
QString SampleRateNumber(const QString &sampleRate)
{
    const int at = sampleRate.indexOf(QLatin1String("Hz"));
    return at < 0 ? QString() : NumberBefore(sampleRate, at);
}

std::optional<QString> UniqueOutputPath(const QString &path, const QString &ext,
                                        std::optional<int> capacity,
                                        const QSet<QString> &pathsInUse)
{
    QString candidate = path;
    for (int tries = 0; tries < kMaxRenames; ++tries) {
        // Tested before the name is accepted, in every round, so a returned path always fits the
        // capacity.
        if (capacity && candidate.size() > *capacity)
            return std::nullopt;
        // A name in `pathsInUse` counts as taken even when no such file exists on disk.
        if (!QFileInfo::exists(candidate) && !pathsInUse.contains(candidate))
            return candidate;
        // The mark goes onto the last candidate, not the first path, so marks pile up with each
        // round.
        const QString name = MarkedName(FileNameOf(candidate), ext, QStringLiteral("-1"));
        candidate = FolderWithSlashOf(candidate) + name;
    }
    return std::nullopt;
}

void RecordUpdate::applyTo(TStartRecord &record) const
{
    record.VideoSize = videoSize;
    if (renamed)
        record.DestinationFile = destination;
}

ConvertCommandResult BuildConvertCommand(const EncoderTool &tool, const TStartRecord &r,
                                         const std::optional<QString> &outputPath,
                                         const QSet<QString> &pathsInUse)
{
    const QString videoCodec = r.VideoCodec;
    // An exact, case-sensitive match. It replaces the record's SampleRate and Channels with fixed
    // values and leaves out -threads.
    const bool h263 = videoCodec == QLatin1String("h263");

    // A source whose probe found no picture holds sound only: it is
    // converted without any picture options, into a file of sound alone.
    const bool soundOnly = r.SourceWidth == 0 && r.SourceHeight == 0;
    // Sound alone gets empty size options but carries VideoSize through, so the update writes back
    // the value the record already had.
    const SizeOptionsResult size =
        soundOnly ? SizeOptionsResult{SizeOptions{{}, {}, {}, {}, r.VideoSize}, QString()}
                  : BuildSizeOptions(r.VideoSize, r.SourceWidth, r.SourceHeight, r.ZoomMode);
    if (!size.options)
        return {std::nullopt, QString(), RecordUpdate(), size.error};
    const OutputPathChoice output = ChooseOutputPath(r, outputPath, pathsInUse);
    if (!output.path)
        return {std::nullopt, QString(), RecordUpdate(), output.error};
    const QString destination = *output.path;

    CommandBuilder b(tool.program(), EncoderToolName());
    // The token comes first because the bundled tools expect it as their first argument.
    b.add(QLatin1Char(' ') + tool.accessToken + QStringLiteral(" -y -i "),
          {tool.accessToken, QStringLiteral("-y"), QStringLiteral("-i")});
    // Quoted in the command text only; the argument list takes the bare path.
    b.add(Quoted(r.SourceFile), {r.SourceFile});
    AddOption(b, QStringLiteral("-ss"), r.StartTime);
    // Without a length the encoder goes on to the source's real end.
    if (!RunsToSourceEnd(r))
        AddOption(b, QStringLiteral("-t"), r.ClipLength.left(8));
    AddOption(b, QStringLiteral("-vcodec"), videoCodec);
    // "512 kbps" becomes "-b 512k". The same field is also read for a constant quality level,
    // which goes out as -crf.
    if (const auto videoRate = BitRateNumber(r.VideoBitRate))
        b.add(QStringLiteral("  -b ") + *videoRate + QLatin1Char('k'),
              {QStringLiteral("-b"), *videoRate + QLatin1Char('k')});
    if (const auto level = ConstantQualityLevelOf(r.VideoBitRate))
        AddOption(b, QStringLiteral("-crf"), QString::number(*level));
    // "Auto" leaves the frame rate to the encoder.
    if (r.FrameRate != QLatin1String("Auto"))
        AddOption(b, QStringLiteral("-r"), r.FrameRate);
    AddOption(b, QStringLiteral("-acodec"), r.AudioCodec);
    if (h263) {
        // The H.263 profiles of phones take narrow-band mono sound only.
        b.add(QStringLiteral("  -ar  8000 -ac 1"), {QStringLiteral("-ar"), QStringLiteral("8000"),
                                                    QStringLiteral("-ac"), QStringLiteral("1")});
    } else {
        const QString sampleRate = SampleRateNumber(r.SampleRate);
        if (!sampleRate.isEmpty())
            AddOption(b, QStringLiteral("-ar"), sampleRate);
        // The channel text must begin with its count: "2 Channels Stereo" gives "2".
        AddOption(b, QStringLiteral("-ac"), r.Channels.str().left(1));
    }
    // The -qscale option depends on the audio rate: without "kbps" in the text neither is written.
    if (const auto audioRate = BitRateNumber(r.AudioBitRate))
        b.add(QStringLiteral(" -ab ") + *audioRate + QStringLiteral("k  -qscale 6"),
              {QStringLiteral("-ab"), *audioRate + QLatin1Char('k'), QStringLiteral("-qscale"),
               QStringLiteral("6")});
    if (!h263)
        b.add(QStringLiteral(" -threads 3"), {QStringLiteral("-threads"), QStringLiteral("3")});
    b.add(size.options->text, size.options->arguments);
    if (videoCodec == QLatin1String("xvid") && !soundOnly)
        AddOption(b, QStringLiteral("-aspect"),
                  size.options->width + QLatin1Char(':') + size.options->height);
    const std::pair<const char *, const FixedText<5> *> crops[] = {{"-croptop", &r.CropTop},
                                                                   {"-cropleft", &r.CropLeft},
                                                                   {"-cropright", &r.CropRight},
                                                                   {"-cropbottom", &r.CropBottom}};
    // An empty crop field leaves its option out.
    for (const auto &[option, value] : crops) {
        if (!value->isEmpty() && !soundOnly)
            AddOption(b, QLatin1String(option), *value);
    }
    b.add(QStringLiteral("   -vol  ") + QString::number(r.Volume),
          {QStringLiteral("-vol"), QString::number(r.Volume)});
    // The encoder fits the output into the limit by itself.
    if (r.MaxSizeBytes > 0)
        AddOption(b, QStringLiteral("-maxsize"), QString::number(r.MaxSizeBytes));
    // The output path stays last, as ffmpeg applies options to the file that follows them.
    b.add(QStringLiteral("   ") + Quoted(destination), {destination});

    RecordUpdate update;
    update.videoSize = size.options->videoSize;
    // Compared with the path that was asked for. A given path used unchanged therefore leaves the
    // record's DestinationFile as it was, though the command writes elsewhere.
    update.renamed = destination != (outputPath ? *outputPath : r.DestinationFile.str());
    update.destination = destination;
    return {b.command(), destination, update, QString()};
}

}  // namespace vidlark

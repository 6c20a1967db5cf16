#include "toolrun.h"

#include <poll.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <functional>

#include "consoleout.h"
#include "encodesettings.h"
#include "ffmpegarguments.h"
#include "ffmpegmessages.h"
#include "flvtimeline.h"
#include "guardedchild.h"
#include "mediaprobe.h"
#include "outputformat.h"
#include "probereport.h"
#include "progressfeed.h"
#include "sizefit.h"
#include "stagedoutput.h"
#include "streamcopy.h"

namespace dizaredera {

using vidlark::tools::RaiseStopSignal;
using vidlark::tools::StopSignalReceived;

namespace {

// ffmpeg's error text is kept only for the failure report: its tail is enough.
constexpr qsizetype kErrorTextKept = 64 * 1024;
constexpr int kTickMs = 100;

struct ChildRun {
    bool started = false;
    bool succeeded = false;  // ended by itself with exit code 0
    bool crashed = false;
    int exitCode = -1;
    QByteArray errors;
};

// The first pass's notes on the picture, kept while a conversion fits a
// size; a stop removes them with the unfinished output.
QTemporaryDir *g_passNotes = nullptr;

void endIfStopped()
{
    if (StopSignalReceived() == 0)
        return;
    if (g_passNotes)
        g_passNotes->remove();
    PrintLine(QStringLiteral("Error: stopped before the end."));
    RaiseStopSignal();
}

// Runs ffmpeg to its end, handing its standard output to
// `onOutput` as it comes.
ChildRun runChild(const QString &program, const QStringList &arguments,
                  const std::function<void(const QByteArray &)> &onOutput)
{
    ChildRun run;
    QProcess process;
    run.started = vidlark::tools::StartGuarded(process, program, arguments);
    if (!run.started) {
        endIfStopped();
        return run;
    }
    vidlark::tools::WaitGuarded(process, kTickMs, [&] {
        const QByteArray output = process.readAllStandardOutput();
        if (!output.isEmpty())
            onOutput(output);
        run.errors += process.readAllStandardError();
        if (run.errors.size() > kErrorTextKept)
            run.errors = run.errors.right(kErrorTextKept);
    });
    vidlark::tools::ReleaseGuarded();
    endIfStopped();
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.succeeded = !run.crashed && run.exitCode == 0;
    return run;
}

// How long the source plays, for a conversion to be judged by. A Flash
// video's tags tell it without FFmpeg's libraries (and truer than its
// header); any other source is asked `fromLibraries`.
std::optional<double> sourceSeconds(const QString &input,
                                    const std::function<std::optional<double>()> &fromLibraries)
{
    if (const auto timeline = ReadFlvTimeline(input))
        return IntendedSeconds(*timeline);
    return fromLibraries();
}

// The staged output works inside its folder: a source named relative to
// where the tool started is named whole before that.
LegacyCommand withAbsoluteInput(const LegacyCommand &command)
{
    LegacyCommand absolute = command;
    absolute.input = QFileInfo(command.input).absoluteFilePath();
    return absolute;
}

void printUnableToStart(const QString &program)
{
    PrintLine(QStringLiteral("Error: Unable to start %1; is it installed?").arg(program));
}

void printFfmpegMessages(const ChildRun &run, const LegacyCommand &command)
{
    QStringList messages = SafeFfmpegMessages(run.errors, command.input, command.output);
    for (QString &message : messages)
        message.prepend(QStringLiteral("ffmpeg: "));
    PrintLines(messages);
}

void printFfmpegFailure(const QString &what, const ChildRun &run, const LegacyCommand &command)
{
    PrintLine(run.crashed ? QStringLiteral("Error: %1 failed: ffmpeg ended abnormally.").arg(what)
                          : QStringLiteral("Error: %1 failed (ffmpeg exit code %2).")
                                .arg(what)
                                .arg(run.exitCode));
    printFfmpegMessages(run, command);
}

bool reportSourceProblem(const QString &input)
{
    const auto problem = ProblemOfSourcePath(input);
    if (problem)
        PrintLine(SourceProblemText(*problem));
    return problem.has_value();
}

// What a conversion or a snapshot needs before ffmpeg runs: a source that can
// be read and option values that make sense. A fault is reported, and the
// exit code it calls for is given instead of settings.
struct CheckedSettings {
    std::optional<EncodeSettings> settings;
    int exitCode = 0;
};

CheckedSettings checkSourceAndSettings(const LegacyCommand &command)
{
    if (reportSourceProblem(command.input))
        return {std::nullopt, 1};
    const SettingsResult read = ReadEncodeSettings(command);
    if (!read.settings) {
        PrintLine(QStringLiteral("Error: ") + read.error + QLatin1Char('.'));
        return {std::nullopt, 2};
    }
    return {read.settings, 0};
}

// Reports an ffmpeg run that could not start, could not write its output or
// did not end well; true when it ended well.
bool ffmpegEndedWell(const QString &what, const ChildRun &run, const LegacyCommand &command)
{
    if (!run.started) {
        printUnableToStart(QStringLiteral("ffmpeg"));
        return false;
    }
    const QString writeFailure = OutputWriteFailure(run.errors);
    if (!writeFailure.isEmpty()) {
        PrintLine(writeFailure);
        printFfmpegMessages(run, command);
        return false;
    }
    if (!run.succeeded) {
        printFfmpegFailure(what, run, command);
        return false;
    }
    return true;
}

// ffmpeg writes into a file without a media extension: the muxer and the
// encoders it would have chosen from the final name are named for it.
std::optional<EncodeSettings> forTemporaryFile(EncodeSettings settings, const QString &finalName)
{
    const OutputFormat chosen = OutputFormatForFileName(finalName, settings.format);
    if (chosen.muxer.isEmpty()) {
        PrintLine(QStringLiteral("Error: Unable to find an output format for that file name."));
        return std::nullopt;
    }
    settings.format = chosen.muxer;
    settings.withoutPicture = IsSoundOnlyFileName(finalName);
    if (settings.videoCodec.isEmpty())
        settings.videoCodec = chosen.videoEncoder;
    if (settings.audioCodec.isEmpty())
        settings.audioCodec = chosen.audioEncoder;
    return settings;
}

// A copied picture can only begin at a key frame: the output starts at the
// last one at or before the chosen start and ends where the selection ends,
// longer by the time between the two, which the report tells. Returns that
// time in seconds.
double startCopiedPictureAtKeyFrame(const QString &input, EncodeSettings *settings)
{
    if (settings->videoCodec != QLatin1String("copy") || settings->start <= 0)
        return 0;
    const std::optional<double> keyFrame = FlvKeyFrameAtOrBefore(input, settings->start);
    if (!keyFrame)
        return 0;
    const double earlier = settings->start - *keyFrame;
    settings->start = *keyFrame;
    settings->startsAtKeyFrame = true;
    if (settings->length)
        *settings->length += earlier;
    if (earlier >= 0.0005)
        PrintLine(QStringLiteral("Note: the picture is copied, so it starts at the key frame "
                                 "%1 s before the chosen start; the output is %1 s longer.")
                      .arg(QString::number(earlier, 'f', 3)));
    return earlier;
}

ChildRun runFfmpegWithProgress(const QStringList &arguments, ProgressFeed *progress)
{
    return runChild(QStringLiteral("ffmpeg"), arguments,
                    [progress](const QByteArray &chunk) { PrintLines(progress->feed(chunk)); });
}

// True when `run` wrote a whole file into `command`'s output; otherwise the
// fault has been reported.
bool conversionWroteOutput(const ChildRun &run, const LegacyCommand &command,
                           const ProgressFeed &progress)
{
    if (!ffmpegEndedWell(QStringLiteral("the conversion"), run, command))
        return false;
    if (QFileInfo(command.output).size() == 0) {
        PrintLine(QStringLiteral("Error: Unable to write the output file."));
        return false;
    }
    // ffmpeg also ends well when nothing at all was encoded, for example
    // when the start lies past the end of the source.
    if (!progress.ended() || (progress.outputMicroseconds() <= 0 && progress.frames() <= 0)) {
        PrintLine(QStringLiteral("Error: nothing was converted; does the start lie past the end?"));
        return false;
    }
    return true;
}

// The rate ffmpeg's encoder uses when the command line names none.
double defaultSoundRate(const QString &audioEncoder)
{
    return audioEncoder.startsWith(QLatin1String("libopencore_amr")) ? 12200 : 128000;
}

// What fitting `settings` into a size works with; reported and no value
// when the output's length is unknown.
std::optional<FitSubject> fitSubjectOf(const EncodeSettings &settings,
                                       std::optional<double> seconds,
                                       const std::optional<MediaFacts> &facts)
{
    if (!seconds || !facts) {
        PrintLine(QStringLiteral("Error: Unable to fit a size limit: the length of the source "
                                 "is not known."));
        return std::nullopt;
    }
    // A picture below this many bits a second is no longer worth seeing,
    // nor sound worth hearing below its own.
    constexpr double kLowestPictureRate = 16000;
    constexpr double kLowestSoundRate = 16000;
    const double soundRate = !facts->hasAudio() ? 0
                             : BitsPerSecondOf(settings.audioBitRate)
                                 .value_or(defaultSoundRate(settings.audioCodec));
    FitSubject subject;
    subject.seconds = *seconds;
    const bool picture = facts->hasVideo() && !settings.withoutPicture;
    // A copied stream keeps the size it has: no rate makes it smaller.
    const QString &fitted = picture ? settings.videoCodec : settings.audioCodec;
    if (fitted == QLatin1String("copy")) {
        PrintLine(QStringLiteral("Error: Unable to fit a size limit: the %1 is copied as it is, "
                                 "so its size cannot change; choose a profile that encodes it.")
                      .arg(picture ? QStringLiteral("picture") : QStringLiteral("sound")));
        return std::nullopt;
    }
    if (picture) {
        subject.fixedBitsPerSecond = soundRate;
        subject.lowestBitsPerSecond = kLowestPictureRate;
    } else {
        subject.fitsPicture = false;
        // Sound alone: its own rate is fitted, never above the profile's.
        // AMR has its one rate.
        const bool fixedRate = settings.audioCodec.startsWith(QLatin1String("libopencore_amr"));
        subject.lowestBitsPerSecond = fixedRate ? soundRate : std::min(soundRate, kLowestSoundRate);
        subject.highestBitsPerSecond = soundRate;
    }
    return subject;
}

// How one run of a fitted conversion encodes.
struct FittedRun {
    double rate = 0;  // bits per second of the fitted stream
    int pass = 0;     // 0 for the only one, 1 and 2 for the two of a two-pass encoder
    std::optional<int> quantizer;  // set: the encoder's coarsest steps instead of a rate
};

ArgumentsResult fittedRunArguments(const LegacyCommand &command, EncodeSettings settings,
                                   std::optional<QSize> sourcePicture, const FitSubject &subject,
                                   const FittedRun &run, const QString &notes)
{
    const QString rateText = QString::number(qRound64(run.rate));
    // A size is met by a rate: a constant quality would spend what the
    // picture asks for instead.
    settings.constantQuality.reset();
    if (run.quantizer) {
        settings.videoBitRate.clear();
        settings.quality = *run.quantizer;
    } else if (subject.fitsPicture) {
        settings.videoBitRate = rateText;
    } else {
        settings.audioBitRate = rateText;
    }
    if (run.pass == 1) {
        // The first pass only learns the picture. It writes the output
        // file, which the second one replaces: through the same muxer, it
        // sees the very pictures the second one will.
        settings.audioCodec.clear();
        settings.audioBitRate.clear();
        settings.sampleRate = 0;
        settings.channels = 0;
        settings.volumePercent = 100;
    }
    ArgumentsResult result = ConversionArguments(command, settings, sourcePicture);
    if (!result.error.isEmpty())
        return result;
    QStringList extra;
    if (run.pass > 0)
        extra << QStringLiteral("-pass") << QString::number(run.pass)
              << QStringLiteral("-passlogfile") << notes;
    if (run.pass == 1)
        extra << QStringLiteral("-an");
    for (const QString &argument : extra)
        result.arguments.insert(result.arguments.size() - 1, argument);
    return result;
}

// Converts into `command`'s output until the file fits `limitBytes`:
// the rate comes from the limit, the output is measured and converted
// again at a lower rate while it is over, a bounded number of times; an
// encoder whose rate control gives up is tried at its coarsest steps.
// True when the output fits; otherwise the reason has been reported.
bool convertWithinLimit(const LegacyCommand &command, const EncodeSettings &settings,
                        std::optional<QSize> sourcePicture, const FitSubject &subject,
                        qint64 limitBytes, ProgressFeed *progress)
{
    constexpr int kMostTries = 5;
    // The share of the row's progress a try takes: most of what is left,
    // the last one all of it.
    constexpr double kTryShare = 0.9;
    RateSearch search(subject, limitBytes);
    const std::optional<double> firstRate = search.first();
    if (!firstRate) {
        PrintLine(LimitUnreachableText(limitBytes, SmallestPossibleBytes(subject)));
        return false;
    }
    double rate = *firstRate;
    bool coarsestNext = false;
    const bool twoPasses = subject.fitsPicture && HasTwoPasses(settings.videoCodec);
    const std::optional<int> coarsest =
        subject.fitsPicture ? CoarsestQuantizer(settings.videoCodec) : std::nullopt;
    QTemporaryDir notes(QDir::tempPath() + QStringLiteral("/dizAredera-XXXXXX"));
    if (twoPasses && !notes.isValid()) {
        PrintLine(QStringLiteral("Error: Unable to write the notes of the first pass: %1.")
                      .arg(notes.errorString()));
        return false;
    }
    g_passNotes = &notes;
    const auto forgetNotes = qScopeGuard([] { g_passNotes = nullptr; });
    const QString notesPrefix = notes.filePath(QStringLiteral("pass"));
    const double wholeUs = subject.seconds * 1e6;
    double doneShare = 0;
    // The output of the coarsest try is the smallest the encoder makes.
    bool coarsestTried = false;
    qint64 smallest = 0;
    for (int tryNumber = 1; tryNumber <= kMostTries; ++tryNumber) {
        const double share = tryNumber == kMostTries ? 1 - doneShare : (1 - doneShare) * kTryShare;
        QList<FittedRun> runs;
        if (coarsestNext) {
            runs << FittedRun{0, 0, coarsest};
            coarsestTried = true;
        } else if (twoPasses) {
            runs << FittedRun{rate, 1, std::nullopt} << FittedRun{rate, 2, std::nullopt};
        } else {
            runs << FittedRun{rate, 0, std::nullopt};
        }
        // A first pass is quicker than the one that writes the file.
        const double firstPassShare = runs.size() == 2 ? share / 3 : 0;
        bool rateRefused = false;
        for (const FittedRun &run : runs) {
            const ArgumentsResult args = fittedRunArguments(command, settings, sourcePicture,
                                                            subject, run, notesPrefix);
            if (!args.error.isEmpty()) {
                PrintLine(QStringLiteral("Error: ") + args.error + QLatin1Char('.'));
                return false;
            }
            *progress = ProgressFeed();
            const double from = doneShare + (run.pass == 2 ? firstPassShare : 0);
            progress->reportWithin(qint64(from * wholeUs),
                                   run.pass == 1 ? firstPassShare : share - firstPassShare,
                                   qint64(wholeUs));
            const ChildRun child = runFfmpegWithProgress(args.arguments, progress);
            // MPEG-style encoders refuse a rate below what their coarsest
            // steps reach instead of trying it.
            if (coarsest && child.errors.contains("bitrate too low")) {
                rateRefused = true;
                break;
            }
            if (run.pass == 1) {
                if (!ffmpegEndedWell(QStringLiteral("the first pass"), child, command))
                    return false;
            } else if (!conversionWroteOutput(child, command, *progress)) {
                return false;
            }
        }
        doneShare += share;
        const int triesLeft = kMostTries - tryNumber;
        if (rateRefused) {
            coarsestNext = true;
            continue;
        }
        const qint64 measured = QFileInfo(command.output).size();
        if (coarsestTried) {
            if (measured <= limitBytes)
                return true;
            smallest = measured;
            break;
        }
        search.record(rate, measured);
        if (search.lastFitsWell())
            return true;
        const std::optional<double> next = search.next(triesLeft);
        if (!next && search.lastFits())
            return true;
        // With nothing fitted, the last try of an MPEG-style encoder is its
        // smallest output.
        coarsestNext = !next || (coarsest && triesLeft == 1 && !search.bestFit());
        if (coarsestNext && !coarsest)
            break;
        rate = next.value_or(rate);
    }
    if (smallest == 0)
        smallest = search.smallestBytes();
    PrintLine(LimitUnreachableText(
        limitBytes, RoundedUpSize(std::max(smallest, SmallestPossibleBytes(subject)))));
    return false;
}

int probeAndReport(const QString &input)
{
    // The old encoder proved a source by converting a thousandth of a second
    // of it into the scratch file. Decoding the first picture and the first
    // moment of sound proves the same without writing anything (the
    // program's folder may well be read-only).
    if (reportSourceProblem(input))
        return 1;
    const ProbeResult probed =
        ProbeMedia(input, ProbeDepth::FirstFrames, [] { return StopSignalReceived() != 0; });
    endIfStopped();
    if (probed.problem) {
        PrintLine(SourceProblemText(*probed.problem));
        return 1;
    }
    PrintLines(ProbeReport(*probed.facts));
    return 0;
}

}  // namespace

int RunProbe(const LegacyCommand &command)
{
    return probeAndReport(command.input);
}

int RunProbeSession()
{
    // Paths come on standard input, each ended by a NUL (the one byte no
    // path holds); each report ends with a NUL in turn. FFmpeg's libraries
    // are loaded once for all of them.
    QByteArray pending;
    char buffer[4096];
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, kTickMs);
        endIfStopped();
        if (ready <= 0)
            continue;
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return 0;
        pending.append(buffer, got);
        qsizetype end;
        while ((end = pending.indexOf('\0')) >= 0) {
            const QString path = QFile::decodeName(pending.left(end));
            pending.remove(0, end + 1);
            probeAndReport(path);
            EndReport();
        }
    }
}

int RunConversion(const LegacyCommand &given)
{
    const LegacyCommand command = withAbsoluteInput(given);
    const CheckedSettings settings = checkSourceAndSettings(command);
    if (!settings.settings)
        return settings.exitCode;
    const SizeLimitRead limit = ReadSizeLimit(command);
    if (!limit.error.isEmpty()) {
        PrintLine(QStringLiteral("Error: ") + limit.error + QLatin1Char('.'));
        return 2;
    }
    StagedOutput output(command.output);
    if (!command.overwrite && output.finalNameTaken()) {
        PrintLine(QStringLiteral("Error: Unable to write the output file: the name is taken."));
        return 1;
    }
    std::optional<EncodeSettings> encode = forTemporaryFile(*settings.settings, command.output);
    if (!encode)
        return 2;
    if (encode->length && *encode->length <= 0) {
        PrintLine(QStringLiteral("Error: nothing to convert: the selection is empty (its length "
                                 "is 0 s)."));
        return 1;
    }
    // The source's facts give the picture size for sizes relative to it.
    // Reading them loads FFmpeg's libraries, which costs more than the
    // tool's own start: they are read only when the command line leaves the
    // answer open.
    std::optional<std::optional<MediaFacts>> facts;
    const auto sourceFacts = [&]() -> const std::optional<MediaFacts> & {
        if (!facts)
            facts = ProbeMedia(command.input, ProbeDepth::Facts).facts;
        return *facts;
    };
    if (encode->withoutPicture && sourceFacts() && !sourceFacts()->hasAudio()) {
        PrintLine(
            QStringLiteral("Error: the source has no sound, and this output holds sound "
                           "alone."));
        return 1;
    }
    double leadSeconds = 0;
    if (AsksForCopiedStreams(*encode)) {
        encode = SettleCopiedStreams(*encode, sourceFacts(),
                                     OutputFormatForFileName(command.output, encode->format));
        leadSeconds = startCopiedPictureAtKeyFrame(command.input, &*encode);
    }
    std::optional<QSize> sourcePicture;
    if (NeedsSourcePicture(*encode) && sourceFacts())
        sourcePicture = sourceFacts()->picture;
    LegacyCommand toTemporary = command;
    QString reason;
    if (!output.create(&reason)) {
        PrintLine(QStringLiteral("Error: Unable to write into the output folder: %1.").arg(reason));
        return 1;
    }
    toTemporary.output = output.temporaryPath();
    // The empty temporary file is ours to fill.
    toTemporary.overwrite = true;
    const ArgumentsResult ffmpegArgs = ConversionArguments(toTemporary, *encode, sourcePicture);
    if (!ffmpegArgs.error.isEmpty()) {
        PrintLine(QStringLiteral("Error: ") + ffmpegArgs.error + QLatin1Char('.'));
        return 2;
    }

    const auto playing = [&] {
        return sourceSeconds(command.input, [&] {
            const std::optional<MediaFacts> &known = sourceFacts();
            return known ? known->duration : std::nullopt;
        });
    };
    ProgressFeed progress(qRound64(leadSeconds * 1e6));
    if (limit.bytes) {
        const std::optional<FitSubject> subject =
            fitSubjectOf(*encode, ExpectedOutputSeconds(*encode, playing()), sourceFacts());
        if (!subject)
            return 1;
        if (!convertWithinLimit(toTemporary, *encode, sourcePicture, *subject, *limit.bytes,
                                &progress))
            return 1;
    } else if (!conversionWroteOutput(runFfmpegWithProgress(ffmpegArgs.arguments, &progress),
                                      toTemporary, progress)) {
        return 1;
    }
    const qint64 written = QFileInfo(output.temporaryPath()).size();
    // Output as long as asked for cannot have come short of the source's
    // end either: the source's length matters only when it did.
    const bool shortOfLength =
        !encode->length ||
        !ShortOutputWarning(progress.outputMicroseconds(), *encode->length).isEmpty();
    if (shortOfLength) {
        if (const std::optional<double> expected = ExpectedOutputSeconds(*encode, playing())) {
            const QString warning = ShortOutputWarning(progress.outputMicroseconds(), *expected);
            if (!warning.isEmpty())
                PrintLine(warning);
        }
    }
    const StagedOutput::Placement placed = output.place(command.overwrite);
    if (placed.path.isEmpty()) {
        PrintLine(QStringLiteral("Error: Unable to move the converted file to its name: %1.")
                      .arg(placed.failure));
        return 1;
    }
    if (!placed.atFinalName) {
        PrintLine(QStringLiteral("Error: Unable to use the output name: another file or link "
                                 "has taken it. The converted file is kept under that name "
                                 "with \"-%1\" added.")
                      .arg(placed.number));
        return 1;
    }
    PrintLine(FinishedLine(written, progress.outputMicroseconds()));
    return 0;
}

int RunSnapshot(const LegacyCommand &given)
{
    const LegacyCommand command = withAbsoluteInput(given);
    const CheckedSettings settings = checkSourceAndSettings(command);
    if (!settings.settings)
        return settings.exitCode;
    // The picture is written beside the target and named only once it is
    // complete, so a failed snapshot never passes for a fresh one. An
    // earlier picture of the same second is kept: the new one takes the
    // next free name.
    StagedOutput output(command.output);
    QString reason;
    if (!output.create(&reason)) {
        PrintLine(
            QStringLiteral("Error: Unable to write into the snapshot's folder: %1.").arg(reason));
        return 1;
    }
    const std::optional<EncodeSettings> encode =
        forTemporaryFile(*settings.settings, command.output);
    if (!encode)
        return 2;
    LegacyCommand toTemporary = command;
    toTemporary.output = output.temporaryPath();

    const ChildRun run = runChild(QStringLiteral("ffmpeg"), SnapshotArguments(toTemporary, *encode),
                                  [](const QByteArray &) {});
    if (!ffmpegEndedWell(QStringLiteral("the snapshot"), run, toTemporary))
        return 1;
    if (QFileInfo(output.temporaryPath()).size() == 0) {
        PrintLine(QStringLiteral("Error: Unable to take a picture at that second."));
        return 1;
    }
    const StagedOutput::Placement placed = output.place(false);
    if (placed.path.isEmpty()) {
        PrintLine(
            QStringLiteral("Error: Unable to name the snapshot file: %1.").arg(placed.failure));
        return 1;
    }
    PrintLine(QStringLiteral("Snapshot saved."));
    return 0;
}

}  // namespace dizaredera

#include "toolrun.h"

#include <poll.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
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

void endIfStopped()
{
    if (StopSignalReceived() == 0)
        return;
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

    ProgressFeed progress(qRound64(leadSeconds * 1e6));
    const ChildRun run =
        runChild(QStringLiteral("ffmpeg"), ffmpegArgs.arguments,
                 [&progress](const QByteArray &chunk) { PrintLines(progress.feed(chunk)); });
    if (!ffmpegEndedWell(QStringLiteral("the conversion"), run, toTemporary))
        return 1;
    const qint64 written = QFileInfo(output.temporaryPath()).size();
    if (written == 0) {
        PrintLine(QStringLiteral("Error: Unable to write the output file."));
        return 1;
    }
    // ffmpeg also ends well when nothing at all was encoded, for example
    // when the start lies past the end of the source.
    if (!progress.ended() || (progress.outputMicroseconds() <= 0 && progress.frames() <= 0)) {
        PrintLine(QStringLiteral("Error: nothing was converted; does the start lie past the end?"));
        return 1;
    }
    // Output as long as asked for cannot have come short of the source's
    // end either: the source's length matters only when it did.
    const bool shortOfLength =
        !encode->length ||
        !ShortOutputWarning(progress.outputMicroseconds(), *encode->length).isEmpty();
    if (shortOfLength) {
        const std::optional<double> playing =
            sourceSeconds(command.input, [&] {
                const std::optional<MediaFacts> &known = sourceFacts();
                return known ? known->duration : std::nullopt;
            });
        if (const std::optional<double> expected = ExpectedOutputSeconds(*encode, playing)) {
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

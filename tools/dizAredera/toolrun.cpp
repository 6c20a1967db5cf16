#include "toolrun.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <cstdio>
#include <functional>

#include "consoleout.h"
#include "encodesettings.h"
#include "ffmpegarguments.h"
#include "ffmpegmessages.h"
#include "guardedchild.h"
#include "mediaprobe.h"
#include "probereport.h"
#include "progressfeed.h"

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

void printUnableToStart(const QString &program)
{
    PrintLine(QStringLiteral("Error: Unable to start %1; is it installed?").arg(program));
}

void printFfmpegFailure(const QString &what, const ChildRun &run, const LegacyCommand &command)
{
    PrintLine(run.crashed ? QStringLiteral("Error: %1 failed: ffmpeg ended abnormally.").arg(what)
                          : QStringLiteral("Error: %1 failed (ffmpeg exit code %2).")
                                .arg(what)
                                .arg(run.exitCode));
    QStringList messages = SafeFfmpegMessages(run.errors, command.input, command.output);
    for (QString &message : messages)
        message.prepend(QStringLiteral("ffmpeg: "));
    PrintLines(messages);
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

// Reports an ffmpeg run that could not start or did not end well; true when
// it ended well.
bool ffmpegEndedWell(const QString &what, const ChildRun &run, const LegacyCommand &command)
{
    if (!run.started) {
        printUnableToStart(QStringLiteral("ffmpeg"));
        return false;
    }
    if (!run.succeeded) {
        printFfmpegFailure(what, run, command);
        return false;
    }
    return true;
}

}  // namespace

int RunProbe(const LegacyCommand &command)
{
    // The old encoder proved a source by converting a thousandth of a second
    // of it into the scratch file. Decoding the first picture and the first
    // moment of sound proves the same without writing anything (the
    // program's folder may well be read-only).
    if (reportSourceProblem(command.input))
        return 1;
    const ProbeResult probed = ProbeMedia(command.input, ProbeDepth::FirstFrames,
                                          [] { return StopSignalReceived() != 0; });
    endIfStopped();
    if (probed.problem) {
        PrintLine(SourceProblemText(*probed.problem));
        return 1;
    }
    PrintLines(ProbeReport(*probed.facts));
    return 0;
}

int RunConversion(const LegacyCommand &command)
{
    const CheckedSettings settings = checkSourceAndSettings(command);
    if (!settings.settings)
        return settings.exitCode;
    std::optional<QSize> sourcePicture;
    if (NeedsSourcePicture(*settings.settings)) {
        const ProbeResult probed = ProbeMedia(command.input, ProbeDepth::Facts);
        if (probed.facts)
            sourcePicture = probed.facts->picture;
    }
    const ArgumentsResult ffmpegArgs =
        ConversionArguments(command, *settings.settings, sourcePicture);
    if (!ffmpegArgs.error.isEmpty()) {
        PrintLine(QStringLiteral("Error: ") + ffmpegArgs.error + QLatin1Char('.'));
        return 2;
    }

    ProgressFeed progress;
    const ChildRun run =
        runChild(QStringLiteral("ffmpeg"), ffmpegArgs.arguments,
                 [&progress](const QByteArray &chunk) { PrintLines(progress.feed(chunk)); });
    if (!ffmpegEndedWell(QStringLiteral("the conversion"), run, command))
        return 1;
    const QFileInfo output(command.output);
    if (!output.isFile() || output.size() == 0) {
        PrintLine(QStringLiteral("Error: Unable to write the output file."));
        return 1;
    }
    // ffmpeg also ends well when nothing at all was encoded, for example
    // when the start lies past the end of the source.
    if (!progress.ended() || (progress.outputMicroseconds() <= 0 && progress.frames() <= 0)) {
        PrintLine(QStringLiteral("Error: nothing was converted; does the start lie past the end?"));
        return 1;
    }
    PrintLine(FinishedLine(output.size(), progress.outputMicroseconds()));
    return 0;
}

int RunSnapshot(const LegacyCommand &command)
{
    const CheckedSettings settings = checkSourceAndSettings(command);
    if (!settings.settings)
        return settings.exitCode;
    // The picture goes to a new file beside the target and replaces it only
    // once it is complete, so a failed snapshot never passes for a fresh one
    // nor spoils an earlier picture of the same second.
    const QFileInfo target(command.output);
    QTemporaryFile scratch(target.absolutePath() + QStringLiteral("/.snapshot-XXXXXX.") +
                           target.suffix());
    if (!scratch.open()) {
        PrintLine(QStringLiteral("Error: Unable to write into the snapshot's folder."));
        return 1;
    }
    scratch.close();
    LegacyCommand toScratch = command;
    toScratch.output = scratch.fileName();

    const ChildRun run =
        runChild(QStringLiteral("ffmpeg"), SnapshotArguments(toScratch, *settings.settings),
                 [](const QByteArray &) {});
    if (!ffmpegEndedWell(QStringLiteral("the snapshot"), run, toScratch))
        return 1;
    if (QFileInfo(scratch.fileName()).size() == 0) {
        PrintLine(QStringLiteral("Error: Unable to take a picture at that second."));
        return 1;
    }
    if (std::rename(QFile::encodeName(scratch.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        PrintLine(QStringLiteral("Error: Unable to replace the snapshot file."));
        return 1;
    }
    scratch.setAutoRemove(false);
    PrintLine(QStringLiteral("Snapshot saved."));
    return 0;
}

}  // namespace dizaredera

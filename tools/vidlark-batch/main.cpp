#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include "batchoptions.h"
#include "batchrun.h"
#include "batchsetup.h"
#include "convert/conversionslots.h"
#include "desktop/appinfo.h"
#include "record/pathlimits.h"
#include "settings/accesstoken.h"
#include "settings/profilefiles.h"
#include "settings/starterprofile.h"
#include "settings/startupfolders.h"
#include "sourcelist.h"
#include "terminaltext.h"
#include "terminalwidth.h"
#include "terminationsignals.h"

namespace {

// Hands 2 back for main to return, so that main's local objects are destroyed normally, which a
// direct call to exit() would skip.
int CommandLineError(const QString &reason)
{
    QTextStream err(stderr);
    err << "vidlark-batch: " << reason << '\n' << BatchTryHelpLine() << '\n';
    return 2;
}

void Warn(const QString &message)
{
    QTextStream err(stderr);
    const QString line = QString(message).replace(QLatin1String("\r\n"), QLatin1String(" "));
    // Names in it must not act on the terminal.
    err << "vidlark-batch: " << TerminalSafeOn(STDERR_FILENO, line) << '\n';
}

BatchConsole ConsoleOfStandardOutput()
{
    BatchConsole console;
    console.terminal = ::isatty(STDOUT_FILENO) == 1;
    // When the width is unknown, as with output sent to a file, console keeps the width that
    // BatchConsole starts with.
    if (const auto columns = TerminalWidth::Columns())
        console.width = *columns;
    return console;
}

// The user's folders, with the starter profile a new user finds there as in
// the window.
vidlark::StartupOutcome StartupOfThisUser()
{
    vidlark::StartupOutcome startup = vidlark::ComputeStartupValues(
        vidlark::StartupPlacesOfThisUser(QCoreApplication::applicationDirPath()));
    // No profile is created once startup has to end; the caller reads terminate and the messages.
    if (startup.terminate)
        return startup;
    QString starterError;
    // A failure here only adds a message and leaves terminate alone, so the batch goes on without
    // the starter profile.
    if (vidlark::CreateStarterProfile(startup.values, &starterError) ==
        vidlark::StarterProfileOutcome::Failed)
        startup.messages << QStringLiteral("starter profile not created: ") + starterError;
    return startup;
}

// The contents of the --files-from lists, or why one cannot be read.
// Reading a list may wait for ever: standard input on a terminal until
// Ctrl-D, a FIFO until something opens it for writing. So the lists are
// read on a thread of their own, and a stop signal meanwhile ends the batch
// at once with its exit status; nothing has been written yet.
std::optional<QList<QByteArray>> ReadListsUnlessStopped(const QStringList &names,
                                                        vidlark::TerminationSignals &stopSignals,
                                                        QString &error)
{
    QList<QByteArray> lists;
    if (names.isEmpty())
        return lists;
    bool allRead = true;
    QThread *reader = QThread::create([&] {
        for (const QString &name : names) {
            const auto list = ReadSourceList(name, error);
            allRead = list.has_value();
            if (!allRead)
                return;
            lists.append(*list);
        }
    });
    QEventLoop loop;
    int stoppedBy = 0;
    QObject::connect(reader, &QThread::finished, &loop, &QEventLoop::quit);
    QObject::connect(&stopSignals, &vidlark::TerminationSignals::terminationRequested, &loop,
                     [&](int signalNumber) {
                         stoppedBy = signalNumber;
                         loop.quit();
                     });
    reader->start();
    loop.exec();
    if (stoppedBy) {
        Warn(QStringLiteral("stopped by signal %1 while reading the list of files").arg(stoppedBy));
        // The reader may be held in a read that never returns: no ordinary
        // exit could wait for it.
        ::_exit(128 + stoppedBy);
    }
    reader->wait();
    delete reader;
    if (!allRead)
        return std::nullopt;
    return lists;
}

// The files of the command line followed by those of the lists, each once.
std::optional<QStringList> SourcesToConvert(BatchOptions &options,
                                            vidlark::TerminationSignals &stopSignals,
                                            QString &error)
{
    QStringList files = options.files;
    const auto lists = ReadListsUnlessStopped(options.fileLists, stopSignals, error);
    if (!lists)
        return std::nullopt;
    for (const QByteArray &list : *lists) {
        const SourceNames listed = SourceNamesOf(list, options.nullSeparated);
        files += listed.names;
        options.namesThatLostBytes.insert(listed.lostBytes);
    }
    const DistinctSources distinct = WithoutRepeats(files, QDir::currentPath());
    for (const QString &name : distinct.repeated)
        Warn(RepeatedSourceWarning(name));
    return distinct.files;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vidlark-batch"));

    BatchCommandLine commandLine = ParseBatchCommandLine(app.arguments().mid(1));
    QList<QByteArray> givenArguments;
    for (int i = 1; i < argc; ++i)
        givenArguments.append(QByteArray(argv[i]));
    commandLine.options.namesThatLostBytes = vidlark::NamesThatLoseBytes(givenArguments);
    NameArgumentsByTheirBytes(commandLine.options.files, givenArguments,
                              commandLine.options.namesThatLostBytes);
    QTextStream out(stdout);
    switch (commandLine.action) {
        case BatchCommandLine::Action::Help: {
            // Help is shown even when the user's folders cannot be used;
            // then without the profiles.
            const vidlark::StartupOutcome startup = StartupOfThisUser();
            out << BatchHelpText(
                startup.terminate ? QStringList() : vidlark::AllProfiles(startup.values),
                vidlark::UsableCpuCount());
            return 0;
        }
        case BatchCommandLine::Action::Version:
            out << "vidlark-batch (" << vidlark::appNameAndVersion().simplified() << ")\n";
            return 0;
        case BatchCommandLine::Action::Error:
            return CommandLineError(commandLine.error);
        case BatchCommandLine::Action::ListProfiles:
        case BatchCommandLine::Action::Run:
            break;
    }

    // Handled before the first encoder starts, so that no stop signal can
    // leave one running without its batch.
    vidlark::TerminationSignals stopSignals;

    const QString programDir = QCoreApplication::applicationDirPath();
    const vidlark::StartupOutcome startup = StartupOfThisUser();
    for (const QString &message : startup.messages)
        Warn(message);
    if (startup.terminate)
        return 2;
    if (commandLine.action == BatchCommandLine::Action::ListProfiles) {
        for (const QString &profile : vidlark::AllProfiles(startup.values))
            out << profile << '\n';
        return 0;
    }
    const vidlark::EncoderTool tool{programDir, startup.values.AccessToken};
    if (tool.accessToken.isEmpty()) {
        Warn(QStringLiteral("no access token in %1/Config/tools.ini").arg(programDir));
        return 2;
    }
    QString listError;
    const auto sources = SourcesToConvert(commandLine.options, stopSignals, listError);
    if (!sources)
        return CommandLineError(listError);
    commandLine.options.files = *sources;
    const BatchSetup setup =
        ResolveBatchSetup(commandLine.options, startup.values, QDir::currentPath());
    if (!setup.settings)
        return CommandLineError(setup.error);

    BatchRun run(*setup.settings, tool, ConsoleOfStandardOutput());
    QObject::connect(&run, &BatchRun::finished, &app, &QCoreApplication::exit);
    QObject::connect(&stopSignals, &vidlark::TerminationSignals::terminationRequested, &run,
                     &BatchRun::interrupt);
    TerminalWidth terminalWidth;
    QObject::connect(&terminalWidth, &TerminalWidth::changed, &run, &BatchRun::setWidth);
    QTimer::singleShot(0, &run, &BatchRun::start);
    return app.exec();
}

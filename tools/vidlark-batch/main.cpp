#include <sys/ioctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <QTimer>

#include "batchoptions.h"
#include "batchrun.h"
#include "batchsetup.h"
#include "desktop/appinfo.h"
#include "settings/accesstoken.h"
#include "settings/starterprofile.h"
#include "settings/startupfolders.h"
#include "terminationsignals.h"

namespace {

int CommandLineError(const QString &reason)
{
    QTextStream err(stderr);
    err << "vidlark-batch: " << reason << '\n' << BatchTryHelpLine() << '\n';
    return 2;
}

BatchConsole ConsoleOfStandardOutput()
{
    BatchConsole console;
    console.terminal = ::isatty(STDOUT_FILENO) == 1;
    winsize size = {};
    if (console.terminal && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        console.width = size.ws_col;
    return console;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vidlark-batch"));

    const BatchCommandLine commandLine = ParseBatchCommandLine(app.arguments().mid(1));
    QTextStream out(stdout);
    switch (commandLine.action) {
        case BatchCommandLine::Action::Help:
            out << BatchHelpText();
            return 0;
        case BatchCommandLine::Action::Version:
            out << "vidlark-batch (" << vidlark::appNameAndVersion().simplified() << ")\n";
            return 0;
        case BatchCommandLine::Action::Error:
            return CommandLineError(commandLine.error);
        case BatchCommandLine::Action::Run:
            break;
    }

    // Handled before the first encoder starts, so that no stop signal can
    // leave one running without its batch.
    vidlark::TerminationSignals stopSignals;

    const QString programDir = QCoreApplication::applicationDirPath();
    const vidlark::StartupOutcome startup =
        vidlark::ComputeStartupValues(vidlark::StartupPlacesOfThisUser(programDir));
    QTextStream err(stderr);
    for (const QString &message : startup.messages)
        err << "vidlark-batch: "
            << QString(message).replace(QLatin1String("\r\n"), QLatin1String(" ")) << '\n';
    if (startup.terminate)
        return 2;
    // A new user finds the starter profile here as in the window.
    QString starterError;
    if (vidlark::CreateStarterProfile(startup.values, &starterError) ==
        vidlark::StarterProfileOutcome::Failed)
        err << "vidlark-batch: starter profile not created: " << starterError << '\n';
    const vidlark::EncoderTool tool{programDir, startup.values.AccessToken};
    if (tool.accessToken.isEmpty()) {
        err << "vidlark-batch: no access token in " << programDir << "/Config/tools.ini\n";
        return 2;
    }
    const BatchSetup setup =
        ResolveBatchSetup(commandLine.options, startup.values, QDir::currentPath());
    if (!setup.settings)
        return CommandLineError(setup.error);

    BatchRun run(*setup.settings, tool, ConsoleOfStandardOutput());
    QObject::connect(&run, &BatchRun::finished, &app, &QCoreApplication::exit);
    QObject::connect(&stopSignals, &vidlark::TerminationSignals::terminationRequested, &run,
                     &BatchRun::interrupt);
    QTimer::singleShot(0, &run, &BatchRun::start);
    return app.exec();
}

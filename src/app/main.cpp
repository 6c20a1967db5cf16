// Entry: one instance per user, the start-up values, the main window.
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QTextStream>
#include <cstdlib>

#include "services/appcontext.h"
#include "desktop/appcommandline.h"
#include "desktop/appinfo.h"
#include "desktop/handover.h"
#include "desktopshell.h"
#include "mainwindow/laterstarts.h"
#include "areas/list/listarea.h"
#include "mainwindow/listkeeper.h"
#include "mainwindow/mainfrm.h"
#include "mainwindow/windowcontroller.h"
#include "platformfactory.h"
#include "powerservice.h"
#include "processtable.h"
#include "services/prompter.h"
#include "record/pathlimits.h"
#include "settings/accesstoken.h"
#include "settings/starterprofile.h"
#include "settings/startupfolders.h"
#include "singleinstance.h"
#include "skin/programicon.h"
#include "terminationsignals.h"
#include "windowplatformsetup.h"

namespace {

// Qt ends the program with exit() when the X connection breaks, past the
// window's close. The window, still alive then, saves what it must on that
// way out as well; after a normal end it is gone and nothing happens here.
QPointer<TForm1> g_windowAtExit;

void SaveWhenLeavingThroughExit()
{
    if (g_windowAtExit)
        g_windowAtExit->saveWithoutDisplay();
}

// Help, version or a wrong command line: said on the terminal, no window.
int AnswerCommandLine(const vidlark::AppCommandLine &commandLine)
{
    switch (commandLine.action) {
        case vidlark::AppCommandLine::Action::Help:
            QTextStream(stdout) << vidlark::AppHelpText();
            return 0;
        case vidlark::AppCommandLine::Action::Version:
            QTextStream(stdout) << vidlark::AppVersionText();
            return 0;
        default:
            QTextStream(stderr) << vidlark::AppCommandLineErrorLine(commandLine.error);
            return 2;
    }
}

struct GivenFiles {
    QStringList openable;
    QStringList refusals;  // one message per name that cannot be opened as given
};

// A name whose bytes are not UTF-8 arrives as another text: opened by that
// text it would be another file, or none, so it is refused by name. The
// toolkit has taken its options out of `argv` by now, as out of the files.
GivenFiles SortGivenFiles(const QStringList &files, int argc, char *argv[])
{
    const vidlark::LostNames lostBytes = vidlark::ArgumentsThatLoseBytes(argc, argv);
    GivenFiles given;
    for (const QString &file : files) {
        if (lostBytes.contains(file)) {
            const QString reason = vidlark::LostBytesReason(file, lostBytes.value(file));
            qWarning("%s", qPrintable(reason));
            given.refusals.append(reason);
        } else {
            given.openable.append(file);
        }
    }
    return given;
}

}  // namespace

int main(int argc, char *argv[])
{
    // Answered before the toolkit starts, which would need a display.
    QStringList rawArguments;
    for (int i = 1; i < argc; ++i)
        rawArguments << QString::fromLocal8Bit(argv[i]);
    const vidlark::AppCommandLine early =
        vidlark::ParseAppCommandLine(rawArguments, vidlark::SingleDashOptions::LeaveToToolkit);
    if (early.action != vidlark::AppCommandLine::Action::Open)
        return AnswerCommandLine(early);

    const vidlark::WindowPlatformSetup platform;
    if (!platform.plan().notice.isEmpty())
        QTextStream(stderr) << platform.plan().notice << '\n';
    if (platform.plan().action == vidlark::WindowPlatformPlan::Action::NoDisplay)
        return 2;
    // Only the preview panel needs a native window of its own (it hosts the
    // player); its siblings stay plain widgets.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    platform.restoreUserEnvironment();
    QApplication::setApplicationName(QStringLiteral("Vidlark"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vidlark"));
    // Ties the window to the desktop entry (its icon, the dock's progress).
    QGuiApplication::setDesktopFileName(vidlark::appDesktopId());
    InstallProgramIcon();

    // Ended from outside (the session, `kill`, Ctrl+C): leave through the
    // normal exit so that the tools end and the history is saved.
    bool terminationRequested = false;
    QPointer<TForm1> mainWindow;
    vidlark::TerminationSignals termination;
    QObject::connect(&termination, &vidlark::TerminationSignals::terminationRequested, &app,
                     [&terminationRequested, &mainWindow] {
                         terminationRequested = true;
                         if (mainWindow)
                             mainWindow->closeWithoutQuestion();
                         // Also that of a message box or dialog waiting for
                         // an answer, and the main loop yet to begin.
                         vidlark::LeaveEveryEventLoop();
                     });

    // Files to open ("Open with", `vidlark FILE...`), resolved here: the
    // running instance that may receive them works in another folder.
    // The toolkit has taken its own options by now; any other is unknown.
    const vidlark::AppCommandLine commandLine = vidlark::ParseAppCommandLine(
        QCoreApplication::arguments().mid(1), vidlark::SingleDashOptions::Refuse);
    if (commandLine.action != vidlark::AppCommandLine::Action::Open)
        return AnswerCommandLine(commandLine);
    const GivenFiles given = SortGivenFiles(commandLine.files, argc, argv);
    const QStringList files = vidlark::CommandLineFiles(given.openable, QDir::currentPath());
    QMessageBoxPrompter prompter;
    auto instance = vidlark::CreateSingleInstance();
    if (!instance->claim()) {
        // Another instance runs: it takes the files and comes to the front,
        // this one shows nothing but the names it could not hand over.
        instance->notifyRunningInstance(files);
        for (const QString &refusal : given.refusals) {
            if (terminationRequested)
                break;
            prompter.inform(nullptr, refusal);
        }
        return 0;
    }

    const vidlark::StartupOutcome startup = vidlark::ComputeStartupValues(
        vidlark::StartupPlacesOfThisUser(QCoreApplication::applicationDirPath()));
    QStringList messages = startup.messages + given.refusals;
    // Said once here; otherwise every file added would only be refused.
    const QString toolProblem = vidlark::AccessTokenProblem(startup.values.ProgramDir);
    if (!toolProblem.isEmpty()) {
        qWarning("%s", qPrintable(toolProblem));
        messages << toolProblem;
    }
    // A start refused for the user's folders says why on the terminal too.
    if (startup.terminate) {
        for (const QString &message : startup.messages)
            qWarning("%s", qPrintable(message));
    }
    for (const QString &message : std::as_const(messages)) {
        if (terminationRequested)
            break;
        prompter.inform(nullptr, message);
    }
    // Without the user's folders there is nothing the program could keep.
    if (startup.terminate)
        return 1;
    if (terminationRequested)
        return 0;

    // A new user starts with a profile for today's phones.
    QString starterError;
    if (vidlark::CreateStarterProfile(startup.values, &starterError) ==
        vidlark::StarterProfileOutcome::Failed)
        qWarning("Starter profile not created: %s", qPrintable(starterError));

    auto power = vidlark::CreatePowerService();
    auto desktop = vidlark::CreateDesktopShell();
    auto processes = vidlark::CreateProcessTable(startup.values.ProgramDir);
    AppContext context;
    context.values = startup.values;
    context.prompter = &prompter;
    context.power = power.get();
    context.desktop = desktop.get();
    context.processes = processes.get();
    InstallDesktopServices(context);

    TForm1 form(context);
    mainWindow = &form;
    g_windowAtExit = &form;
    std::atexit(SaveWhenLeavingThroughExit);
    ServeLaterStarts(form, *instance);
    QObject::connect(
        &app, &QGuiApplication::commitDataRequest, &form,
        [&form](QSessionManager &manager) { form.controller().commitDataRequest(manager); });
    form.show();
    // Files handed over, now or by later starts, join after the rows that
    // came back.
    form.listKeeper().restore();
    form.listArea().addFiles(files);
    return app.exec();
}

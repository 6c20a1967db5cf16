// Entry: one instance per user, the start-up values, the main window.
#include "appcontext.h"
#include "convertarea.h"
#include "mainfrm.h"
#include "platformfactory.h"
#include "powerservice.h"
#include "processtable.h"
#include "prompter.h"
#include "singleinstance.h"
#include "startupfolders.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSessionManager>

int main(int argc, char *argv[])
{
    // The preview embeds the player's X11 window: run on X11 (XWayland on
    // a Wayland desktop) unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vidlark"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vidlark"));

    auto instance = vidlark::CreateSingleInstance();
    if (!instance->claim()) {
        instance->notifyRunningInstance();
        return 0;
    }

    QMessageBoxPrompter prompter;
    const vidlark::StartupOutcome startup = vidlark::ComputeStartupValues(
        vidlark::StartupPlacesOfThisUser(QCoreApplication::applicationDirPath()));
    for (const QString &message : startup.messages)
        prompter.inform(nullptr, message);
    if (startup.terminate)
        return 1;

    auto power = vidlark::CreatePowerService();
    auto processes = vidlark::CreateProcessTable(startup.values.ProgramDir);
    AppContext context;
    context.values = startup.values;
    context.prompter = &prompter;
    context.power = power.get();
    context.processes = processes.get();
    InstallDesktopServices(context);

    TForm1 form(context);
    QObject::connect(instance.get(), &vidlark::SingleInstance::raiseRequested, &form,
                     &TForm1::bringToFront);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                     [&form](QSessionManager &manager) {
                         form.convertArea().commitDataRequest(manager);
                     });
    form.show();
    return app.exec();
}

#pragma once

#include "settings/startupvalues.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QWidget;
class Prompter;

namespace vidlark {
class DesktopShell;
class PowerService;
class ProcessTable;
}

// What the windows need from outside: the start-up values and the services
// that reach the desktop. Tests hand in fakes for the desktop services so
// that nothing is really opened, shown or powered off.
struct AppContext {
    vidlark::StartupValues values;
    Prompter *prompter = nullptr;
    vidlark::PowerService *power = nullptr;
    // The dock's progress and the notification when the queue ends.
    vidlark::DesktopShell *desktop = nullptr;
    // Ends our bundled tools by name when the program closes.
    vidlark::ProcessTable *processes = nullptr;
    // Opens a folder in the file manager or a page in the browser.
    std::function<bool(const QUrl &)> openUrl;
    // The folder dialog: an empty text when cancelled.
    std::function<QString(QWidget *owner, const QString &title, const QString &start)> pickFolder;
    // The open-file dialog for source files, opening in `folder`: empty
    // when cancelled.
    std::function<QStringList(QWidget *owner, const QString &folder)> pickSourceFiles;
};

// The desktop's own implementations (QDesktopServices, QFileDialog).
void InstallDesktopServices(AppContext &context);

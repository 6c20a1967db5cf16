#pragma once

#include <QString>
#include <memory>

class QObject;

namespace vidlark {

class DesktopShell;
class PowerService;
class PreviewPlayer;
class ProcessTable;
class SingleInstance;

// The real platform services, in one place. The program takes them from
// here; tests of the windows hand in fakes instead.

// Per user, in the user's private runtime folder.
std::unique_ptr<SingleInstance> CreateSingleInstance();

// Ends the bundled tools lying in `programDir`.
std::unique_ptr<ProcessTable> CreateProcessTable(const QString &programDir);

// An embedded player of the `preview` tool in `programDir`.
std::unique_ptr<PreviewPlayer> CreatePreviewPlayer(const QString &programDir);

// systemd-logind on the system bus.
std::unique_ptr<PowerService> CreatePowerService();

// The notification service and the dock on the session bus.
std::unique_ptr<DesktopShell> CreateDesktopShell();

}  // namespace vidlark

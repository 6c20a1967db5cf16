/*
 * Picks the concrete class behind each platform service and supplies its bus, server name or tool
 * folder. The objects get no QObject parent, so the returned pointer is their only owner.
 */
#include "platformfactory.h"

#include "desktop/appinfo.h"
#include "freedesktopshell.h"
#include "logindpowerservice.h"
#include "previewplayer.h"
#include "processtable.h"
#include "singleinstance.h"

namespace vidlark {

std::unique_ptr<SingleInstance> CreateSingleInstance()
{
    return std::make_unique<SingleInstance>(SingleInstance::DefaultServerName());
}

std::unique_ptr<ProcessTable> CreateProcessTable(const QString &programDir)
{
    return std::make_unique<ProcProcessTable>(programDir);
}

std::unique_ptr<PreviewPlayer> CreatePreviewPlayer(const QString &programDir)
{
    return std::make_unique<PreviewPlayer>(programDir);
}

std::unique_ptr<PowerService> CreatePowerService()
{
    // logind is a system service, hence the system bus; notifications and docks belong to the
    // user's session.
    return std::make_unique<LogindPowerService>(QDBusConnection::systemBus());
}

std::unique_ptr<DesktopShell> CreateDesktopShell()
{
    return std::make_unique<FreedesktopShell>(QDBusConnection::sessionBus(), appDesktopId());
}

}  // namespace vidlark

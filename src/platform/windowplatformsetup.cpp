#include "windowplatformsetup.h"

#include <sys/stat.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QFile>
#include <QString>

namespace vidlark {

WindowPlatformSetup::WindowPlatformSetup()
    : m_userHadValue(qEnvironmentVariableIsSet("QT_QPA_PLATFORM")),
      m_userValue(qgetenv("QT_QPA_PLATFORM"))
{
    m_plan = PlanWindowPlatform(QString::fromLocal8Bit(m_userValue), XDisplayReachable(),
                                WaylandDisplayReachable());
    const char *platform = nullptr;
    if (m_plan.action == WindowPlatformPlan::Action::UseX11)
        platform = "xcb";
    else if (m_plan.action == WindowPlatformPlan::Action::UseWayland)
        platform = "wayland";
    if (platform && m_userValue != platform) {
        qputenv("QT_QPA_PLATFORM", platform);
        m_changed = true;
    }
}

void WindowPlatformSetup::restoreUserEnvironment() const
{
    if (!m_changed)
        return;
    if (m_userHadValue)
        qputenv("QT_QPA_PLATFORM", m_userValue);
    else
        qunsetenv("QT_QPA_PLATFORM");
}

bool XDisplayReachable()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

bool WaylandDisplayReachable()
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return true;
    QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (name.isEmpty())
        name = QStringLiteral("wayland-0");
    if (!QDir::isAbsolutePath(name)) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        name = runtime + QLatin1Char('/') + name;
    }
    struct stat status {};
    return ::stat(QFile::encodeName(name).constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

}  // namespace vidlark

/*
 * Turns the requested platform names and two display flags into one start decision. The checks run
 * in a fixed order and the first that fits wins: a name outside xcb and wayland, then a reachable
 * X display, then Wayland.
 */
#include "desktop/windowplatform.h"

#include <QStringList>

namespace vidlark {

namespace {

bool IsDesktopPlatform(const QString &name)
{
    return name.startsWith(QLatin1String("xcb")) || name.startsWith(QLatin1String("wayland"));
}

}  // namespace

WindowPlatformPlan PlanWindowPlatform(const QString &requested, bool xDisplayReachable,
                                      bool waylandDisplayReachable)
{
    using Action = WindowPlatformPlan::Action;
    const QStringList names = requested.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    bool asksWayland = false;
    for (const QString &name : names) {
        const QString platform = name.trimmed();
        // One such name anywhere in the list decides: "xcb;offscreen" keeps the user's choice even
        // when an X display answers.
        if (!IsDesktopPlatform(platform))
            return {Action::KeepChoice, QString()};
        asksWayland = asksWayland || platform.startsWith(QLatin1String("wayland"));
    }
    if (xDisplayReachable)
        return {Action::UseX11, QString()};
    // A list naming only xcb ends in NoDisplay here, even with Wayland reachable.
    if (waylandDisplayReachable && (names.isEmpty() || asksWayland)) {
        return {names.isEmpty() ? Action::UseWayland : Action::KeepChoice,
                QStringLiteral("vidlark: no X11 display was found; the preview needs X11 "
                               "(XWayland), so files can be converted but not played")};
    }
    return {Action::NoDisplay,
            QStringLiteral("vidlark: no display was found (DISPLAY and WAYLAND_DISPLAY name "
                           "none that answers)")};
}

}  // namespace vidlark

#pragma once

#include <QByteArray>

#include "desktop/windowplatform.h"

namespace vidlark {

// Picks the window's platform before the application object exists: looks
// for an X display and a Wayland one, and sets QT_QPA_PLATFORM for the
// toolkit as the plan says.
class WindowPlatformSetup {
public:
    WindowPlatformSetup();
    const WindowPlatformPlan &plan() const { return m_plan; }
    // Once the application exists: the programs the window starts (file
    // manager, browser, help viewer) get the user's own environment back.
    void restoreUserEnvironment() const;

private:
    WindowPlatformPlan m_plan;
    bool m_changed = false;
    bool m_userHadValue = false;
    QByteArray m_userValue;
};

// Whether an X server accepts a connection at $DISPLAY.
bool XDisplayReachable();
// Whether a Wayland compositor's socket lies where its clients look for
// it ($WAYLAND_SOCKET, or $WAYLAND_DISPLAY, by default "wayland-0", in
// $XDG_RUNTIME_DIR).
bool WaylandDisplayReachable();

}  // namespace vidlark

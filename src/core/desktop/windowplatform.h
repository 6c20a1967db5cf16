#pragma once

#include <QString>

namespace vidlark {

// Which of Qt's platforms the window starts on. The preview embeds the
// player's X11 window, so the window runs on X11 wherever an X display
// answers (XWayland on a Wayland desktop), whatever desktop platform the
// user's environment asks for. A platform without a display (offscreen,
// vnc, ...) that the user chose is kept.
struct WindowPlatformPlan {
    enum class Action {
        UseX11,      // start the window on "xcb"
        UseWayland,  // no X display: start on "wayland", without the preview
        KeepChoice,  // leave the user's choice to Qt
        NoDisplay,   // nothing to show a window on: say so and exit 2
    };
    Action action = Action::KeepChoice;
    // One line for standard error, empty when there is nothing to say.
    QString notice;
};

// `requested` is QT_QPA_PLATFORM as the user set it (empty when unset,
// possibly a list separated by ';').
WindowPlatformPlan PlanWindowPlatform(const QString &requested, bool xDisplayReachable,
                                      bool waylandDisplayReachable);

}  // namespace vidlark

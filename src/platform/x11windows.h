#pragma once

#include <QList>
#include <QRect>
#include <QString>

struct xcb_connection_t;

namespace vidlark {

// A connection of our own to the X server, for handling another program's
// window: finding it by title, re-parenting it into one of ours and sending
// it keys. It is separate from Qt's connection, so Qt's event handling never
// sees these requests. Without a display every operation fails cleanly.
class X11Windows {
public:
    X11Windows();
    ~X11Windows();
    X11Windows(const X11Windows &) = delete;
    X11Windows &operator=(const X11Windows &) = delete;

    // False without a display or after the server went away.
    bool isOpen() const;

    // Mapped windows whose whole title is `title` (_NET_WM_NAME, else
    // WM_NAME), top-level ones and those a window manager has framed.
    QList<quint32> viewableWindowsTitled(const QString &title);
    // The process that owns a window by its _NET_WM_PID: 0 when the window
    // does not say, -1 when it is gone (its owner has just ended).
    qint64 processOf(quint32 window);

    // A window manager frames the top-level windows it manages and takes a
    // window it frames back when that window is re-parented away. So the
    // window is first withdrawn (unmapped), and embedded once the manager
    // has let go of it.
    enum class Management { Gone, Managed, Unmanaged };
    bool withdraw(quint32 window);
    Management managementOf(quint32 window);

    // Makes `window` a child of `host` covering all of it and shows it.
    bool embedFilling(quint32 window, quint32 host);
    // Sizes an embedded `window` to cover all of `host` again (the host grew
    // or shrank with the main window).
    bool fillHost(quint32 window, quint32 host);
    // A key press and release for a Latin-1 key symbol (such as 'p').
    bool sendKey(quint32 window, quint32 keysym);

private:
    quint32 atom(const char *name);
    quint8 keycodeOf(quint32 keysym);

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_netWmName = 0;
    quint32 m_utf8String = 0;
    quint32 m_netWmPid = 0;
    quint32 m_wmState = 0;
};

}  // namespace vidlark

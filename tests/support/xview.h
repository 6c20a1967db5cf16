/*
 * Wraps xcb requests into single calls with which tests read window trees, positions, properties
 * and pixels, and open, focus or close windows. A query sends its request and waits for the reply,
 * so it shows the server's state at that moment and nothing is cached. Replies are owned by the
 * code that asked and freed here, and a missing one turns into zero, false or an empty value.
 * Requests that have no reply are flushed explicitly, as they could otherwise stay in xcb's
 * buffer.
 */
#pragma once

// Header only: include it from tests that link xcb (the X11 tests).

#include <xcb/xcb.h>

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <QtGlobal>
#include <cstdlib>
#include <cstring>

// The X server's view of a window, asked on a connection of the test's own
// so that the checks do not go through the code under test.
class XView {
public:
    // The display comes from the DISPLAY variable. A running server is a precondition: root()
    // reads the connection's setup data, which exists just for a working connection.
    XView() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~XView() { xcb_disconnect(m_connection); }

    // 0 means either that the window is gone or that it is the root window, which has no parent.
    quint32 parentOf(quint32 window)
    {
        auto *tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        const quint32 parent = tree ? tree->parent : 0;
        std::free(tree);
        return parent;
    }

    // The position is relative to the parent window, so inside a window manager's frame it is an
    // offset in that frame and not a place on the screen.
    QRect geometryOf(quint32 window)
    {
        auto *geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        const QRect rect =
            geometry ? QRect(geometry->x, geometry->y, geometry->width, geometry->height) : QRect();
        std::free(geometry);
        return rect;
    }

    // A window manager announces itself on the root window.
    bool hasWindowManager()
    {
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        // The 1 asks for the atom just if it exists already. If no program has used the name so
        // far, the answer is none and the property need not be read.
        auto *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 1, sizeof name - 1, name), nullptr);
        if (!atom || atom->atom == XCB_ATOM_NONE) {
            std::free(atom);
            return false;
        }
        auto *property = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, root(), atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        std::free(atom);
        // A missing property, or one of another type, still gets a reply but with no value bytes;
        // one window id takes four.
        const bool announced = property && xcb_get_property_value_length(property) == 4;
        std::free(property);
        return announced;
    }

    // Reports what the window's own program wrote in the property, 0 if it wrote nothing. With an
    // atom that does not exist the property request fails, there is no reply, and the result is 0
    // as well.
    qint64 processOf(quint32 window)
    {
        const char name[] = "_NET_WM_PID";
        auto *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 1, sizeof name - 1, name), nullptr);
        if (!atom)
            return 0;
        auto *property = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        std::free(atom);
        qint64 pid = 0;
        if (property && xcb_get_property_value_length(property) == 4)
            pid = *static_cast<quint32 *>(xcb_get_property_value(property));
        std::free(property);
        return pid;
    }

    // The sizes of the pictures in a window's icon (_NET_WM_ICON: width,
    // height, then the pixels, for each picture).
    QList<QSize> iconSizesOf(quint32 window)
    {
        // The length is counted in units of four bytes, so 1 << 24 allows icons of up to 64 MiB
        // together.
        auto *property = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 0,
                             1u << 24),
            nullptr);
        QList<QSize> sizes;
        if (property && property->format == 32) {
            const auto *values = static_cast<const quint32 *>(xcb_get_property_value(property));
            const qint64 count = xcb_get_property_value_length(property) / 4;
            for (qint64 at = 0; at + 2 <= count;) {
                const QSize size(int(values[at]), int(values[at + 1]));
                sizes << size;
                // Steps over two size values and the pixels. A 16x16 picture at 0 puts the next at
                // 258, and a 32x32 one there ends at 1284. The 64-bit product keeps large sizes
                // from overflowing an int.
                at += 2 + qint64(size.width()) * size.height();
            }
        }
        std::free(property);
        return sizes;
    }

    // What the screen shows where `window` lies, children included.
    QByteArray capture(quint32 window)
    {
        const QRect rect = geometryOf(window);
        // Turns the window's own corner into root coordinates, because geometryOf answers relative
        // to the parent.
        auto *origin = xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, root(), 0, 0), nullptr);
        if (!origin)
            return QByteArray();
        // Reads from the root window, so whatever covers the window is in the picture too. The
        // rectangle must lie wholly on the screen, or the server refuses and the result is empty.
        auto *image = xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root(), origin->dst_x,
                          origin->dst_y, quint16(rect.width()), quint16(rect.height()), ~0u),
            nullptr);
        std::free(origin);
        QByteArray pixels;
        if (image)
            pixels = QByteArray(reinterpret_cast<const char *>(xcb_get_image_data(image)),
                                xcb_get_image_data_length(image));
        std::free(image);
        return pixels;
    }

    // The order is the stacking order, bottom window first.
    QList<quint32> childrenOf(quint32 window)
    {
        QList<quint32> children;
        auto *tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        if (tree) {
            // The list lies inside the reply, so its ids are copied before the reply is freed.
            const xcb_window_t *list = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
                children << list[i];
        }
        std::free(tree);
        return children;
    }

    // A window of this connection, i.e. of another program than the one
    // under test, left alone by window managers; shown at once.
    quint32 showForeignWindow(const QRect &rect)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        // The value for override-redirect, which tells window managers to keep off.
        const quint32 values[] = {1};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, root(), qint16(rect.x()),
                          qint16(rect.y()), quint16(rect.width()), quint16(rect.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_connection, window);
        // Sends the requests without waiting for the window to appear. Later queries on this
        // connection are handled after them. The window lasts until the connection closes.
        xcb_flush(m_connection);
        return window;
    }

    // The top-level windows of process `pid` that are shown now.
    QList<quint32> shownWindowsOf(qint64 pid)
    {
        QList<quint32> shown;
        // Looks at direct children of the root alone; a window that a manager has put into a frame
        // is not searched for inside it.
        for (quint32 window : childrenOf(root())) {
            auto *attributes = xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
            // A window destroyed since the list was read has no attributes and counts as not
            // shown.
            const bool viewable =
                attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (viewable && processOf(window) == pid)
                shown << window;
        }
        return shown;
    }

    // Asks a window to close as a window manager's close button does
    // (WM_DELETE_WINDOW).
    void askToClose(quint32 window)
    {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask the server delivers the message to the client that created the
        // window, whatever events that client selected.
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(m_connection);
    }

    // Gives the keyboard focus to a viewable window.
    bool focus(quint32 window)
    {
        // The checked form waits for the server's verdict, so no flush is needed; a window that is
        // not viewable gives an error and the result is false.
        xcb_generic_error_t *error = xcb_request_check(
            m_connection, xcb_set_input_focus_checked(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT,
                                                      window, XCB_CURRENT_TIME));
        const bool focused = error == nullptr;
        std::free(error);
        return focused;
    }

private:
    // Unlike the lookups above, creates the atom if it does not exist, so none comes back just
    // when the server gave no reply.
    xcb_atom_t atom(const char *name)
    {
        auto *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, quint16(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    // The root of the first screen; windows on further screens are not looked at.
    xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root; }

    xcb_connection_t *m_connection;
};

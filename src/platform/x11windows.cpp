#include "x11windows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace vidlark {

namespace {

// Window managers put a client one or two levels below the root (frame,
// sometimes a decoration window between); deeper windows are parts of
// programs, not top-level windows.
const int kSearchDepth = 3;
// Titles are short; a longer one is not the title looked for anyway.
const quint32 kTitleWords = 64;

// Owns one reply that xcb allocated with malloc, hence free and not delete. A null reply is
// allowed and tests false. Copying is disabled because two owners would free the same memory
// twice.
template <typename Reply>
struct Freed {
    Reply *reply;
    explicit Freed(Reply *r) : reply(r) {}
    ~Freed() { std::free(reply); }
    Freed(const Freed &) = delete;
    Freed &operator=(const Freed &) = delete;
    Reply *operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

// Gives the bytes of a text property, or nothing when the reply is missing, is not made of 8-bit
// units or was cut short. The search asks for 64 words of 4 bytes, so a title of 300 bytes leaves
// bytes_after at 44 and counts as empty instead of being compared by its first 256 bytes.
QByteArray PropertyBytes(xcb_get_property_reply_t *reply)
{
    if (!reply || reply->format != 8 || reply->bytes_after != 0)
        return QByteArray();
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                      xcb_get_property_value_length(reply));
}

// Waits for the server's verdict on a request, so it costs a round trip when no answer has come
// yet. It takes only cookies of the `_checked` calls; errors of unchecked ones arrive as events
// instead.
bool RequestSucceeded(xcb_connection_t *connection, xcb_void_cookie_t cookie)
{
    xcb_generic_error_t *error = xcb_request_check(connection, cookie);
    std::free(error);
    return error == nullptr;
}

}  // namespace

X11Windows::X11Windows()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure, never null, so the error must be asked for
    // here and the destructor disconnects in either case.
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // The display name chooses the screen: ":0.1" gives screenNumber 1 and one step. When the list
    // ends early, rem is 0 and data must not be read.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return;
    m_root = screens.data->root;
    m_netWmName = atom("_NET_WM_NAME");
    m_utf8String = atom("UTF8_STRING");
    m_netWmPid = atom("_NET_WM_PID");
    m_wmState = atom("WM_STATE");
}

X11Windows::~X11Windows()
{
    xcb_disconnect(m_connection);
}

bool X11Windows::isOpen() const
{
    return m_root != 0 && !xcb_connection_has_error(m_connection);
}

// The 0 lets the server create the name if no client has used it yet. Each call waits for its own
// reply.
quint32 X11Windows::atom(const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(m_connection, 0, quint16(std::strlen(name)), name);
    const Freed<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(m_connection, cookie, nullptr));
    return reply ? reply->atom : quint32(XCB_ATOM_NONE);
}

QList<quint32> X11Windows::viewableWindowsTitled(const QString &title)
{
    QList<quint32> found;
    if (!isOpen())
        return found;

    // The search goes level by level. The root itself is not compared; with a depth of 3, its
    // children, grandchildren and great-grandchildren are.
    std::vector<xcb_window_t> level{m_root};
    for (int depth = 0; depth < kSearchDepth && !level.empty(); ++depth) {
        // Ask for the children of the whole level first, then for the
        // title and state of each child: one round trip per kind of
        // question instead of one per window.
        std::vector<xcb_query_tree_cookie_t> trees;
        for (const xcb_window_t window : level)
            trees.push_back(xcb_query_tree(m_connection, window));
        std::vector<xcb_window_t> children;
        for (const xcb_query_tree_cookie_t cookie : trees) {
            const Freed<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(m_connection, cookie, nullptr));
            // The window was closed after its parent listed it; the rest of the level still
            // counts.
            if (!tree)
                continue;
            const xcb_window_t *list = xcb_query_tree_children(tree.reply);
            // The list lies inside the reply, which is freed at the end of this pass, so the ids
            // are copied out.
            children.insert(children.end(), list,
                            list + xcb_query_tree_children_length(tree.reply));
        }

        struct Questions {
            xcb_get_window_attributes_cookie_t attributes;
            xcb_get_property_cookie_t netName;
            xcb_get_property_cookie_t name;
        };
        std::vector<Questions> questions;
        for (const xcb_window_t window : children) {
            questions.push_back({xcb_get_window_attributes(m_connection, window),
                                 xcb_get_property(m_connection, 0, window, m_netWmName,
                                                  m_utf8String, 0, kTitleWords),
                                 xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME,
                                                  XCB_GET_PROPERTY_TYPE_ANY, 0, kTitleWords)});
        }
        level.clear();
        for (size_t i = 0; i < children.size(); ++i) {
            // All three replies are taken before anything is skipped, since xcb would keep an
            // uncollected one in memory. Index i ties them to children[i].
            const Freed<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(m_connection, questions[i].attributes, nullptr));
            const Freed<xcb_get_property_reply_t> netName(
                xcb_get_property_reply(m_connection, questions[i].netName, nullptr));
            const Freed<xcb_get_property_reply_t> name(
                xcb_get_property_reply(m_connection, questions[i].name, nullptr));
            // Skipping an unmapped window also skips what is inside it, which cannot be viewable
            // either.
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            const bool hasNetName = netName && netName->type == m_utf8String;
            // WM_NAME may be Latin-1 (STRING) or UTF-8; a title of plain
            // ASCII, as looked for here, reads the same in both.
            const QString windowTitle =
                hasNetName ? QString::fromUtf8(PropertyBytes(netName.reply))
                           : QString::fromLatin1(PropertyBytes(name ? name.reply : nullptr));
            // A match is not searched further, so equally titled windows inside it are not listed.
            if (windowTitle == title)
                found.append(children[i]);
            else
                level.push_back(children[i]);
        }
    }
    return found;
}

// Returns -1 without a connection or when the window is gone, 0 when the window names no process,
// else the id that its client stored in the property.
qint64 X11Windows::processOf(quint32 window)
{
    if (!isOpen())
        return -1;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(m_connection, 0, window, m_netWmPid, XCB_ATOM_CARDINAL, 0, 1);
    xcb_generic_error_t *error = nullptr;
    const Freed<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(m_connection, cookie, &error));
    std::free(error);
    if (!reply)
        return -1;
    // The length is in bytes, so under 4 means not even one 32-bit value. A property that is not
    // set has format 0.
    if (reply->format != 32 || xcb_get_property_value_length(reply.reply) < 4)
        return 0;
    return *static_cast<const quint32 *>(xcb_get_property_value(reply.reply));
}

// True means the server accepted the unmapping. A window manager reacts to it in its own time,
// which managementOf() can tell.
bool X11Windows::withdraw(quint32 window)
{
    return isOpen() &&
           RequestSucceeded(m_connection, xcb_unmap_window_checked(m_connection, window));
}

X11Windows::Management X11Windows::managementOf(quint32 window)
{
    if (!isOpen())
        return Management::Gone;
    // Both questions are sent before either reply is awaited, which saves a round trip.
    const xcb_query_tree_cookie_t treeCookie = xcb_query_tree(m_connection, window);
    const xcb_get_property_cookie_t stateCookie =
        xcb_get_property(m_connection, 0, window, m_wmState, m_wmState, 0, 1);
    const Freed<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, treeCookie, nullptr));
    const Freed<xcb_get_property_reply_t> state(
        xcb_get_property_reply(m_connection, stateCookie, nullptr));
    if (!tree)
        return Management::Gone;
    // Managed: framed by the manager (its parent is not the root), or a
    // WM_STATE other than Withdrawn (0) that a manager left on it.
    if (tree->parent != m_root)
        return Management::Managed;
    // This catches managers that add no frame: the parent is still the root, but WM_STATE holds,
    // for instance, 1 (Normal).
    if (state && state->format == 32 && xcb_get_property_value_length(state.reply) >= 4 &&
        *static_cast<const quint32 *>(xcb_get_property_value(state.reply)) != 0)
        return Management::Managed;
    return Management::Unmanaged;
}

bool X11Windows::embedFilling(quint32 window, quint32 host)
{
    if (!isOpen())
        return false;
    const xcb_void_cookie_t reparented =
        xcb_reparent_window_checked(m_connection, window, host, 0, 0);
    const bool reparentedOk = RequestSucceeded(m_connection, reparented);
    const bool filled = reparentedOk && fillHost(window, host);
    const xcb_void_cookie_t mapped = xcb_map_window_checked(m_connection, window);
    // Every cookie is checked, so no error is left behind on the connection.
    const bool mappedOk = RequestSucceeded(m_connection, mapped);
    return reparentedOk && filled && mappedOk;
}

bool X11Windows::fillHost(quint32 window, quint32 host)
{
    if (!isOpen())
        return false;
    const Freed<xcb_get_geometry_reply_t> hostGeometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, host), nullptr));
    if (!hostGeometry)
        return false;
    const quint32 values[] = {0, 0, quint32(hostGeometry->width), quint32(hostGeometry->height)};
    const xcb_void_cookie_t configured =
        xcb_configure_window_checked(m_connection, window,
                                     XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                     values);
    return RequestSucceeded(m_connection, configured);
}

// Searches the keyboard mapping for a key that carries the keysym and returns the lowest such
// keycode. 0 can stand for "none" because X keycodes start at 8.
quint8 X11Windows::keycodeOf(quint32 keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const quint8 first = setup->min_keycode;
    const quint8 count = quint8(setup->max_keycode - setup->min_keycode + 1);
    const xcb_get_keyboard_mapping_cookie_t cookie =
        xcb_get_keyboard_mapping(m_connection, first, count);
    const Freed<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(m_connection, cookie, nullptr));
    if (!mapping || mapping->keysyms_per_keycode == 0)
        return 0;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping.reply);
    const int total = xcb_get_keyboard_mapping_keysyms_length(mapping.reply);
    for (int i = 0; i < total; ++i) {
        if (keysyms[i] == keysym)
            return quint8(first + i / mapping->keysyms_per_keycode);
    }
    return 0;
}

// Sends a press and then a release, as a real keystroke would. True means the server accepted both
// events, not that the program acted on them.
bool X11Windows::sendKey(quint32 window, quint32 keysym)
{
    if (!isOpen() || window == 0)
        return false;
    const quint8 keycode = keycodeOf(keysym);
    if (keycode == 0)
        return false;
    bool ok = true;
    for (const quint8 type : {quint8(XCB_KEY_PRESS), quint8(XCB_KEY_RELEASE)}) {
        // xcb_send_event copies exactly 32 bytes: the size of every event.
        xcb_key_press_event_t event;
        // Clears the padding and the fields not set below; a state of 0 means that no modifier
        // such as Shift is held.
        std::memset(&event, 0, sizeof event);
        event.response_type = type;
        event.detail = keycode;
        event.time = XCB_CURRENT_TIME;
        event.root = m_root;
        event.event = window;
        event.child = XCB_NONE;
        event.same_screen = 1;
        // The event reaches only clients that selected this kind on the window. If none did, it is
        // dropped and the request still succeeds.
        const quint32 mask =
            type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE;
        const xcb_void_cookie_t sent = xcb_send_event_checked(
            m_connection, 0, window, mask, reinterpret_cast<const char *>(&event));
        // The check stands left of && so that it also runs after a failed press and collects the
        // release's answer.
        ok = RequestSucceeded(m_connection, sent) && ok;
    }
    return ok;
}

}  // namespace vidlark

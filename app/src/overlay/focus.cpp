/*
 * Finds the focused window through the X server's root properties, lets a caller's check decide
 * whether its process is the game, and only then asks for its place. Each lookup opens its own
 * connection and closes it on return, and a step that fails ends the lookup with no place set.
 */
#include "app/src/overlay/focus.hpp"

#include "launch/src/process.hpp"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tarnik::app::overlay {

namespace {

// xcb hands out replies allocated with malloc, which the caller must free.
struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, Free>;

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    // The 1 asks for existing atoms only, so an unknown name gives none instead of being created
    // on the server.
    Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The first 32-bit value of a property of the given type, or 0.
std::uint32_t first_value(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                          xcb_atom_t type) {
    if (property == XCB_ATOM_NONE)
        return 0;
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1), nullptr));
    // A missing property still gets a reply, with type none and format 0, so the reply alone
    // proves nothing.
    if (!r || r->type != type || r->format != 32 || xcb_get_property_value_length(r.get()) < 4)
        return 0;
    std::uint32_t v = 0;
    std::memcpy(&v, xcb_get_property_value(r.get()), sizeof v);
    return v;
}

} // namespace

FocusLookup find_focused_dayz_window(const DayzProcessCheck& is_dayz) {
    FocusLookup out;
    int screen_number = 0;
    // A null name means the display comes from DISPLAY. A failed connect still returns an object,
    // hence the separate error check.
    std::unique_ptr<xcb_connection_t, Disconnect> c(xcb_connect(nullptr, &screen_number));
    if (!c || xcb_connection_has_error(c.get()))
        return out;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
    for (int i = 0; i < screen_number && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return out;
    const xcb_window_t root = it.data->root;
    const xcb_window_t active =
        first_value(c.get(), root, atom(c.get(), "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    if (active == 0)
        return out;
    const auto pid = static_cast<pid_t>(
        first_value(c.get(), active, atom(c.get(), "_NET_WM_PID"), XCB_ATOM_CARDINAL));
    // A process id above the signed range turns negative in the cast and is refused here.
    if (pid <= 0 || !is_dayz || !is_dayz(pid))
        return out;
    Reply<xcb_get_geometry_reply_t> g(
        xcb_get_geometry_reply(c.get(), xcb_get_geometry(c.get(), active), nullptr));
    if (!g)
        return out;
    // Geometry gives a position relative to the parent, often a window manager's frame.
    // Translating the window's own 0,0 to the root gives the screen position: at 0,24 inside a
    // borderless frame at 100,50 it is 100,74.
    Reply<xcb_translate_coordinates_reply_t> t(xcb_translate_coordinates_reply(
        c.get(), xcb_translate_coordinates(c.get(), active, root, 0, 0), nullptr));
    if (!t)
        return out;
    out.place = Rect{t->dst_x, t->dst_y, g->width, g->height};
    return out;
}

// The check owns its copy of the path, so it can outlive the caller's.
DayzProcessCheck dayz_process_check(std::filesystem::path proc) {
    return [proc = std::move(proc)](pid_t pid) {
        return pid > 0 && launch::read_game_process(proc, static_cast<std::uint32_t>(pid));
    };
}

} // namespace tarnik::app::overlay

#include "ui/shell/overlay_x11.hpp"

#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tarnik::ui {

namespace {

struct FreeXReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using XReply = std::unique_ptr<T, FreeXReply>;

QString x_error_text(const xcb_generic_error_t* e) {
    return e ? QStringLiteral("X11 error %1").arg(e->error_code) : QStringLiteral("no reply");
}

tarnik::Result<xcb_atom_t, QString> intern_atom(xcb_connection_t* c, const char* name) {
    xcb_generic_error_t* raw = nullptr;
    XReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), &raw));
    XReply<xcb_generic_error_t> error(raw);
    if (!reply || reply->atom == XCB_ATOM_NONE)
        return tarnik::err(QStringLiteral("the atom %1 wasn't made (%2)")
                               .arg(QLatin1String(name), x_error_text(error.get())));
    return reply->atom;
}

} // namespace

tarnik::Result<void, QString> set_notification_window_type(QWindow& window) {
    // Only Qt's X11 platform: the off-screen one answers for X11 too when it
    // can reach a display, yet its windows are none of the X server's.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || xcb_connection_has_error(c))
        return tarnik::err(QStringLiteral("the connection to the X server has failed"));
    if (!window.handle())
        return tarnik::err(QStringLiteral("the window has no X11 window"));
    auto type = intern_atom(c, "_NET_WM_WINDOW_TYPE");
    if (!type)
        return tarnik::err(std::move(type).error());
    auto notification = intern_atom(c, "_NET_WM_WINDOW_TYPE_NOTIFICATION");
    if (!notification)
        return tarnik::err(std::move(notification).error());
    const xcb_atom_t types[] = {*notification};
    // Checked, so that a refusal is known here, and the property is in
    // place before the map request that showing the window sends.
    XReply<xcb_generic_error_t> refused(
        xcb_request_check(c, xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE,
                                                         static_cast<xcb_window_t>(window.winId()),
                                                         *type, XCB_ATOM_ATOM, 32, 1, types)));
    if (refused)
        return tarnik::err(
            QStringLiteral("the window's type was refused (%1)").arg(x_error_text(refused.get())));
    return {};
}

} // namespace tarnik::ui

/*
 * Finds out before Qt starts whether the X display it will depend on answers, and later writes the
 * window type onto the overlay's native window. The first step decides from the arguments and
 * environment whether a display is needed, then tries it over a short-lived xcb connection of its
 * own. The second step uses Qt's own connection, so it needs the running application and a native
 * window. Failures come back as readable text made from xcb's codes.
 */
#include "ui/shell/overlay_x11.hpp"

#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace tarnik::ui {

namespace {

// xcb allocates replies and errors with malloc and leaves them to the caller, so they go back
// through free and not delete.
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
    // Waits for the server's answer. The 0 asks for the atom to be created when it doesn't exist
    // yet.
    XReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), &raw));
    // Takes ownership only now, after the reply call has filled `raw`.
    XReply<xcb_generic_error_t> error(raw);
    if (!reply || reply->atom == XCB_ATOM_NONE)
        return tarnik::err(QStringLiteral("the atom %1 wasn't made (%2)")
                               .arg(QLatin1String(name), x_error_text(error.get())));
    return reply->atom;
}

// Qt takes "-name" and "--name" alike, each followed by its value.
std::optional<std::string> qt_argument(const std::vector<std::string>& args,
                                       std::string_view name) {
    std::optional<std::string> value;
    // The last occurrence wins: "-platform xcb -platform offscreen" gives "offscreen". An option
    // at the very end has no value and is ignored, and ++i steps over a value so that it isn't
    // read as an option.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        std::string_view a = args[i];
        if (a.starts_with("--"))
            a.remove_prefix(1);
        if (a.size() == name.size() + 1 && a.front() == '-' && a.substr(1) == name)
            value = args[++i];
    }
    return value;
}

// A list of platforms Qt tries in turn ("xcb;offscreen"), each perhaps with
// its own arguments after a colon: true when each of them is X11's.
bool only_x11_platforms(std::string_view list) {
    // Stays false for an empty list or one of semicolons alone. "xcb:arg;xcb" gives true, while
    // "xcb;offscreen" fails at its second entry.
    bool any = false;
    while (!list.empty()) {
        const auto end = list.find(';');
        const auto entry = list.substr(0, end);
        if (!entry.empty()) {
            if (entry.substr(0, entry.find(':')) != "xcb")
                return false;
            any = true;
        }
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    }
    return any;
}

QString x11_connection_problem(int code, const std::string& display) {
    // Comes before the code is looked at, since without a name the messages below would have
    // nothing to show.
    if (display.empty())
        return QStringLiteral("no X display is named (DISPLAY is not set)");
    const QString name = QString::fromLocal8Bit(display.c_str());
    switch (code) {
    case XCB_CONN_CLOSED_PARSE_ERR:
        return QStringLiteral("\"%1\" isn't the name of an X display").arg(name);
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return QStringLiteral("the X display %1 has no such screen").arg(name);
    case XCB_CONN_ERROR:
        return QStringLiteral("the X display %1 can't be reached: no X server answers there, or it "
                              "refused the connection")
            .arg(name);
    default:
        return QStringLiteral("the connection to the X display %1 failed (xcb error %2)")
            .arg(name)
            .arg(code);
    }
}

} // namespace

std::optional<std::string>
x11_display_qt_needs(const std::vector<std::string>& args,
                     const std::function<const char*(const char*)>& env) {
    // set() tells an empty variable from a missing one and value() doesn't: an empty
    // WAYLAND_DISPLAY still counts as a Wayland session, while an empty QT_QPA_PLATFORM counts as
    // not given.
    const auto set = [&](const char* name) { return env(name) != nullptr; };
    const auto value = [&](const char* name) {
        const char* v = env(name);
        return std::string_view(v ? v : "");
    };
    bool x11_alone = false;
    // The first source present decides alone: with "-platform wayland;xcb" the answer is none,
    // whatever the environment says.
    if (const auto platform = qt_argument(args, "platform"))
        x11_alone = only_x11_platforms(*platform);
    else if (!value("QT_QPA_PLATFORM").empty())
        x11_alone = only_x11_platforms(value("QT_QPA_PLATFORM"));
    else
        x11_alone = !set("WAYLAND_DISPLAY") && value("XDG_SESSION_TYPE") != "wayland";
    if (!x11_alone)
        return std::nullopt;
    return qt_argument(args, "display").value_or(std::string());
}

tarnik::Result<void, QString> check_x11_display(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        if (argv[i])
            args.emplace_back(argv[i]);
    const auto display =
        x11_display_qt_needs(args, [](const char* name) { return std::getenv(name); });
    if (!display)
        return {};
    // xcb reads DISPLAY itself when given no name, as Qt has it do.
    xcb_connection_t* c = xcb_connect(display->empty() ? nullptr : display->c_str(), nullptr);
    // xcb_connect() doesn't return null on failure; the error sits in the connection object. It is
    // read before xcb_disconnect(), which frees that object and is due for a failed connection
    // too.
    const int code = xcb_connection_has_error(c);
    xcb_disconnect(c);
    if (code == 0)
        return {};
    // Read only for the message, so that it names the display xcb took from the environment.
    const char* from_env = std::getenv("DISPLAY");
    return tarnik::err(x11_connection_problem(
        code, display->empty() ? std::string(from_env ? from_env : "") : *display));
}

tarnik::Result<void, QString> set_notification_window_type(QWindow& window) {
    // Only Qt's X11 platform: the off-screen one answers for X11 too when it
    // can reach a display, yet its windows are none of the X server's.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || xcb_connection_has_error(c))
        return tarnik::err(QStringLiteral("the connection to the X server has failed"));
    // Tested before winId() below, which would create a native window if there were none.
    if (!window.handle())
        return tarnik::err(QStringLiteral("the window has no X11 window"));
    auto type = intern_atom(c, "_NET_WM_WINDOW_TYPE");
    if (!type)
        return tarnik::err(std::move(type).error());
    auto notification = intern_atom(c, "_NET_WM_WINDOW_TYPE_NOTIFICATION");
    if (!notification)
        return tarnik::err(std::move(notification).error());
    // Replace mode with a single element of 32 bits leaves this as the only type, dropping those
    // already on the window.
    const xcb_atom_t types[] = {*notification};
    // Checked, so that a refusal is known here, and the property is in
    // place before the map request that showing the window sends.
    XReply<xcb_generic_error_t> refused(
        xcb_request_check(c, xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE,
                                                         static_cast<xcb_window_t>(window.winId()),
                                                         *type, XCB_ATOM_ATOM, 32, 1, types)));
    // A null result from xcb_request_check() means that the server accepted the change.
    if (refused)
        return tarnik::err(
            QStringLiteral("the window's type was refused (%1)").arg(x_error_text(refused.get())));
    return {};
}

} // namespace tarnik::ui

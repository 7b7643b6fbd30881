#include "app/src/bridge/app_window_bridge.hpp"

#include "app/src/bridge/notices.hpp"
#include "ui/bridge/tray_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/words/app_global.hpp"
#include "ui/words/mc.hpp"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>

#include <limits>

namespace tarnik::app {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

void set(QObject* o, const char* name, const QVariant& v) {
    if (o)
        o->setProperty(name, v);
}

void show(QQuickWindow* win) {
    if (!win->isVisible() || (win->windowStates() & Qt::WindowMinimized))
        win->showNormal();
    win->raise();
    win->requestActivate();
}

// Three names and the number of the rest.
void set_three(QObject* mc, const std::vector<std::string>& names, const char* n1, const char* n2,
               const char* n3, const char* more) {
    const char* fields[] = {n1, n2, n3};
    for (std::size_t i = 0; i < 3; ++i)
        set(mc, fields[i], i < names.size() ? text(names[i]) : QString());
    const std::size_t rest = names.size() > 3 ? names.size() - 3 : 0;
    set(mc, more, static_cast<int>(std::min<std::size_t>(rest, std::numeric_limits<int>::max())));
}

int count_of(std::size_t n) {
    return static_cast<int>(std::min<std::size_t>(n, std::numeric_limits<int>::max()));
}

} // namespace

QString account_initial_of(const QString& name) {
    if (name.isEmpty())
        return {};
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first).toUpper();
}

AppWindowBridge::AppWindowBridge(std::weak_ptr<ui::MainWindow> window,
                                 std::shared_ptr<Notices> notices)
    : window_(std::move(window)), notices_(std::move(notices)) {}

void AppWindowBridge::show_toast(std::int32_t kind, std::string t) {
    if (window_.lock() && notices_)
        notices_->show(kind, std::move(t));
}

void AppWindowBridge::identity(std::string account_name) {
    if (auto w = window_.lock()) {
        auto* app = w->global<ui::App>();
        const QString name = text(account_name);
        set(app, "account_name", name);
        set(app, "account_initial", account_initial_of(name));
    }
}

void AppWindowBridge::accounts_state(bool steam_running, bool signed_in,
                                     std::string signed_in_account, bool dayz_running) {
    if (auto w = window_.lock()) {
        auto* app = w->global<ui::App>();
        set(app, "steam_state", !steam_running ? 0 : (signed_in ? 2 : 1));
        set(app, "signed_in_account", signed_in ? text(signed_in_account) : QString());
        set(app, "dayz_running", dayz_running);
    }
}

void AppWindowBridge::switching_to(std::string account) {
    if (auto w = window_.lock())
        set(w->global<ui::App>(), "switching_to", text(account));
}

void AppWindowBridge::last_session(bool shown, std::string start_time, std::int32_t seconds,
                                   std::string mod) {
    if (auto w = window_.lock()) {
        auto* app = w->global<ui::App>();
        set(app, "crash_notice_shown", shown);
        set(app, "crash_notice_time", text(start_time));
        set(app, "crash_notice_seconds", seconds);
        set(app, "crash_notice_mod", text(mod));
    }
}

void AppWindowBridge::crash_dismissed() {
    if (auto w = window_.lock())
        set(w->global<ui::App>(), "crash_notice_shown", false);
}

void AppWindowBridge::update_ready(std::string version) {
    if (auto w = window_.lock())
        set(w->global<ui::App>(), "ready_version", text(version));
}

void AppWindowBridge::mods_reading(std::int32_t libraries) {
    if (auto w = window_.lock()) {
        auto* mc = w->global<ui::Mc>();
        set(mc, "libraries_reading", libraries);
        set(mc, "check_phase", 1);
    }
}

void AppWindowBridge::steam_missing() {
    if (auto w = window_.lock())
        set(w->global<ui::Mc>(), "check_phase", 3);
}

void AppWindowBridge::mod_check_result(ModCheckResult r) {
    auto w = window_.lock();
    if (!w)
        return;
    auto* mc = w->global<ui::Mc>();
    set(mc, "installed_count", r.installed_count);
    set(mc, "unlisted_found", count_of(r.unlisted.size()));
    set_three(mc, r.unlisted, "unlisted_name_1", "unlisted_name_2", "unlisted_name_3",
              "unlisted_more");
    set(mc, "unreadable_library_count", count_of(r.unreadable_libraries.size()));
    set_three(mc, r.unreadable_libraries, "unreadable_library_1", "unreadable_library_2",
              "unreadable_library_3", "unreadable_library_more");
    set(mc, "check_day", r.check_day);
    set(mc, "check_date_text", text(r.check_date_text));
    set(mc, "check_time_text", text(r.check_time_text));
    set(mc, "check_phase", 2);
}

void AppWindowBridge::tray_count(std::uint64_t downloading, std::uint64_t queued) {
    auto w = window_.lock();
    if (!w)
        return;
    constexpr std::uint64_t top = std::numeric_limits<int>::max();
    const std::uint64_t sum =
        downloading > top || queued > top - std::min(downloading, top) ? top : downloading + queued;
    show(w->window());
    set(w->global<ui::TrayBridge>(), "downloading_count", static_cast<int>(std::min(sum, top)));
}

void AppWindowBridge::show_window() {
    if (auto w = window_.lock())
        show(w->window());
}

void AppWindowBridge::quit() {
    if (window_.lock() && QCoreApplication::instance())
        QCoreApplication::quit();
}

void AppWindowBridge::copy_to_clipboard(std::string t) {
    if (!window_.lock())
        return;
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text(t));
}

void AppWindowBridge::go_to_page(std::int32_t page) {
    if (auto w = window_.lock())
        w->go_to_page(page);
}

} // namespace tarnik::app

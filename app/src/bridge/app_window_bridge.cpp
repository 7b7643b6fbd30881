/*
 * Carries the services' results to the interface: std strings and counts are turned into Qt values
 * and posted to the App, Mc and TrayBridge globals, while toasts go to Notices and a few calls act
 * on the window or the application itself. The object keeps no copy of what it posts, so the
 * globals hold the state. A locked window handle is held until the call's work is done, so the
 * globals fetched from it stay valid meanwhile. Where a phase goes with figures, the figures are
 * posted first.
 */
#include "app/src/bridge/app_window_bridge.hpp"

#include "app/src/bridge/notices.hpp"
#include "ui/bridge/tray_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/words/app_global.hpp"
#include "ui/words/mc.hpp"

#include "ui/shell/clipboard.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>

#include <limits>

namespace tarnik::app {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

void show(QQuickWindow* win) {
    // showNormal is kept for a hidden or minimised window, since it would also shrink a maximised
    // one back to its normal size.
    if (!win->isVisible() || (win->windowStates() & Qt::WindowMinimized))
        win->showNormal();
    win->raise();
    win->requestActivate();
}

// The name at `i`, or empty.
QString name_at(const std::vector<std::string>& names, std::size_t i) {
    return i < names.size() ? text(names[i]) : QString();
}

// The number of names past the first three.
int rest_of(const std::vector<std::string>& names) {
    // The test comes first because size_t would wrap below zero: two names give 0, five give 2.
    const std::size_t rest = names.size() > 3 ? names.size() - 3 : 0;
    return static_cast<int>(std::min<std::size_t>(rest, std::numeric_limits<int>::max()));
}

// Clamps rather than casts, so a count too large for int shows as the largest int and not as a
// negative number.
int count_of(std::size_t n) {
    return static_cast<int>(std::min<std::size_t>(n, std::numeric_limits<int>::max()));
}

} // namespace

QString account_initial_of(const QString& name) {
    if (name.isEmpty())
        return {};
    // A character outside the basic plane takes two UTF-16 units, and cutting between them would
    // leave half a character. The size test covers a name that ends after a lone high surrogate.
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first).toUpper();
}

AppWindowBridge::AppWindowBridge(std::weak_ptr<ui::MainWindow> window,
                                 std::shared_ptr<Notices> notices)
    : window_(std::move(window)), notices_(std::move(notices)) {}

// The window is locked merely to see whether it still exists; a null notices_ drops the toast as
// well.
void AppWindowBridge::show_toast(std::int32_t kind, std::string t) {
    if (window_.lock() && notices_)
        notices_->show(kind, std::move(t));
}

void AppWindowBridge::identity(std::string account_name) {
    if (auto w = window_.lock()) {
        auto* app = w->global<ui::App>();
        const QString name = text(account_name);
        app->post_account_name(name);
        app->post_account_initial(account_initial_of(name));
    }
}

void AppWindowBridge::accounts_state(bool steam_running, bool signed_in,
                                     std::string signed_in_account, bool dayz_running,
                                     bool not_answering) {
    if (auto w = window_.lock()) {
        auto* app = w->global<ui::App>();
        // The order of the tests decides when several flags are set: a Steam that isn't running
        // outranks all else, and signed_in outranks not_answering, so both together show SignedIn.
        app->post_steam_state(!steam_running  ? ui::SteamState::NotRunning
                              : signed_in     ? ui::SteamState::SignedIn
                              : not_answering ? ui::SteamState::NotAnswering
                                              : ui::SteamState::NotSignedIn);
        // An empty name is posted when nobody is signed in, so that the previous account's name
        // doesn't stay on.
        app->post_signed_in_account(signed_in ? text(signed_in_account) : QString());
        app->post_dayz_running(dayz_running);
    }
}

void AppWindowBridge::switching_to(std::string account) {
    if (auto w = window_.lock())
        w->global<ui::App>()->post_switching_to(text(account));
}

void AppWindowBridge::mods_busy(bool busy) {
    if (auto w = window_.lock())
        w->global<ui::App>()->post_mods_busy(busy);
}

void AppWindowBridge::last_session(bool shown, std::string start_time, std::int32_t seconds,
                                   std::string mod) {
    if (auto w = window_.lock()) {
        auto* app = w->global<ui::App>();
        app->post_crash_notice_shown(shown);
        app->post_crash_notice_time(text(start_time));
        app->post_crash_notice_seconds(seconds);
        app->post_crash_notice_mod(text(mod));
    }
}

void AppWindowBridge::crash_dismissed() {
    if (auto w = window_.lock())
        w->global<ui::App>()->post_crash_notice_shown(false);
}

void AppWindowBridge::update_ready(std::string version) {
    if (auto w = window_.lock())
        w->global<ui::App>()->post_ready_version(text(version));
}

// Leaves the ready version posted by update_ready as it is.
void AppWindowBridge::update_failed(std::string version, std::string why) {
    if (auto w = window_.lock()) {
        auto* app = w->global<ui::App>();
        app->post_update_failure(text(why));
        app->post_failed_update_version(text(version));
    }
}

void AppWindowBridge::mods_reading(std::int32_t libraries) {
    if (auto w = window_.lock()) {
        auto* mc = w->global<ui::Mc>();
        mc->post_libraries_reading(libraries);
        mc->post_check_phase(ui::CheckPhase::Checking);
    }
}

// Changes the phase alone; the counts and names of an earlier check stay in Mc.
void AppWindowBridge::steam_missing() {
    if (auto w = window_.lock())
        w->global<ui::Mc>()->post_check_phase(ui::CheckPhase::SteamMissing);
}

void AppWindowBridge::mod_check_result(ModCheckResult r) {
    auto w = window_.lock();
    if (!w)
        return;
    auto* mc = w->global<ui::Mc>();
    mc->post_installed_count(r.installed_count);
    // The full count goes out beside three name slots and the number left over: five unlisted mods
    // give 5, three names and 2 more. Slots past the end of the list are posted empty, which
    // clears names from an earlier check.
    mc->post_unlisted_found(count_of(r.unlisted.size()));
    mc->post_unlisted_name_1(name_at(r.unlisted, 0));
    mc->post_unlisted_name_2(name_at(r.unlisted, 1));
    mc->post_unlisted_name_3(name_at(r.unlisted, 2));
    mc->post_unlisted_more(rest_of(r.unlisted));
    mc->post_unreadable_library_count(count_of(r.unreadable_libraries.size()));
    mc->post_unreadable_library_1(name_at(r.unreadable_libraries, 0));
    mc->post_unreadable_library_2(name_at(r.unreadable_libraries, 1));
    mc->post_unreadable_library_3(name_at(r.unreadable_libraries, 2));
    mc->post_unreadable_library_more(rest_of(r.unreadable_libraries));
    mc->post_check_day(r.check_day);
    mc->post_check_date_text(text(r.check_date_text));
    mc->post_check_time_text(text(r.check_time_text));
    // Posted last, so that Done isn't announced before the figures it stands for.
    mc->post_check_phase(ui::CheckPhase::Done);
}

void AppWindowBridge::tray_count(std::uint64_t downloading, std::uint64_t queued) {
    auto w = window_.lock();
    if (!w)
        return;
    constexpr std::uint64_t top = std::numeric_limits<int>::max();
    // Compares before adding, so the 64-bit sum can't wrap: with downloading at 2147483647 and
    // queued at 1, the room left is 0 and the result stays at 2147483647. The min keeps the
    // subtraction from going below zero.
    const std::uint64_t sum =
        downloading > top || queued > top - std::min(downloading, top) ? top : downloading + queued;
    show(w->window());
    w->global<ui::TrayBridge>()->post_downloading_count(static_cast<int>(std::min(sum, top)));
}

void AppWindowBridge::show_window() {
    if (auto w = window_.lock())
        show(w->window());
}

// Does nothing without an application object. The exit code is 0, and exit returns to the caller,
// with the event loop ending afterwards.
void AppWindowBridge::quit() {
    // exit, not quit: Qt's quit first asks every window to close, and the
    // main window's close may only hide it into the tray.
    if (window_.lock() && QCoreApplication::instance())
        QCoreApplication::exit(0);
}

// The text doesn't pass through the window, but a copy asked for after the window has gone is
// dropped.
void AppWindowBridge::copy_to_clipboard(std::string t) {
    if (!window_.lock())
        return;
    ui::clipboard_set_text(text(t));
}

// The window takes a plain number, so the values of ui::Page have to match its page numbers.
void AppWindowBridge::go_to_page(ui::Page page) {
    if (auto w = window_.lock())
        w->go_to_page(static_cast<int>(page));
}

} // namespace tarnik::app

#pragma once
// The window side shared by every service: the App global (the shown Steam
// account, Steam's state, whether DayZ runs, the crash notice, the ready
// update, the account switch), the installed-mods check's Mc global, the
// tray's quit question and the window-level posts (show the window, quit,
// the clipboard, a page). Services reach it only through
// WindowPosts<AppWindow> (window_posts.hpp); every argument is owned.

#include "app/src/services/window_posts.hpp"
#include "ui/bridge/enums/shell_enums.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tarnik::app {

// A finished installed-mods check.
struct ModCheckResult {
    std::int32_t installed_count = 0;
    // Installed mods that no Steam library lists; the window names three.
    std::vector<std::string> unlisted;
    // Steam libraries that couldn't be read; the window names three.
    std::vector<std::string> unreadable_libraries;
    // 0 the check ran today, 1 yesterday, 2 earlier.
    std::int32_t check_day = 0;
    std::string check_date_text; // local "%-d %b"
    std::string check_time_text; // local "%H:%M"
};

struct AppWindow : NoticeWindow {
    // The Steam account whose data the program shows (`account_name`, and
    // its first character upper-cased as `account_initial`).
    virtual void identity(std::string account_name) = 0;
    // Steam's state (running, an account signed in, or running and signed
    // in by its logs but not answering the Steam helper), the signed-in
    // account's entry name and whether DayZ runs.
    virtual void accounts_state(bool steam_running, bool signed_in, std::string signed_in_account,
                                bool dayz_running, bool not_answering) = 0;
    virtual void switching_to(std::string account) = 0;
    // Mods download or wait (a restart of Steam is refused meanwhile).
    virtual void mods_busy(bool) {}
    // The crash notice of DayZ's last session.
    virtual void last_session(bool shown, std::string start_time, std::int32_t seconds,
                              std::string mod) = 0;
    virtual void crash_dismissed() = 0;
    virtual void update_ready(std::string version) = 0;
    // A downloaded update that couldn't be installed, and why, for the
    // status line; an empty version once none is said.
    virtual void update_failed(std::string /*version*/, std::string /*why*/) {}

    // The installed-mods check: reading `libraries` Steam libraries,
    // Steam not found, or a result.
    virtual void mods_reading(std::int32_t libraries) = 0;
    virtual void steam_missing() = 0;
    virtual void mod_check_result(ModCheckResult result) = 0;

    // The tray's Quit found mods downloading or queued: shows the window's
    // quit question with their sum.
    virtual void tray_count(std::uint64_t downloading, std::uint64_t queued) = 0;
    virtual void show_window() = 0;
    // Ends the event loop.
    virtual void quit() = 0;
    virtual void copy_to_clipboard(std::string text) = 0;
    virtual void go_to_page(ui::Page page) = 0;
};

using AppPosts = WindowPosts<AppWindow>;

} // namespace tarnik::app

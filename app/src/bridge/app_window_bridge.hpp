#pragma once
// The App, Mc and TrayBridge globals and the window-level posts, as the
// services' posts set them on the interface thread. Each function first
// upgrades its weak handle of the window and does nothing when it has gone.

#include "app/src/services/app_window.hpp"

#include <QString>

#include <memory>

namespace tarnik::ui {
class MainWindow;
}

namespace tarnik::app {

class Notices;

class AppWindowBridge final : public AppWindow {
public:
    AppWindowBridge(std::weak_ptr<ui::MainWindow> window, std::shared_ptr<Notices> notices);

    void show_toast(std::int32_t kind, std::string text) override;
    void identity(std::string account_name) override;
    void accounts_state(bool steam_running, bool signed_in, std::string signed_in_account,
                        bool dayz_running, bool not_answering) override;
    void switching_to(std::string account) override;
    void mods_busy(bool busy) override;
    void last_session(bool shown, std::string start_time, std::int32_t seconds,
                      std::string mod) override;
    void crash_dismissed() override;
    void update_ready(std::string version) override;
    void update_failed(std::string version, std::string why) override;
    void mods_reading(std::int32_t libraries) override;
    void steam_missing() override;
    void mod_check_result(ModCheckResult result) override;
    void tray_count(std::uint64_t downloading, std::uint64_t queued) override;
    void show_window() override;
    void quit() override;
    void copy_to_clipboard(std::string text) override;
    void go_to_page(ui::Page page) override;

private:
    std::weak_ptr<ui::MainWindow> window_;
    std::shared_ptr<Notices> notices_;
};

// The first character of `name` in upper case, by the full mapping (which
// may give more than one character); empty for an empty name.
QString account_initial_of(const QString& name);

} // namespace tarnik::app

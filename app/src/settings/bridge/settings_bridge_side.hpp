#pragma once
// The settings service's side of SettingsBridge: its posts written
// into the global's typed values and group model, and the global's actions
// sent to it as commands. The two window-wide effects (the rail's labels,
// the window's size) go through the functions the program gives.

#include "app/src/settings/command.hpp"
#include "app/src/settings/window.hpp"
#include "rt/src/channel.hpp"
#include "ui/bridge/settings_bridge.hpp"

#include <QPointer>

#include <functional>
#include <memory>

namespace tarnik::app {

struct SettingsWindowEffects {
    std::function<void(bool)> nav_labels;
    std::function<void()> reset_window_layout;
};

// Runs on the interface thread; does nothing once the global has gone.
class SettingsWindowBridge final : public SettingsWindow {
public:
    SettingsWindowBridge(QPointer<ui::SettingsBridge> global, SettingsWindowEffects effects)
        : global_(std::move(global)), effects_(std::move(effects)) {}

    void settings_view(SettingsView view) override;
    void search_result(std::vector<bool> rows, std::vector<bool> sections, bool no_match) override;
    void group_rows(std::vector<SettingsGroupRow> rows) override;
    void clamped_row(ui::ClampedRow row) override;
    void clamped_row_expired(ui::ClampedRow row) override;
    void last_saved_time(std::string time) override;
    void reset_window_layout() override;

private:
    QPointer<ui::SettingsBridge> global_;
    SettingsWindowEffects effects_;
};

class SettingsActionsBridge final : public ui::SettingsActions {
public:
    explicit SettingsActionsBridge(rt::Sender<SettingsCommand> settings)
        : settings_(std::move(settings)) {}

    void index_row(const QString& text, int row, int section) override;
    void search(const QString& text) override;
    void set_flag(ui::FlagSetting id, bool on) override;
    void set_choice(ui::ChoiceSetting id, int index) override;
    void set_text(ui::TextSetting id, const QString& text) override;
    void action(ui::SettingsAction id) override;
    void set_group_choice(ui::GroupSetting field, int group_id, int index) override;
    void group_action(int group_id, ui::GroupAction action, const QString& name) override;

private:
    rt::Sender<SettingsCommand> settings_;
};

std::shared_ptr<SettingsWindow> connect_settings_bridge(ui::SettingsBridge* global,
                                                        rt::Sender<SettingsCommand> settings,
                                                        SettingsWindowEffects effects);

} // namespace tarnik::app

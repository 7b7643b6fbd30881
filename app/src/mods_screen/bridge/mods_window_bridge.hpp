#pragma once
// The Mods screen service's side of ModsBridge: its posts written into the
// global's typed values and models, and the global's callbacks sent to it
// as commands.

#include "app/src/mods_screen/command.hpp"
#include "app/src/mods_screen/window.hpp"
#include "rt/src/channel.hpp"
#include "ui/bridge/mods_bridge.hpp"

#include <QPointer>

#include <memory>

namespace tarnik::app {

// Runs on the interface thread; does nothing once the global has gone.
class ModsWindowBridge final : public ModsWindow {
public:
    explicit ModsWindowBridge(QPointer<ui::ModsBridge> global) : global_(std::move(global)) {}

    void view(ModsView view, bool fixtures) override;
    void notice(ui::ModsNotice kind, std::int32_t count, std::string text) override;
    void clear_notice() override;
    void scan(ui::TaskView task) override;
    void clear_search() override;
    void close_panel() override;
    void open_add_collection() override;
    void panel(ModsPanelRecord record) override;
    void check_found(std::int32_t count) override;
    void fixture(ModsFixtureRecord record) override;

private:
    QPointer<ui::ModsBridge> global_;
};

// Each callback sends its command; once the service has gone it is dropped.
class ModsActionsBridge final : public ui::ModsActions {
public:
    explicit ModsActionsBridge(rt::Sender<ModsCommand> mods) : mods_(std::move(mods)) {}

    void set_state_filter(ui::ModsChip chip) override;
    void sort_by(ui::ModsSort column) override;
    void set_collection_filter(ui::ModsCollectionFilter kind, const QString& title) override;
    void set_search(const QString& text) override;
    void click_row(int row, ui::ModsClick click) override;
    void select_all() override;
    void select_none() override;
    void move_selection(int step) override;
    void act_on_selection(ui::ModAction action) override;
    void check_for_updates() override;
    void scan_all() override;
    void cancel_mods_work() override;
    void retry_reading() override;
    void clear_filters() override;
    void open_workshop() override;
    void close_mods_panel() override;
    void confirm_mods_panel() override;
    void repair_all() override;
    void delete_unused() override;
    void open_collection_panel() override;
    void find_collection(const QString& link) override;
    void forget_collection(const QString& title) override;

private:
    void send(mods_cmd::Act act, std::int32_t number = 0, std::int32_t mode = 0);
    void send(mods_cmd::TextAct act, const QString& text, std::int32_t number = 0);

    rt::Sender<ModsCommand> mods_;
};

// Connects the global to the service: its callbacks send on `mods`, and the
// returned window side (kept alive by the caller as long as the window)
// takes the service's posts.
std::shared_ptr<ModsWindow> connect_mods_bridge(ui::ModsBridge* global,
                                                rt::Sender<ModsCommand> mods);

} // namespace tarnik::app

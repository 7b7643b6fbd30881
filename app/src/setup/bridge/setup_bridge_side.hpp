#pragma once
// The first-run setup service's side of SetupBridge: its posts written
// into the global's typed values and check model, and the global's actions
// sent to it as commands.

#include "app/src/setup/command.hpp"
#include "app/src/setup/window.hpp"
#include "rt/src/channel.hpp"
#include "ui/bridge/setup_bridge.hpp"

#include <QPointer>

#include <memory>

namespace tarnik::app {

// Runs on the interface thread; does nothing once the global has gone.
class SetupWindowBridge final : public SetupWindow {
public:
    explicit SetupWindowBridge(QPointer<ui::SetupBridge> global) : global_(std::move(global)) {}

    void first_run_opens(FirstRunOpening opening) override;
    void date_format(std::int32_t chosen, std::string sample) override;
    void check_running(std::vector<CheckRow> placeholders) override;
    void check_result(std::vector<CheckRow> rows, bool needs_attention,
                      bool steam_missing) override;
    void first_run_closed() override;
    void funding_notice_due() override;
    void funding_notice(bool open) override;
    void open_add_server() override;
    void start_tour() override;

private:
    QPointer<ui::SetupBridge> global_;
};

class SetupActionsBridge final : public ui::SetupActions {
public:
    explicit SetupActionsBridge(rt::Sender<SetupCommand> setup) : setup_(std::move(setup)) {}

    void set_date_format(ui::RegionChoice choice) override;
    void run_pc_check() override;
    void finish(const QString& player_name, ui::FinishChoice choice, bool show_tour) override;
    void tour_ended() override;
    void show_funding_notice() override;
    void funding_notice_closed() override;
    void open_steam_page() override;

private:
    rt::Sender<SetupCommand> setup_;
};

std::shared_ptr<SetupWindow> connect_setup_bridge(ui::SetupBridge* global,
                                                  rt::Sender<SetupCommand> setup);

} // namespace tarnik::app

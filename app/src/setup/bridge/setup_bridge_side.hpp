#pragma once
// The first-run setup service's side of SetupBridge: its posts written
// into the global's typed values and check model, and the global's actions
// sent to it as commands.

#include "app/src/setup/command.hpp"
#include "app/src/setup/window.hpp"
#include "rt/src/channel.hpp"
#include "ui/bridge/funding_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/setup_bridge.hpp"
#include "ui/bridge/tour_bridge.hpp"

#include <QPointer>

#include <memory>

namespace tarnik::app {

// The globals the setup service's posts reach: its own, the funding
// notice's flag, the tour's step and the add-server panel.
struct SetupWindowTargets {
    QPointer<ui::SetupBridge> setup;
    QPointer<ui::FundingBridge> funding;
    QPointer<ui::TourBridge> tour;
    QPointer<ui::ServerPanelsBridge> panels;
};

// Runs on the interface thread; does nothing once a global has gone.
class SetupWindowBridge final : public SetupWindow {
public:
    explicit SetupWindowBridge(SetupWindowTargets targets)
        : global_(targets.setup), targets_(std::move(targets)) {}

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
    void name_waits(bool waits) override;

private:
    QPointer<ui::SetupBridge> global_;
    SetupWindowTargets targets_;
};

class SetupActionsBridge final : public ui::SetupActions {
public:
    explicit SetupActionsBridge(rt::Sender<SetupCommand> setup) : setup_(std::move(setup)) {}

    void set_date_format(ui::RegionChoice choice) override;
    void run_pc_check() override;
    void finish(const QString& player_name, ui::FinishChoice choice, bool show_tour) override;
    void open_steam_page() override;

private:
    rt::Sender<SetupCommand> setup_;
};

// The funding notice's close, sent to the setup service.
class FundingActionsBridge final : public ui::FundingActions {
public:
    explicit FundingActionsBridge(rt::Sender<SetupCommand> setup) : setup_(std::move(setup)) {}
    void funding_closed() override;

private:
    rt::Sender<SetupCommand> setup_;
};

// The tour's end, sent to the setup service, which records it.
class TourActionsBridge final : public ui::TourActions {
public:
    explicit TourActionsBridge(rt::Sender<SetupCommand> setup) : setup_(std::move(setup)) {}
    void tour_finished() override;

private:
    rt::Sender<SetupCommand> setup_;
};

std::shared_ptr<SetupWindow> connect_setup_bridge(SetupWindowTargets targets,
                                                  rt::Sender<SetupCommand> setup);

} // namespace tarnik::app

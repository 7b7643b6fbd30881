/*
 * Turns presses in the window into Answer messages for the launch service. Two adapters, one per
 * bridge, each hold a sender and wrap the chosen FixBarAction unchanged, so both bars end in the
 * same command. The install function creates them from one sender and hands them to the window's
 * globals as shared pointers.
 */
#include "app/src/launch/bridge/launch_actions.hpp"

#include "ui/bridge/status_bar_bridge.hpp"
#include "ui/bridge/steam_bridge.hpp"
#include "ui/shell/main_window.hpp"

#include <memory>

namespace tarnik::app {

namespace {

class StatusBarAnswers final : public ui::StatusBarActions {
public:
    explicit StatusBarAnswers(rt::Sender<LaunchCommand> launch) : launch_(std::move(launch)) {}

    void steam_wait_choice(ui::FixBarAction choice) override {
        (void)launch_.send(to_launch::Answer{choice});
    }

private:
    rt::Sender<LaunchCommand> launch_;
};

// The fix bar's presses answer the running fix; the press and the answer
// share their numbers (Cancel 0 ... Dismiss 4, which stops a wait).
class FixBarAnswers final : public ui::FixBarActions {
public:
    explicit FixBarAnswers(rt::Sender<LaunchCommand> launch) : launch_(std::move(launch)) {}

    void fix_bar_action(ui::FixBarAction action) override {
        (void)launch_.send(to_launch::Answer{action});
    }

private:
    rt::Sender<LaunchCommand> launch_;
};

} // namespace

void install_launch_actions(ui::MainWindow& window, const rt::Sender<LaunchCommand>& launch) {
    // A window without this global is skipped, and the other one is still tried.
    if (auto* g = window.global<ui::StatusBarBridge>())
        g->set_actions(std::make_shared<StatusBarAnswers>(launch));
    if (auto* g = window.global<ui::SteamBridge>())
        g->set_actions(std::make_shared<FixBarAnswers>(launch));
}

} // namespace tarnik::app

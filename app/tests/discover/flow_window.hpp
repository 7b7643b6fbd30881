#pragma once
// The real main window on the off-screen platform with the Discover
// service's bridges in it, for the tests that click through the popups
// and panels to the real service.

#include "app/src/discover/command.hpp"
#include "app/src/discover/window.hpp"
#include "rt/src/channel.hpp"
#include "ui/bridge/discover_bridge.hpp"
#include "ui/bridge/discover_panels_bridge.hpp"
#include "ui/shell/main_window.hpp"

#include <QQuickItem>

#include <functional>
#include <memory>

namespace tarnik::app::test {

struct FlowWindow {
    std::shared_ptr<ui::MainWindow> main;
    // The service's window: the bridges over `main`'s globals.
    std::shared_ptr<DiscoverWindow> bridges;
    // Runs what the service posted to the window.
    std::function<void()> run_posts;

    // A new window of 1280 x 800 whose callbacks send to `service`.
    bool open(rt::Sender<DiscoverCommand> service);
    void close();

    ui::DiscoverBridge& screen() const { return *main->global<ui::DiscoverBridge>(); }
    ui::DiscoverPanelsBridge& panels() const { return *main->global<ui::DiscoverPanelsBridge>(); }
    // The posts, then the window's events.
    void pump() const;
    // The element named `name` once the window has made it, or null.
    QQuickItem* item(const char* name) const;
    // Row `index` of the list view named `list`, reached through the view
    // (scrolled into view, laid out), or null.
    QQuickItem* list_row(const char* list, int index) const;
    // Clicks the element once the window has laid it out and scrolled it
    // into view; false when there is none, and a test failure as well
    // where it can't be brought into view.
    bool click(const char* name) const;
    // Clicks the element named `name` inside `within`, as `click` does.
    bool click_in(QQuickItem* within, const char* name) const;
    void open_menu(ui::DiscoverMenu menu) const;
};

} // namespace tarnik::app::test

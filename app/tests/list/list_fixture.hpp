#pragma once
// The list service's state on a real store in a temporary folder, with a
// stand-in window that records every post, background tasks on a real
// runtime, and a fixed wall clock. The members are defined in
// list_fixture.cpp, so that each test file doesn't compile the list's state
// and the store's calls again.

#include "app/src/list/dispatch.hpp"
#include "app/src/list/publish.hpp"
#include "app/src/list/startup_results.hpp"
#include "app/src/list/state.hpp"
#include "app/src/services/window_posts.hpp"
#include "app/tests/list_services.hpp"
#include "app/tests/support/launch_side.hpp"
#include "db/src/servers.hpp"
#include "db/tests/support.hpp"
#include "rt/src/runtime.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app::test {

struct RecordingWindow final : ListWindow {
    std::vector<ListPublish> publishes;
    std::vector<std::pair<ui::OutcomeKind, std::string>> notices;
    std::vector<std::string> startup_errors;
    std::vector<std::string> takeover_notices;
    std::vector<std::vector<GroupEntry>> group_models;
    std::vector<ui::Page> pages;
    std::vector<std::string> clipboard;
    std::vector<std::tuple<bool, bool, bool>> listing_flags;
    std::vector<std::pair<std::vector<std::string>, std::int32_t>> details;
    std::vector<ui::ServerPanel> dialogs;
    std::vector<std::int32_t> next_refreshes;
    std::vector<std::int32_t> counts;
    std::vector<std::string> initials;
    int bring_ups = 0;
    int search_resets = 0;

    RecordingWindow();
    ~RecordingWindow() override;

    void show_toast(std::int32_t, std::string) override;
    void publish_list(ListPublish p) override;
    void show_startup_error(std::string text) override;
    void takeover_notice(std::string text) override;
    void launch_status(ui::TaskView, std::int64_t) override;
    void selected_details(std::vector<std::string> names, std::int32_t n) override;
    void reset_search_field() override;
    void refresh_interval(std::int32_t) override;
    void groups(std::vector<GroupEntry> g) override;
    void saved_server_count(std::int32_t n) override;
    void account_initial(std::string c) override;
    void go_to_page(ui::Page page) override;
    void bring_up_servers() override;
    void next_refresh(std::int32_t s) override;
    void selected_listing_flags(bool a, bool b, bool c) override;
    bool copy_to_clipboard(std::string text) override;
    void list_notice(ui::OutcomeKind kind, std::string text) override;
    void row_dialog(ui::ServerPanel panel, std::string, std::string, bool) override;
};

class ListTest : public ::testing::Test {
protected:
    ListTest();
    ~ListTest() override;

    db::test::TempDir dir;
    db::DatabaseService db;
    rt::Runtime runtime{2};
    std::pair<rt::Sender<ListCommand>, rt::Receiver<ListCommand>> channel;
    std::shared_ptr<HeldPostQueue> queue;
    std::shared_ptr<RecordingWindow> window;
    std::int64_t wall_ms = 1'750'000'000'000;
    ListState state;
    // The launch service, for a test that launches (run_launch_service()).
    std::unique_ptr<LaunchSide> launch_side;

    ListState make_state();

    // Runs the launch service beside the list: next_command() pumps it.
    LaunchSide& run_launch_service();

    void TearDown() override;

    std::int64_t save_server(const std::string& name, const std::string& address,
                             std::uint16_t port, std::optional<std::int64_t> group = {});

    std::vector<db::SavedServer> stored_servers();

    // The start-up results as start-up reads them from the store.
    StartupResults results_from_store();

    bool dispatch(ListCommand c);

    void start();

    void tick();

    std::size_t run_posts();

    // The last publish the window received.
    const ListPublish& last();

    std::vector<std::string> shown_names();

    // The next command a background task sent; none within the bound. The
    // launch service, where it runs, handles its own commands meanwhile.
    std::optional<ListCommand>
    next_command(std::chrono::milliseconds limit = std::chrono::seconds(5));

    // Waits for a task's command of type C, applying every command before it.
    template <class C>
    bool apply_until() {
        while (auto c = next_command()) {
            const bool match = command_as<C>(*c) != nullptr;
            dispatch(std::move(*c));
            if (match)
                return true;
        }
        return false;
    }
};

} // namespace tarnik::app::test

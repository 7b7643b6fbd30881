#pragma once
// The list service's state on a real store in a temporary folder, with a
// stand-in window that records every post, background tasks on a real
// runtime, and a fixed wall clock.

#include "app/src/list/dispatch.hpp"
#include "app/src/list/publish.hpp"
#include "app/src/list/startup_results.hpp"
#include "app/src/list/state.hpp"
#include "app/src/services/window_posts.hpp"
#include "app/tests/list_services.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_edit.hpp"
#include "db/src/servers_groups.hpp"
#include "db/src/settings.hpp"
#include "db/tests/support.hpp"
#include "rt/src/runtime.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tarnik::app::test {

struct RecordingWindow final : ListWindow {
    std::vector<ListPublish> publishes;
    std::vector<std::pair<ui::OutcomeKind, std::string>> notices;
    std::vector<std::string> startup_errors;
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

    void show_toast(std::int32_t, std::string) override {}
    void publish_list(ListPublish p) override { publishes.push_back(std::move(p)); }
    void show_startup_error(std::string text) override {
        startup_errors.push_back(std::move(text));
    }
    void launch_status(LaunchStatusView) override {}
    void selected_details(std::vector<std::string> names, std::int32_t n) override {
        details.emplace_back(std::move(names), n);
    }
    void reset_search_field() override { ++search_resets; }
    void refresh_interval(std::int32_t) override {}
    void groups(std::vector<GroupEntry> g) override { group_models.push_back(std::move(g)); }
    void saved_server_count(std::int32_t n) override { counts.push_back(n); }
    void account_initial(std::string c) override { initials.push_back(std::move(c)); }
    void go_to_page(ui::Page page) override { pages.push_back(page); }
    void bring_up_servers() override { ++bring_ups; }
    void next_refresh(std::int32_t s) override { next_refreshes.push_back(s); }
    void selected_listing_flags(bool a, bool b, bool c) override {
        listing_flags.emplace_back(a, b, c);
    }
    bool copy_to_clipboard(std::string text) override {
        clipboard.push_back(std::move(text));
        return true;
    }
    void list_notice(ui::OutcomeKind kind, std::string text) override {
        notices.emplace_back(kind, std::move(text));
    }
    void row_dialog(ui::ServerPanel panel, std::string, std::string, bool) override {
        dialogs.push_back(panel);
    }
};

class ListTest : public ::testing::Test {
protected:
    db::test::TempDir dir;
    db::DatabaseService db = db::test::open_service(dir / "client.db");
    rt::Runtime runtime{2};
    std::pair<rt::Sender<ListCommand>, rt::Receiver<ListCommand>> channel =
        rt::channel<ListCommand>();
    std::shared_ptr<HeldPostQueue> queue = std::make_shared<HeldPostQueue>();
    std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>();
    std::int64_t wall_ms = 1'750'000'000'000;
    ListState state = make_state();

    ListState make_state() {
        ListStateInit init;
        init.window = ListPosts(queue, window, nullptr);
        init.list_sender = channel.first;
        init.task_executor = runtime.executor();
        init.time_base = wall_ms;
        auto s = make_list_state(std::move(init));
        s.wall_clock = [this] { return wall_ms; };
        return s;
    }

    void TearDown() override {
        runtime.shutdown(std::chrono::seconds(5));
        if (db)
            db::test::run(db::stop_database_service(db));
    }

    std::int64_t save_server(const std::string& name, const std::string& address,
                             std::uint16_t port, std::optional<std::int64_t> group = {}) {
        db::NewServer s;
        s.address = address;
        s.game_port = port;
        s.query_port = static_cast<std::uint16_t>(port + 1);
        s.name = name;
        s.name_source = db::NameSource::User;
        s.group_id = group;
        auto r = db::test::run(db::add_server(db, s));
        EXPECT_TRUE(r.ok()) << r.error().display();
        return r.value();
    }

    std::vector<db::SavedServer> stored_servers() {
        auto r = db::test::run(db::load_saved_servers(db));
        EXPECT_TRUE(r.ok());
        return std::move(r).value();
    }

    // The start-up results as start-up reads them from the store.
    StartupResults results_from_store() {
        StartupResults results;
        auto settings = db::test::run(db::load_settings(db));
        EXPECT_TRUE(settings.ok());
        results.settings = std::move(settings).value();
        for (auto& s : stored_servers())
            results.rows.emplace_back(std::move(s));
        auto groups = db::test::run(db::load_server_groups(db));
        EXPECT_TRUE(groups.ok());
        results.groups = std::move(groups).value();
        results.services = test::list_services(db, dir.path());
        return results;
    }

    bool dispatch(ListCommand c) { return list_dispatch(state, std::move(c)); }

    void start() {
        auto results = std::make_shared<StartupResults>(results_from_store());
        if (dispatch(cmd::StartupReady{std::move(results)}))
            tick();
    }

    void tick() { list_tick(state, ListClock::now()); }

    std::size_t run_posts() { return queue->run_pending(); }

    // The last publish the window received.
    const ListPublish& last() {
        run_posts();
        EXPECT_FALSE(window->publishes.empty());
        return window->publishes.back();
    }

    std::vector<std::string> shown_names() {
        std::vector<std::string> names;
        for (const auto& r : last().rows)
            names.push_back(r.name);
        return names;
    }

    // The next command a background task sent; none within the bound.
    std::optional<ListCommand>
    next_command(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (auto c = channel.second.try_receive())
                return c;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::nullopt;
    }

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

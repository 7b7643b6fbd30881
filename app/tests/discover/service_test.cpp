// The Discover service's commands over a real client.db and a loopback
// directory: its start and cache, the view's saves, the sync, the listing
// and panel actions, the editor and its submit.

#include "app/src/discover/context.hpp"
#include "app/tests/discover/discover_fixture.hpp"
#include "db/src/discover_state.hpp"
#include "db/src/discover_store.hpp"
#include "rt/tests/support/harness.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <thread>

namespace tarnik::app::test {
namespace {

using namespace std::chrono_literals;
using net::testing::WebReply;
using rt::testing::run;
using rt::testing::test_runtime;

TEST_F(DiscoverService, StartWithoutAContextShowsTheListUnavailable) {
    EXPECT_TRUE(apply(discover_cmd::Start{std::nullopt, nullptr}));
    ASSERT_EQ(window->publishes(), 1u);
    EXPECT_EQ(window->published.back().fetch_status, ui::DiscoverFetchStatus::Unavailable);
    EXPECT_TRUE(s.ready);
    // The view changes only in memory.
    apply(discover_cmd::SetChip{ui::TypeChoice::PvP});
    EXPECT_EQ(s.view.chip, 2);
    EXPECT_EQ(s.started_tasks.count("discover_save_view_task"), 0u);
}

TEST_F(DiscoverService, ALoadWithoutAClientAndNothingCachedIsUnavailable) {
    auto h = hooks();
    h.make_client = [](const std::optional<std::string>&) {
        return discover::ApiResult<std::shared_ptr<const discover::DiscoverClient>>(
            tarnik::err(discover::DiscoverApiError::unreachable("no TLS")));
    };
    s = make_state(std::move(h));
    s.admin_mode = true;
    start();
    EXPECT_EQ(s.fetch_status, ui::DiscoverFetchStatus::Unavailable);
    EXPECT_FALSE(s.admin_mode) << "the mode needs the right";
    EXPECT_EQ(s.started_tasks.count("discover_sync_task"), 0u);
    // The state got an installation id, kept in the store.
    auto state = run(test_runtime(), db::load_discover_state(db));
    ASSERT_TRUE(state && state->install_id);
    EXPECT_EQ(state->install_id->size(), 32u);
}

TEST_F(DiscoverService, ViewSavesGoOneAtATimeTheNewestLast) {
    start();
    apply(discover_cmd::SetChip{ui::TypeChoice::PvE});
    apply(discover_cmd::SetChip{ui::TypeChoice::PvP});
    apply(discover_cmd::SetChip{ui::TypeChoice::PvPZones});
    EXPECT_EQ(s.started_tasks["discover_save_view_task"], 1u);
    ASSERT_TRUE(apply_until([&] { return !s.view_saving; }));
    EXPECT_EQ(s.started_tasks["discover_save_view_task"], 2u) << "the first and the newest";
    auto view = run(test_runtime(), db::load_discover_view(db, std::nullopt));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->chip, 3);
    // Moving the selection or searching saves nothing.
    apply(discover_cmd::SetSearch{"x"});
    EXPECT_EQ(s.started_tasks["discover_save_view_task"], 2u);
}

TEST_F(DiscoverService, ASyncKeepsTheListTheRightAndPrunesGoneProbes) {
    directory.answer("/export/full", {200, "{\"servers\": [" + export_entry(1, "192.0.2.1", 2302) +
                                               "," + export_entry(2, "192.0.2.2", 2302) + "]}"});
    directory.answer("/client/check-permissions", {200, R"({"is_admin": true})"});
    db::SteamAccount account;
    account.id = 1;
    account.steam_id = 76561197960287930u;
    account.display_name = "Player";
    sql("INSERT INTO steam_account (id, steam_id, display_name, created_at) VALUES (1, "
        "76561197960287930, 'Player', 0)");
    ListingProbe gone;
    gone.answering = Answering::Yes;
    s.probes[99] = gone;
    start(account);
    ASSERT_TRUE(apply_until([&] { return !s.fetch_task && !s.listings.empty(); }));
    EXPECT_EQ(s.listings.size(), 2u);
    EXPECT_TRUE(s.admin_allowed);
    EXPECT_FALSE(s.probes.contains(99)) << "a gone listing's probe would count as answering";
    publish_discover(s);
    queue->run_pending();
    EXPECT_EQ(window->published.back().answering_count, 0);
    EXPECT_EQ(window->published.back().user_label, "Player");
    // The fetch asked with the account's Steam id.
    const auto own = directory.requests();
    const auto it = std::find_if(own.begin(), own.end(),
                                 [](const auto& r) { return r.path.ends_with("/client/all"); });
    ASSERT_NE(it, own.end());
    EXPECT_EQ(it->field("steam_id"), "76561197960287930");
}

TEST_F(DiscoverService, ListingActions) {
    start();
    auto edge = listing(1, "192.0.2.1", 65535);
    edge.mods = {{1559212036, ""}, {7, "Named"}};
    edge.website = "example.com";
    show({edge, listing(2, "192.0.2.2")});
    std::vector<std::string> opened;
    s.hooks.open_link = [&](const std::string& t) { opened.push_back(t); };
    apply(discover_cmd::SelectRow{0}); // none answered: by name
    ASSERT_EQ(s.selected, 1);
    posted();
    to_list();

    apply(discover_cmd::ListingAction{ui::DiscoverListingAction::Launch});
    const auto sent = to_list();
    const auto* add = find_message<discover_msg::Add>(sent);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->server.query_port, 65535) << "65535 stays 65535";
    EXPECT_EQ(add->server.address, "192.0.2.1");

    apply(discover_cmd::ListingAction{ui::DiscoverListingAction::CopyAddress});
    apply(discover_cmd::ListingAction{ui::DiscoverListingAction::ViewMods});
    apply(discover_cmd::ListingAction{ui::DiscoverListingAction::Website});
    const auto calls = posted();
    EXPECT_TRUE(holds(calls, "copy 192.0.2.1:65535"));
    EXPECT_TRUE(holds(calls, "listing_mods 1559212036,Named"));
    EXPECT_EQ(opened, std::vector<std::string>{"example.com"});

    // Without a sign-in, adding to a list waits for one.
    apply(discover_cmd::ListingAction{ui::DiscoverListingAction::AddToList});
    EXPECT_TRUE(holds(posted(), "sign_in 0"));
    ASSERT_TRUE(s.pending_panel);
    EXPECT_EQ(s.pending_panel->kind, PendingPanel::Kind::AddToList);
    // An action past the table, or nothing selected, does nothing.
    apply(discover_cmd::ListingAction{static_cast<ui::DiscoverListingAction>(9)});
    apply(discover_cmd::Unselect{});
    apply(discover_cmd::ListingAction{ui::DiscoverListingAction::CopyAddress});
    EXPECT_TRUE(window->calls_of("copy").empty());
}

TEST_F(DiscoverService, AToggleTheDirectoryRefusesIsTakenBack) {
    start();
    s.sign_in_token = "token";
    s.state.steam_id = 76561197960287930u;
    s.lists = {{"L1", "", "Mine", "", {}, false, true}};
    show({listing(1, "192.0.2.1")});
    directory.answer("/toggle-server", {500, R"({"error": "no room"})"});
    apply(discover_cmd::SelectRow{0});
    apply(discover_cmd::ListingAction{ui::DiscoverListingAction::AddToList});
    posted();
    const auto detail = [&] {
        publish_discover(s);
        queue->run_pending();
        return window->published.back().rows.at(0).detail;
    };
    EXPECT_EQ(detail(), "English");
    EXPECT_TRUE(apply(discover_cmd::ToggleInList{"L1"}));
    EXPECT_EQ(s.lists[0].items, std::vector<std::int64_t>{1}) << "shown at once";
    EXPECT_TRUE(holds(posted(), "add_to_list Listing 1 L1* | "));
    // The row's line names the list that now holds it, and no longer once
    // the toggle is taken back.
    EXPECT_EQ(detail(), "English \xC2\xB7 Mine");
    ASSERT_TRUE(apply_until([&] { return s.lists[0].items.empty(); }));
    EXPECT_TRUE(holds(posted(), "add_to_list Listing 1 L1 | no room"));
    EXPECT_EQ(detail(), "English");
    EXPECT_EQ(directory.asked("/toggle-server"), 1u);
}

} // namespace
} // namespace tarnik::app::test

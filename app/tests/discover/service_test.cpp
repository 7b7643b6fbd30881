// The Discover service: its loop on a test clock, its commands over a real
// client.db and a loopback directory, the saved servers that follow their
// listings, and the panels' actions.

#include "app/src/discover/context.hpp"
#include "app/tests/discover/discover_fixture.hpp"
#include "db/src/discover_state.hpp"
#include "db/src/discover_store.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_discover_link.hpp"
#include "db/src/sqlite.hpp"
#include "rt/tests/support/harness.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <thread>

namespace tarnik::app::test {
namespace {

using namespace std::chrono_literals;
using discover_cmd::Act;
using discover_cmd::Plain;
using net::testing::WebReply;
using rt::testing::run;
using rt::testing::test_runtime;
using Kind = DiscoverPanelAction::Kind;

DiscoverCommand panel(Kind kind, std::string text = {}, std::uint32_t number = 0) {
    return discover_cmd::PanelAction{DiscoverPanelAction{kind, std::move(text), number, nullptr}};
}

db::DiscoverListing listing(std::int64_t id, std::string address, std::uint16_t port = 2302) {
    db::DiscoverListing l;
    l.id = id;
    l.address = std::move(address);
    l.game_port = port;
    l.name = "Listing " + std::to_string(id);
    l.language = "English";
    return l;
}

template <class T>
const T* find_message(const std::vector<DiscoverToList>& messages) {
    for (const auto& m : messages)
        if (const auto* t = std::get_if<T>(&m))
            return t;
    return nullptr;
}

template <class R>
DiscoverCommand result_command(R r) {
    return discover_cmd::TaskResult{
        std::make_shared<DiscoverTaskResult>(DiscoverTaskResult{std::move(r)})};
}

bool holds(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// ---- The loop on a test clock ----

struct Served : DiscoverService {
    rt::CancelToken stop;
    std::future<void> done;
    std::optional<rt::Sender<DiscoverCommand>> to;

    void serve() {
        to = *own_tx;
        done =
            serve_until_stopped(test_runtime().make_strand(), std::move(s), std::move(own), stop);
    }
    ~Served() override {
        stop.cancel();
        if (done.valid())
            done.wait();
    }
    std::size_t publishes() {
        queue->run_pending();
        return window->publishes();
    }
    // Sends a command that posts without publishing, and waits until the
    // loop has got to it: what was sent before it has been handled.
    void settle() {
        const auto before = window->calls_of("sign_in").size();
        to->send(Plain{Act::OpenLists});
        ASSERT_TRUE(eventually([&] {
            queue->run_pending();
            return window->calls_of("sign_in").size() > before;
        }));
    }
};

TEST_F(Served, TheFirstTickPublishesAtOnceOnceReady) {
    s.ready = true;
    serve();
    EXPECT_TRUE(eventually([&] { return publishes() == 1; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(publishes(), 1u) << "the next tick waits for its 30 seconds";
    clock->advance(30s);
    EXPECT_TRUE(eventually([&] { return publishes() == 2; }));
}

TEST_F(Served, NothingIsFetchedBeforeTheCacheIsLoadedThenAtOnce) {
    // A client and a context, but nothing loaded: the ticks neither fetch
    // nor publish.
    s.client = directory.client();
    s.context = context();
    serve();
    for (int i = 0; i < 3; ++i) {
        clock->advance(31s);
        settle();
    }
    EXPECT_EQ(directory.asked("/export/check"), 0u);
    EXPECT_EQ(publishes(), 0u);
    to->send(discover_cmd::Start{std::nullopt, context()});
    EXPECT_TRUE(eventually([&] { return directory.asked("/export/check") == 1; }));
}

TEST_F(Served, AFailedFetchIsTriedAgainInFiveMinutesAndADoneOneInAnHour) {
    directory.answer("/export/check", WebReply::status_only(500));
    serve();
    to->send(discover_cmd::Start{std::nullopt, context()});
    ASSERT_TRUE(eventually([&] { return directory.asked("/export/check") == 1; }));
    // The failure's publish: the fetch has ended.
    ASSERT_TRUE(eventually([&] {
        queue->run_pending();
        std::lock_guard lk(window->m);
        return !window->published.empty() && !window->published.back().fetching &&
               window->published.back().fetch_status == ui::DiscoverFetchStatus::Unavailable;
    }));
    const auto step = [&](std::chrono::seconds d) {
        clock->advance(d);
        settle();
    };
    for (int i = 0; i < 9; ++i) // 4:30
        step(30s);
    EXPECT_EQ(directory.asked("/export/check"), 1u);
    directory.answer("/export/check", {200, R"({"hash": "h", "timestamp": 1})"});
    step(31s);
    step(30s);
    ASSERT_TRUE(eventually([&] { return directory.asked("/export/check") == 2; }));
    ASSERT_TRUE(eventually([&] {
        queue->run_pending();
        std::lock_guard lk(window->m);
        return !window->published.back().fetching &&
               window->published.back().fetch_status == ui::DiscoverFetchStatus::Listed;
    }));
    for (int i = 0; i < 118; ++i) // 59 minutes
        step(30s);
    EXPECT_EQ(directory.asked("/export/check"), 2u);
    step(61s);
    step(30s);
    EXPECT_TRUE(eventually([&] { return directory.asked("/export/check") == 3; }));
}

TEST_F(Served, ProbeBatchesArePublishedOnceASecondAfterTheLast) {
    s.ready = true;
    s.fetch_status = ui::DiscoverFetchStatus::Listed;
    set_listings(s, {listing(1, "192.0.2.1"), listing(2, "192.0.2.2")});
    serve();
    ASSERT_TRUE(eventually([&] { return publishes() == 1; }));
    for (int batch = 0; batch < 3; ++batch) {
        ListingProbe p;
        p.answering = Answering::Yes;
        p.players = batch;
        discover_send_task_result(*to, discover_result::ProbeResults{{{1, p}}});
        settle();
        if (batch < 2)
            clock->advance(300ms);
    }
    // A second after the last batch, not before.
    clock->advance(999ms);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(publishes(), 1u);
    clock->advance(1ms);
    ASSERT_TRUE(eventually([&] { return publishes() == 2; }));
    std::lock_guard lk(window->m);
    EXPECT_EQ(window->published.back().answering_count, 1);
}

// ---- Commands ----

TEST_F(DiscoverService, StartWithoutAContextShowsTheListUnavailable) {
    EXPECT_TRUE(apply(discover_cmd::Start{std::nullopt, nullptr}));
    ASSERT_EQ(window->publishes(), 1u);
    EXPECT_EQ(window->published.back().fetch_status, ui::DiscoverFetchStatus::Unavailable);
    EXPECT_TRUE(s.ready);
    // The view changes only in memory.
    apply(Plain{Act::SetChip, 2});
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
    apply(Plain{Act::SetChip, 1});
    apply(Plain{Act::SetChip, 2});
    apply(Plain{Act::SetChip, 3});
    EXPECT_EQ(s.started_tasks["discover_save_view_task"], 1u);
    ASSERT_TRUE(apply_until([&] { return !s.view_saving; }));
    EXPECT_EQ(s.started_tasks["discover_save_view_task"], 2u) << "the first and the newest";
    auto view = run(test_runtime(), db::load_discover_view(db, std::nullopt));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->chip, 3);
    // Moving the selection or searching saves nothing.
    apply(discover_cmd::Text{discover_cmd::TextAct::SetSearch, "x"});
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
    apply(Plain{Act::SelectRow, 0}); // none answered: by name
    ASSERT_EQ(s.selected, 1);
    posted();
    to_list();

    apply(Plain{Act::ListingAction, 0});
    const auto sent = to_list();
    const auto* add = find_message<discover_msg::Add>(sent);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->server.query_port, 65535) << "65535 stays 65535";
    EXPECT_EQ(add->server.address, "192.0.2.1");

    apply(Plain{Act::ListingAction, 2});
    apply(Plain{Act::ListingAction, 3});
    apply(Plain{Act::ListingAction, 4});
    const auto calls = posted();
    EXPECT_TRUE(holds(calls, "copy 192.0.2.1:65535"));
    EXPECT_TRUE(holds(calls, "listing_mods 1559212036,Named"));
    EXPECT_EQ(opened, std::vector<std::string>{"example.com"});

    // Without a sign-in, adding to a list waits for one.
    apply(Plain{Act::ListingAction, 6});
    EXPECT_TRUE(holds(posted(), "sign_in 0"));
    ASSERT_TRUE(s.pending_panel);
    EXPECT_EQ(s.pending_panel->kind, PendingPanel::Kind::AddToList);
    // An action past the table, or nothing selected, does nothing.
    apply(Plain{Act::ListingAction, 9});
    apply(Plain{Act::Unselect});
    apply(Plain{Act::ListingAction, 2});
    EXPECT_TRUE(window->calls_of("copy").empty());
}

TEST_F(DiscoverService, AToggleTheDirectoryRefusesIsTakenBack) {
    start();
    s.sign_in_token = "token";
    s.state.steam_id = 76561197960287930u;
    s.lists = {{"L1", "", "Mine", "", {}, false, true}};
    show({listing(1, "192.0.2.1")});
    directory.answer("/toggle-server", {500, R"({"error": "no room"})"});
    apply(Plain{Act::SelectRow, 0});
    apply(Plain{Act::ListingAction, 6});
    posted();
    EXPECT_TRUE(apply(panel(Kind::ToggleInList, "L1")));
    EXPECT_EQ(s.lists[0].items, std::vector<std::int64_t>{1}) << "shown at once";
    EXPECT_TRUE(holds(posted(), "add_to_list Listing 1 L1* | "));
    ASSERT_TRUE(apply_until([&] { return s.lists[0].items.empty(); }));
    EXPECT_TRUE(holds(posted(), "add_to_list Listing 1 L1 | no room"));
    EXPECT_EQ(directory.asked("/toggle-server"), 1u);
}

TEST_F(DiscoverService, PanelActionsAskTheDirectoryAndShowTheAnswer) {
    start();
    s.sign_in_token = "token";
    s.state.steam_id = 76561197960287930u;
    show({listing(1, "192.0.2.1")});
    apply(Plain{Act::SelectRow, 0});
    s.panel_target = 1;
    directory.answer("/lists/client/subscribe", {200, "{}"});
    directory.answer("/groups/client", {200, R"({"id": 5})"});
    directory.answer("/groups", {200, R"({"groups": [{"id": 5, "group_name": "G"}]})"});
    directory.answer("/servers/1/client/report", {403, R"({"error": "too many reports"})"});
    directory.answer("/client/blacklist", {200, R"({"blacklist": []})"});
    directory.answer("/client/blacklist/8", {500, ""});
    posted();
    struct Case {
        DiscoverCommand command;
        const char* method;
        const char* path;
        std::vector<std::string> right_away; // posts before the answer
        std::vector<std::string> answered;   // posts once it came
    };
    Case cases[] = {
        {panel(Kind::FollowList, "  a b/c "),
         "POST",
         "/api/v3/discovery/lists/client/subscribe",
         {"busy", "clear_follow_input"},
         {"lists  |  | ", "not busy"}},
        {panel(Kind::NewGroup, " Fresh "),
         "POST",
         "/api/v3/discovery/groups/client",
         {"busy"},
         {"clear_group_input", "not busy", "panel_message "}},
        {panel(Kind::SendReport, "spam", 1),
         "POST",
         "/api/v3/discovery/servers/1/client/report",
         {"busy"},
         {"not busy", "report_result too many reports"}},
        {panel(Kind::UnblacklistEntry, "8"),
         "DELETE",
         "/api/v3/discovery/client/blacklist/8",
         {},
         {"not busy", "panel_message Discover refused it (500): ", "blacklist_not_added"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto before = directory.requests().size();
        apply(std::move(c.command));
        const auto now = posted();
        for (const auto& call : c.right_away)
            EXPECT_TRUE(holds(now, call)) << call;
        // The case's request, among the fetches an earlier case set off.
        std::optional<net::testing::WebRequest> request;
        ASSERT_TRUE(eventually([&] {
            const auto all = directory.requests();
            for (std::size_t i = before; i < all.size(); ++i)
                if (all[i].path == c.path)
                    request = all[i];
            return request.has_value();
        }));
        EXPECT_EQ(request->method, c.method);
        EXPECT_EQ(request->header("X-Tarnik-Client-Auth"), "token");
        std::vector<std::string> later;
        const auto answered = [&] {
            auto more = posted();
            later.insert(later.end(), more.begin(), more.end());
            return std::all_of(c.answered.begin(), c.answered.end(),
                               [&](const auto& call) { return holds(later, call); });
        };
        EXPECT_TRUE(apply_until(answered)) << testing::PrintToString(later);
    }
    const auto requests = directory.requests();
    const auto body = [&](const char* path) {
        for (const auto& r : requests)
            if (r.path == path)
                return nlohmann::json::parse(r.body);
        return nlohmann::json();
    };
    EXPECT_EQ(body("/api/v3/discovery/lists/client/subscribe")["identifier"], "a b/c");
    EXPECT_EQ(body("/api/v3/discovery/groups/client")["group_name"], "Fresh");
    EXPECT_EQ(body("/api/v3/discovery/servers/1/client/report")["category"], "impersonation");
    // Texts that make no request.
    apply(panel(Kind::FollowList, "   "));
    apply(panel(Kind::AddListingEditor, "https://steamcommunity.com/profiles/76561197960265728"));
    apply(panel(Kind::RemoveGroup, "abc"));
    EXPECT_TRUE(holds(posted(), "owner_input_error That isn't a Steam ID or profile link."));
}

TEST_F(DiscoverService, TheEditorTakesOnlyItsOwnListingsEditors) {
    start();
    s.sign_in_token = "token";
    s.state.steam_id = 76561197960287930u;
    show({listing(1, "192.0.2.1"), listing(2, "192.0.2.2")});
    directory.answer("/servers/1/editors", {200, R"({"editors": [{"id": 3, "steam_id": "9"}]})"});
    apply(panel(Kind::EditListingById, "1"));
    apply(panel(Kind::EditListingById, "2"));
    // Listing 1's answer comes once the editor shows listing 2.
    ASSERT_TRUE(apply_until([&] { return directory.asked("/servers/2/editors") == 1; }));
    apply_until([&] { return false; }, 500ms);
    EXPECT_TRUE(window->calls_of("editor_owners 3").empty());
    EXPECT_EQ(s.editor_listing, 2);
}

TEST_F(DiscoverService, ASubmitIsCheckedSentOnceAndKeptThroughASignIn) {
    start();
    s.sign_in_token = "token";
    s.state.steam_id = 76561197960287930u;
    apply(panel(Kind::NewListing));
    ListingForm form;
    form.address = "203.0.113.12:99999";
    form.name = "Mine";
    auto send = [&](ListingForm f) {
        apply(discover_cmd::PanelAction{DiscoverPanelAction{
            Kind::SubmitListing, {}, 0, std::make_shared<const ListingForm>(std::move(f))}});
    };
    send(form);
    EXPECT_TRUE(holds(posted(), "submit_outcome 5 ")) << "a bad game port is refused";
    EXPECT_EQ(directory.asked("/servers/client"), 0u);

    form.address = "203.0.113.12:2302";
    directory.answer("/servers/client", WebReply::nothing());
    send(form);
    send(form);
    ASSERT_TRUE(eventually([&] { return directory.asked("/servers/client") == 1; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(directory.asked("/servers/client"), 1u) << "a second submit while one runs";
    directory.web.release();
    ASSERT_TRUE(apply_until([&] { return !s.submitting; }));

    // Refused for the sign-in: the token goes, and after a new sign-in the
    // editor opens with the form as it was.
    directory.answer("/servers/client", WebReply::status_only(401));
    form.name = "Kept name";
    send(form);
    ASSERT_TRUE(apply_until([&] { return !s.sign_in_token; }));
    EXPECT_TRUE(holds(posted(), "sign_in 0"));
    ASSERT_TRUE(s.kept_form);
    s.sign_in_task = rt::CancelToken();
    s.sign_in_attempt = 7;
    apply(result_command(discover_result::SignInFinished{7, 0, "new"}));
    ASSERT_FALSE(window->editors.empty());
    EXPECT_EQ(window->editors.back().name, "Kept name");
    EXPECT_EQ(window->editors.back().address, "203.0.113.12:2302");
    EXPECT_FALSE(s.kept_form);
}

} // namespace
} // namespace tarnik::app::test

namespace tarnik::app::test {
namespace {

struct SavedServers : DiscoverService {
    // A column of a saved server, as text ('' for NULL).
    std::string column(std::int64_t id, const std::string& name) {
        auto body = [id, name](db::Connection& c) -> db::DbResult<std::string> {
            auto q = c.query(
                "SELECT ifnull(CAST(" + name + " AS TEXT), '') FROM server WHERE id = ?1", id);
            return q.step() ? q.text(0) : std::string("(none)");
        };
        auto r = run(test_runtime(), db.read(std::move(body)));
        return r ? *r : std::string("(failed)");
    }
    void send_saved_servers() { apply(discover_cmd::SavedServers{saved_servers()}); }
    // Selects the shown row of the listing.
    void select(std::int64_t listing_id) {
        publish_discover(s);
        for (std::size_t i = 0; i < s.shown.size(); ++i)
            if (s.listings[s.shown[i]].id == listing_id)
                apply(Plain{Act::SelectRow, static_cast<std::int64_t>(i)});
        ASSERT_EQ(s.selected, listing_id);
    }
};

TEST_F(SavedServers, FollowAskOrOffAndTheListingsSchedule) {
    const auto follow = add_server("192.0.2.10", 2302, db::AddressChanges::Follow);
    const auto ask = add_server("192.0.2.20", 2302, db::AddressChanges::Ask);
    const auto off = add_server("192.0.2.30", 2302, db::AddressChanges::Off);
    const auto own = add_server("192.0.2.40", 2302, db::AddressChanges::Off);
    sql("UPDATE server SET wipe_own = 1, wipe_at = 5, reboot_own = 1, "
        "reboot_base_time_local = '09:15' WHERE id = " +
        std::to_string(own));
    // The cache knows each listing where its server still is.
    std::vector<db::DiscoverListing> before;
    for (int i = 1; i <= 4; ++i)
        before.push_back(listing(i, "192.0.2." + std::to_string(i * 10)));
    ASSERT_TRUE(run(test_runtime(), db::store_discover_listings(db, before, true)));
    // The directory has them all elsewhere now, with a wipe and a reboot.
    std::string entries;
    for (int i = 1; i <= 4; ++i)
        entries += (i > 1 ? "," : "") +
                   export_entry(i, "203.0.113." + std::to_string(i), 2402,
                                "\"wipe_date\": 1700000000000, \"reboot_time_utc\": 21600000, "
                                "\"reboot_interval_minutes\": 240");
    directory.answer("/export/full", {200, "{\"servers\": [" + entries + "]}"});
    send_saved_servers();
    to_list();
    start();

    // Follow: moved, kept address cleared, and the list told to read it.
    ASSERT_TRUE(eventually([&] { return column(follow, "address") == "203.0.113.1"; }));
    EXPECT_EQ(column(follow, "game_port"), "2402");
    EXPECT_EQ(column(follow, "query_port"), "2403");
    EXPECT_EQ(column(follow, "wipe_at"), "1700000000000");
    EXPECT_EQ(column(follow, "reboot_interval_minutes"), "240");
    // An ask server takes the schedule too; one with its own keeps it.
    ASSERT_TRUE(eventually([&] { return column(ask, "wipe_at") == "1700000000000"; }));
    EXPECT_EQ(column(own, "wipe_at"), "5");
    EXPECT_EQ(column(own, "reboot_base_time_local"), "09:15");
    EXPECT_EQ(column(own, "reboot_interval_minutes"), "");
    ASSERT_TRUE(eventually([&] {
        for (const auto& m : to_list())
            if (const auto* c = std::get_if<discover_msg::ServerChanged>(&m);
                c && c->server_id == follow)
                return true;
        return false;
    }));
    // Off and ask are left where they are.
    EXPECT_EQ(column(off, "address"), "192.0.2.30");
    EXPECT_EQ(column(ask, "address"), "192.0.2.20");

    // Ask: selecting its listing asks; Keep mine quiets it.
    send_saved_servers();
    posted();
    select(3);
    EXPECT_TRUE(window->calls_of("moved").empty()) << "off is never asked";
    select(2);
    EXPECT_TRUE(holds(posted(), "moved 192.0.2.20:2302 203.0.113.2:2402"));
    ASSERT_TRUE(s.moved_offer);
    apply(panel(Kind::KeepMine));
    EXPECT_TRUE(holds(posted(), "close_moved"));
    ASSERT_TRUE(eventually([&] { return column(ask, "kept_address") == "203.0.113.2:2402"; }));
    send_saved_servers();
    apply(Plain{Act::Unselect});
    select(2);
    EXPECT_TRUE(window->calls_of("moved").empty()) << "kept: quiet until the next move";
    // It moves again: asked again.
    s.listings[1].address = "203.0.113.99";
    show(s.listings);
    apply(Plain{Act::Unselect});
    select(2);
    EXPECT_TRUE(holds(posted(), "moved 192.0.2.20:2302 203.0.113.99:2402"));
    // Use the new address, and follow from now on.
    apply(panel(Kind::UseNewAddress, {}, 0));
    ASSERT_TRUE(eventually([&] { return column(ask, "address") == "203.0.113.99"; }));
    ASSERT_TRUE(eventually([&] { return column(ask, "address_changes") == "follow"; }));
    EXPECT_EQ(column(ask, "kept_address"), "");
    EXPECT_EQ(column(off, "address"), "192.0.2.30");
}

TEST_F(SavedServers, LinksOfferWebsiteDiscordAndEditing) {
    const auto mine = add_server("192.0.2.10", 2302);
    const auto theirs = add_server("192.0.2.20", 2302);
    add_server("192.0.2.30", 2302);
    auto a = listing(1, "192.0.2.10");
    a.mine = true;
    a.website = "https://example.com";
    auto b = listing(2, "192.0.2.20");
    b.discord = "invite";
    directory.answer(
        "/export/full",
        {200, "{\"servers\": [" +
                  export_entry(1, "192.0.2.10", 2302,
                               "\"is_editor\": true, \"website_url\": "
                               "\"https://example.com\"") +
                  "," + export_entry(2, "192.0.2.20", 2302, "\"discord_invite\": \"invite\"") +
                  "]}"});
    send_saved_servers();
    start();
    const discover_msg::ListingFacts* facts = nullptr;
    std::vector<DiscoverToList> sent;
    ASSERT_TRUE(eventually([&] {
        auto more = to_list();
        sent.insert(sent.end(), more.begin(), more.end());
        facts = nullptr;
        for (const auto& m : sent)
            if (const auto* f = std::get_if<discover_msg::ListingFacts>(&m);
                f && f->facts.size() == 2)
                facts = f;
        return facts != nullptr;
    }));
    EXPECT_EQ(facts->facts[0].server_id, mine);
    EXPECT_EQ(facts->facts[0].website, "https://example.com");
    EXPECT_TRUE(facts->facts[0].own);
    EXPECT_EQ(facts->facts[1].server_id, theirs);
    EXPECT_EQ(facts->facts[1].discord, "invite");
    EXPECT_FALSE(facts->facts[1].own);
    // The Servers screen's Edit Discover listing opens the editor.
    s.sign_in_token = "token";
    posted();
    apply(Plain{Act::EditListingOfServer, mine});
    const auto calls = posted();
    EXPECT_TRUE(holds(calls, "show_discover_page"));
    EXPECT_TRUE(holds(calls, "editor 192.0.2.10:2302"));
    apply(Plain{Act::EditListingOfServer, theirs});
    EXPECT_TRUE(window->calls_of("editor").empty()) << "not theirs to edit";
}

} // namespace
} // namespace tarnik::app::test

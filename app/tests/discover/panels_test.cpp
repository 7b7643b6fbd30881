// The Discover panels' actions against a loopback directory, the listing
// editor (its editors, its checks and its one submit), and the popups and
// panels in the real main window over the real service, its client.db and
// the directory: what a click asks for reaches the service, and what the
// service answers shows in the popup.

#include "a2s/tests/support/packet.hpp"
#include "a2s/tests/support/udp_stand_in.hpp"
#include "app/tests/discover/discover_fixture.hpp"
#include "app/tests/discover/flow_window.hpp"
#include "db/src/discover_state.hpp"
#include "rt/tests/support/harness.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tarnik::app::test {
namespace {

using namespace std::chrono_literals;
using net::testing::WebReply;
using rt::testing::run;
using rt::testing::test_runtime;

// Each case applies one command and then checks three things in order: the calls posted at once,
// the request that reached the directory, and the calls posted after its answer. The cases share
// one service and run in sequence, so fetches set off by one may still arrive during the next.
TEST_F(DiscoverService, PanelActionsAskTheDirectoryAndShowTheAnswer) {
    start();
    s.sign_in_token = "token";
    s.state.steam_id = 76561197960287930u;
    show({listing(1, "192.0.2.1")});
    apply(discover_cmd::SelectRow{0});
    // SendReport names no listing. The target is set by hand here, where
    // ALateSaveLeavesANewerPanelOpen gets its report panel by applying ListingAction.
    s.panel_target = 1;
    directory.answer("/lists/client/subscribe", {200, "{}"});
    directory.answer("/groups/client", {200, R"({"id": 5})"});
    directory.answer("/groups", {200, R"({"groups": [{"id": 5, "group_name": "G"}]})"});
    directory.answer("/servers/1/client/report", {403, R"({"error": "too many reports"})"});
    directory.answer("/client/blacklist", {200, R"({"blacklist": []})"});
    directory.answer("/client/blacklist/8", {500, ""});
    // Throws away the calls made by the setup, so the first case sees only its own.
    posted();
    // The two lists are checked separately, so a "busy" that came only with the answer would fail
    // its case.
    struct Case {
        DiscoverCommand command;
        const char* method;
        const char* path;
        std::vector<std::string> right_away; // posts before the answer
        std::vector<std::string> answered;   // posts once it came
    };
    // The report's 403 carries an error text and the message is that text. The blacklist's 500 has
    // an empty body, so the message falls back to the status, with nothing after the colon.
    Case cases[] = {
        {discover_cmd::FollowList{"  a b/c "},
         "POST",
         "/api/v3/discovery/lists/client/subscribe",
         {"busy", "clear_follow_input"},
         {"lists  |  | ", "not busy"}},
        {discover_cmd::NewGroup{" Fresh "},
         "POST",
         "/api/v3/discovery/groups/client",
         {"busy"},
         {"clear_group_input", "not busy", "panel_message "}},
        {discover_cmd::SendReport{"spam", ui::ReportReason::Impersonation},
         "POST",
         "/api/v3/discovery/servers/1/client/report",
         {"busy"},
         {"not busy", "report_result too many reports"}},
        {discover_cmd::UnblacklistEntry{8},
         "DELETE",
         "/api/v3/discovery/client/blacklist/8",
         {},
         {"not busy", "panel_message Discover refused it (500): ", "blacklist_not_added"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Requests are only ever appended to this record, so everything from this index on was
        // sent after the case began.
        const auto before = directory.requests().size();
        // The command is moved out of the table, which is why the table isn't const and the loop
        // takes each case by plain reference. The other fields stay usable.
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
        // Each posted() hands over only what came since the last one, so the calls are gathered
        // across polls: "not busy" may come in one poll and "report_result" in a later one.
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
    // Gives the body of the first request to that path. If there was none it gives a null JSON
    // value; indexing that yields null, so the comparison fails instead of throwing.
    const auto body = [&](const char* path) {
        for (const auto& r : requests)
            if (r.path == path)
                return nlohmann::json::parse(r.body);
        return nlohmann::json();
    };
    // The typed text was "  a b/c ": the outer spaces are dropped, while the inner space and the
    // slash go through as typed.
    EXPECT_EQ(body("/api/v3/discovery/lists/client/subscribe")["identifier"], "a b/c");
    EXPECT_EQ(body("/api/v3/discovery/groups/client")["group_name"], "Fresh");
    EXPECT_EQ(body("/api/v3/discovery/servers/1/client/report")["category"], "impersonation");
    // Texts that make no request.
    apply(discover_cmd::FollowList{"   "});
    // The link is well formed but its ID is refused. The next ID up, ending in 729, is accepted in
    // OwnersAreAddedAndRemovedByTheirSteamId, so this one sits right at the lower edge.
    apply(discover_cmd::AddListingEditor{"https://steamcommunity.com/profiles/76561197960265728"});
    EXPECT_TRUE(holds(posted(), "owner_input_error That isn't a Steam ID or profile link."));
}

// An answer belongs to the listing it was asked for. Were it shown in whatever editor is open, the
// owners of listing 1 would stand under listing 2, and a Remove there would act on the wrong
// names.
TEST_F(DiscoverService, TheEditorTakesOnlyItsOwnListingsEditors) {
    start();
    s.sign_in_token = "token";
    s.state.steam_id = 76561197960287930u;
    show({listing(1, "192.0.2.1"), listing(2, "192.0.2.2")});
    directory.answer("/servers/1/editors", {200, R"({"editors": [{"id": 3, "steam_id": "9"}]})"});
    apply(discover_cmd::EditListing{1});
    // Nothing waits between the two commands, so the first answer is still to be taken in when the
    // editor moves on to listing 2.
    apply(discover_cmd::EditListing{2});
    // Listing 1's answer comes once the editor shows listing 2.
    ASSERT_TRUE(apply_until([&] { return directory.asked("/servers/2/editors") == 1; }));
    // The condition never holds, so this just keeps applying results for the full 500 ms. A late
    // answer gets its chance to do harm before the test checks that it did none.
    apply_until([&] { return false; }, 500ms);
    EXPECT_TRUE(window->calls_of("editor_owners 3").empty());
    EXPECT_EQ(s.editor_listing, 2);
}

// Walks one form through the whole submit: no checked address, a bad port, a doubled submit, and a
// 401 that parks the form until the next sign-in.
TEST_F(DiscoverService, ASubmitIsCheckedSentOnceAndKeptThroughASignIn) {
    start();
    s.sign_in_token = "token";
    s.state.steam_id = 76561197960287930u;
    apply(discover_cmd::NewListing{});
    ListingForm form;
    form.address = "203.0.113.12:99999";
    form.name = "Mine";
    // The form is taken by value and shared as const, so each submit has its own copy. The test
    // can go on changing `form` without touching one already sent.
    auto send = [&](ListingForm f) {
        apply(discover_cmd::SubmitListing{std::make_shared<const ListingForm>(std::move(f))});
    };
    send(form);
    EXPECT_TRUE(holds(posted(), "address_check 0 ")) << "an address no check answered waits";
    // Stands in for a check that succeeded: a submit goes on only when the form's address is the
    // one last checked. That lets the next refusal come from the port, as 99999 is above 65535,
    // the highest port there is.
    s.checked_address = form.address;
    send(form);
    EXPECT_TRUE(holds(posted(), "submit_outcome 5 ")) << "a bad game port is refused";
    EXPECT_EQ(directory.asked("/servers/client"), 0u);

    form.address = "203.0.113.12:2302";
    s.checked_address = form.address;
    // The request is received but left unanswered until web.release(), which holds the submit open
    // long enough to try a second one.
    directory.answer("/servers/client", WebReply::nothing());
    send(form);
    send(form);
    ASSERT_TRUE(eventually([&] { return directory.asked("/servers/client") == 1; }));
    // The wait above ends as soon as one request is in, so it can't rule out another close behind.
    // The pause gives a second one time to arrive before the count is read again.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(directory.asked("/servers/client"), 1u) << "a second submit while one runs";
    // Ends the held request. The submitting flag has to fall here, or the next send would be
    // dropped as a second submit.
    directory.web.release();
    ASSERT_TRUE(apply_until([&] { return !s.submitting; }));

    // Refused for the sign-in: the token goes, and after a new sign-in the
    // editor opens with the form as it was.
    directory.answer("/servers/client", WebReply::status_only(401));
    // A name not used before, so the editor opened after the sign-in can be told to hold this form
    // and not an earlier one.
    form.name = "Kept name";
    send(form);
    ASSERT_TRUE(apply_until([&] { return !s.sign_in_token; }));
    EXPECT_TRUE(holds(posted(), "sign_in 0"));
    ASSERT_TRUE(s.kept_form);
    // Makes the state look as if a sign-in were running. The result below carries the same attempt
    // number, 7, and so counts as the answer to this sign-in.
    s.sign_in_task = rt::CancelToken();
    s.sign_in_attempt = 7;
    apply(result_command(discover_result::SignInFinished{7, 76561197960287930u, "new"}));
    ASSERT_FALSE(window->editors.empty());
    EXPECT_EQ(window->editors.back().name, "Kept name");
    EXPECT_EQ(window->editors.back().address, "203.0.113.12:2302");
    // The kept form is used up by opening the editor, so a later sign-in doesn't bring it back.
    EXPECT_FALSE(s.kept_form);
}

// Writes the signed-in administrator straight into the state, with no sign-in and no question to
// the directory. Being allowed and having the mode switched on are separate flags, and both are
// set.
void sign_in_as_admin(DiscoverServiceState& s) {
    s.sign_in_token = "token";
    s.state.steam_id = 76561197960287930u;
    s.admin_allowed = true;
    s.admin_mode = true;
}

// A blacklisting the directory forbids keeps the panel with its words and
// asks for the administrator's rights again.
TEST_F(DiscoverService, AForbiddenAdminWriteShowsTheDirectorysWordsAndAsksTheRightsAgain) {
    start();
    sign_in_as_admin(s);
    show({listing(1, "192.0.2.1")});
    directory.answer("/blacklist", {403, R"({"error": "not an admin any more"})"});
    apply(discover_cmd::SelectRow{0});
    apply(discover_cmd::AdminAction{ui::DiscoverAdminAction::BlacklistAddress});
    posted();
    // The rights may have been asked for already, so the test waits for the count to grow past
    // this value instead of expecting a fixed number.
    const auto asked = directory.asked("/client/check-permissions");
    // The command carries only the reason; the address comes from the panel that the AdminAction
    // before it opened.
    apply(discover_cmd::BlacklistTarget{"cheating"});
    ASSERT_TRUE(apply_until([&] { return directory.asked("/client/check-permissions") > asked; }));
    // Taken once the rights are asked for again, so the calls cover everything from the
    // blacklisting up to that point, including any closing of the panel.
    const auto calls = posted();
    EXPECT_TRUE(holds(calls, "panel_message not an admin any more"));
    EXPECT_FALSE(holds(calls, "close_panel")) << "the panel stays";
}

// Delete acts on the listing its panel opened for: moving the selection
// meanwhile changes neither the panel's name nor what is deleted.
TEST_F(DiscoverService, DeleteKeepsTheListingItsPanelOpenedFor) {
    start();
    sign_in_as_admin(s);
    show({listing(1, "192.0.2.1"), listing(2, "192.0.2.2")});
    // Both deletes would succeed, so deleting the wrong listing shows up in the counts below
    // instead of being hidden by a failed request.
    directory.answer("/servers/1/client", {200, "{}"});
    directory.answer("/servers/2/client", {200, "{}"});
    apply(discover_cmd::SelectRow{0});
    const std::string first = window->published.back().details->name;
    posted();
    apply(discover_cmd::AdminAction{ui::DiscoverAdminAction::RemoveListing});
    EXPECT_TRUE(holds(posted(), "admin_listing " + first));
    apply(discover_cmd::SelectRow{1});
    // The command has no listing in it. Row 1 is selected by now, so taking the target from the
    // selection would delete listing 2.
    apply(discover_cmd::RemoveListing{});
    // Waits for either delete. If the wrong one is sent, the test fails at once on the counts and
    // not on a timeout.
    ASSERT_TRUE(apply_until([&] {
        return directory.asked("/servers/1/client") + directory.asked("/servers/2/client") > 0;
    }));
    EXPECT_EQ(directory.asked("/servers/1/client"), 1u);
    EXPECT_EQ(directory.asked("/servers/2/client"), 0u);
}

// The owners of a listing being edited: a Steam ID or a profile link ending
// in one adds, anything else says why; Remove names the editor by the Steam
// ID the directory removes it by, not by the row's entry id.
TEST_F(DiscoverService, OwnersAreAddedAndRemovedByTheirSteamId) {
    start();
    s.sign_in_token = "token";
    s.state.steam_id = 76561197960287930u;
    show({listing(1, "192.0.2.1")});
    directory.answer("/servers/1/editors",
                     {200, R"({"editors": [{"id": 3, "steam_id": "76561197960287930", "name": "Me"},
                                           {"id": 4, "steam_id": "76561197960287999"}]})"});
    directory.answer("/servers/1/editors/76561197960287999", {200, "{}"});
    apply(discover_cmd::EditListing{1});
    ASSERT_TRUE(apply_until([&] { return !window->calls_of("editor_owners 3").empty(); }));

    // The 4 is the entry id. It has to be looked up in the fetched owners, where it belongs to the
    // Steam ID ending in 999, and that ID goes into the path.
    apply(discover_cmd::RemoveListingEditor{4});
    ASSERT_TRUE(eventually([&] { return directory.asked("/editors/76561197960287999") == 1; }));
    EXPECT_EQ(directory.asked("/editors/4"), 0u);
    apply(discover_cmd::RemoveListingEditor{77}); // no such row

    // Spaces around the text and a slash at the end are dropped, and a single leading plus is
    // taken but not sent on. A minus, a double plus, a link by custom name and blank text are
    // refused. So is the row of twenty nines, which is more than 64 bits can hold (at most
    // 18446744073709551615).
    const struct {
        const char* typed;
        const char* added; // the Steam ID sent, or null when refused
    } cases[] = {
        {" https://steamcommunity.com/profiles/76561197960265729/ ", "76561197960265729"},
        {"+76561197960265730", "76561197960265730"},
        {"76561197960265728", nullptr},
        {"-76561197960265729", nullptr},
        {"++76561197960265729", nullptr},
        {"https://steamcommunity.com/id/someone/", nullptr},
        {"99999999999999999999", nullptr},
        {"   ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Empties the calls of the previous case; otherwise its owner_input_error could pass for
        // this one's.
        posted();
        const auto before = directory.requests().size();
        apply(discover_cmd::AddListingEditor{c.typed});
        if (!c.added) {
            EXPECT_TRUE(
                holds(posted(), "owner_input_error That isn't a Steam ID or profile link."));
            // That a refused text sent nothing isn't checked here but by the count of POSTs at the
            // end.
            continue;
        }
        // The input is cleared as soon as the text is accepted, before the directory has answered.
        EXPECT_TRUE(holds(posted(), "clear_owner_input"));
        std::optional<net::testing::WebRequest> sent;
        // Other requests may come in between, so only a POST made since this case began is taken
        // for the add.
        ASSERT_TRUE(eventually([&] {
            const auto all = directory.requests();
            for (std::size_t i = before; i < all.size(); ++i)
                if (all[i].method == "POST")
                    sent = all[i];
            return sent.has_value();
        }));
        EXPECT_EQ(nlohmann::json::parse(sent->body)["editor_steam_id"], c.added);
    }
    // Leaves time for a request that shouldn't exist to show up before the POSTs are counted.
    apply_until([&] { return false; }, 300ms);
    std::size_t posts = 0;
    for (const auto& r : directory.requests())
        posts += r.method == "POST" ? 1 : 0;
    // Two of the eight texts are accepted, so there are two POSTs.
    EXPECT_EQ(posts, 2u) << "nothing else was sent";
}

// A save answered after its editor closed and the user opened another panel
// neither closes that panel nor unlocks it.
TEST_F(DiscoverService, ALateSaveLeavesANewerPanelOpen) {
    start();
    s.sign_in_token = "token";
    s.state.steam_id = 76561197960287930u;
    show({listing(1, "192.0.2.1")});
    apply(discover_cmd::NewListing{});
    ListingForm form;
    form.address = "203.0.113.12:2302";
    form.name = "Mine";
    s.checked_address = form.address;
    directory.answer("/servers/client", WebReply::nothing());
    apply(discover_cmd::SubmitListing{std::make_shared<const ListingForm>(form)});
    ASSERT_TRUE(eventually([&] { return directory.asked("/servers/client") == 1; }));
    // Closes the editor while its save is still held by the directory. The save isn't dropped:
    // submitting stays set until the answer is in.
    apply(discover_cmd::ClosePanels{});
    apply(discover_cmd::SelectRow{0});
    apply(discover_cmd::ListingAction{ui::DiscoverListingAction::Report});
    // Besides checking that the report panel opened, this empties the calls so far. A close_panel
    // posted by ClosePanels would otherwise be mistaken for one from the late save.
    ASSERT_TRUE(holds(posted(), "report_panel " + s.listings[0].name));
    directory.web.release();
    ASSERT_TRUE(apply_until([&] { return !s.submitting; }));
    // The flag may fall before the last call is posted, so results are applied a little longer
    // before the calls are searched.
    apply_until([&] { return false; }, 200ms);
    const auto calls = posted();
    EXPECT_FALSE(holds(calls, "close_panel")) << testing::PrintToString(calls);
    EXPECT_FALSE(holds(calls, "not busy")) << testing::PrintToString(calls);
}

// Runs the same service, but writes into the real main window. A click puts a command on the
// service's channel, apply_next hands it over, and what the service posts back shows in the window
// after pump().
class DiscoverWindowFlow : public DiscoverService {
protected:
    FlowWindow w;
    db::SteamAccount account;

    void SetUp() override {
        account.id = 1;
        account.steam_id = 76561197960287930u;
        account.display_name = "Player";
        // The row carries the same id and Steam ID as `account`, so a view saved under account.id
        // belongs to an account that client.db knows.
        sql("INSERT INTO steam_account (id, steam_id, display_name, created_at) VALUES (1, "
            "76561197960287930, 'Player', 0)");
        // The service's calls wait in the fixture's queue. Running it from the window's pump
        // brings them to the bridges on the test's own thread, so nothing changes on screen until
        // a test pumps.
        w.run_posts = [this] { queue->run_pending(); };
        open_window();
    }
    void TearDown() override { w.close(); }

    // A new window and a service writing into it (a restart of both).
    void open_window() {
        // The window gets the sending end of the channel that apply_next reads. It has to be open
        // before the state is made, because the state is built over its bridges.
        ASSERT_TRUE(w.open(*own_tx));
        s = make_state_over(hooks(), w.bridges);
    }
    // Clicks and hands the command the click sent to the service.
    void click(const char* name) {
        // A failed ASSERT here returns only from this helper. The test is marked failed but runs
        // on, so failures further down may just follow from this one.
        ASSERT_TRUE(w.click(name)) << name;
        // Takes exactly one command. A click that changes only the window sends none and would
        // fail here; for those, use w.click directly.
        ASSERT_TRUE(apply_next(std::chrono::seconds(5))) << name << " sent nothing";
    }
    // Clicks `part` of row `index` of the list view `list`, reached through
    // the view, and hands the command it sent to the service.
    void click_row(const char* list, int index, const char* part) {
        // The parts have the same name in each row, such as list_row_action, so the row is found
        // first and the part is looked up inside it.
        ASSERT_TRUE(w.click_in(w.list_row(list, index), part)) << list << " " << index;
        ASSERT_TRUE(apply_next(std::chrono::seconds(5))) << part << " sent nothing";
    }
    ui::DiscoverBridge& screen() { return w.screen(); }
    ui::DiscoverPanelsBridge& panels() { return w.panels(); }
    void pump() { w.pump(); }
    QQuickItem* item(const char* name) { return w.item(name); }
    void open_menu(ui::DiscoverMenu menu) { w.open_menu(menu); }
};

// The first round sorts by ping and the second, on the same entry, turns the order round. Both the
// database and a reopened window must then show the reversed order.
TEST_F(DiscoverWindowFlow, PingChosenTwiceIsKeptAfterARestart) {
    start(account);
    for (int i = 0; i < 2; ++i) {
        open_menu(ui::DiscoverMenu::Sort);
        click("dsort_2");
        EXPECT_EQ(screen().open_menu(), ui::DiscoverMenu::None);
        // The save runs on its own. Waiting for it keeps the two choices in order and makes sure
        // the second is stored before the database is read.
        ASSERT_TRUE(apply_until([&] { return !s.view_saving; }));
        pump();
    }
    EXPECT_EQ(screen().sort_key(), ui::DiscoverSort::Ping);
    EXPECT_TRUE(screen().sort_descending()) << "the second choice reverses it";
    // Reads client.db directly, so a view that was kept only in memory would be noticed.
    auto view = run(test_runtime(), db::load_discover_view(db, account.id));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->sort, "ping");
    EXPECT_TRUE(view->descending);

    // Drops everything the old service remembered before the new window opens. What shows
    // afterwards can come only from client.db, by way of start().
    s = DiscoverServiceState{};
    open_window();
    start(account);
    pump();
    open_menu(ui::DiscoverMenu::Sort);
    QQuickItem* ping = item("dsort_2");
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(ping->property("hint").toString(), QStringLiteral("slowest first"));
    EXPECT_TRUE(ping->property("highlighted").toBool());
}

TEST_F(DiscoverWindowFlow, AToggleAnswered500UnticksWithTheNoticeAndCopyIdReachesTheClipboard) {
    start();
    s.sign_in_token = "token";
    s.state.steam_id = account.steam_id;
    s.lists = {{"L1", "", "Mine", "", {}, false, true}};
    show({listing(1, "192.0.2.1")});
    directory.answer("/toggle-server", {500, R"({"error": "no room"})"});
    apply(discover_cmd::SelectRow{0});
    apply(discover_cmd::ListingAction{ui::DiscoverListingAction::AddToList});
    pump();
    ASSERT_EQ(screen().open_menu(), ui::DiscoverMenu::AddToList);
    click("daddlist_row_0");
    ASSERT_EQ(panels().add_list_rows().rowCount(), 1);
    // The directory's answer hasn't been applied yet: the tick is shown ahead of it and has to be
    // taken back when the 500 arrives.
    EXPECT_TRUE(panels().add_list_rows().records()[0].has_server) << "ticked at once";
    // Undoing the tick empties the list's items in the state first; the window follows at the next
    // pump.
    ASSERT_TRUE(apply_until([&] { return s.lists[0].items.empty(); }));
    pump();
    EXPECT_FALSE(panels().add_list_rows().records()[0].has_server);
    QQuickItem* notice = item("daddlist_notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(panels().lists_notice().contains(QStringLiteral("no room")));

    screen().set_open_menu(ui::DiscoverMenu::None);
    apply(discover_cmd::OpenLists{});
    pump();
    ASSERT_EQ(panels().open_panel(), ui::DiscoverPanel::Lists);
    // The row's button copies the list's id, "L1", not its name, "Mine". click() demands a
    // command, so the copy is made by way of the service.
    click("list_row_action");
    pump();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("L1"));
}

// A signed-in user lists a server: its address first silent, then
// answering with its name and map; the directory's 500 shows its words and
// "Try again", which goes through and closes the editor. Then they edit the
// listing's owners. At trace level no log line holds the token.
TEST_F(DiscoverWindowFlow, ASignedInUserListsACheckedServerAndEditsItsOwners) {
    constexpr const char* token = "TOKEN-listing-5d2e81";
    // The captures start before the service does and last to the end of the test, so they cover
    // every step that handles the token.
    std::vector<std::unique_ptr<rt::testing::LogCapture>> logs;
    for (const char* target : {"tarnik::discover", "tarnik::discover::panels",
                               "tarnik::discover::net", "tarnik_db::discover", "tarnik_net::http"})
        logs.push_back(std::make_unique<rt::testing::LogCapture>(target));
    start(account);
    s.context = context(true);
    s.sign_in_token = token;
    s.state.steam_id = account.steam_id;
    // The conditions below read the window, which changes only when pumped, so each try pumps
    // before it looks.
    const auto until = [&](const std::function<bool()>& done) {
        return apply_until([&] {
            pump();
            return done();
        });
    };
    panels().add_listing();
    ASSERT_TRUE(apply_next(std::chrono::seconds(5)));
    pump();
    ASSERT_NE(item("dlisting_address"), nullptr);

    // On this process's own loopback address: the check probes the ports
    // around the game port and Steam's usual ones, and on 127.0.0.1 another
    // program's server there would answer.
    const auto here = a2s::testing::own_loopback();
    const auto host = QString::fromStdString(here.to_string());
    const auto silent = a2s::testing::closed_udp_port(here);
    // The check also tries the port after the game port. Typing one less than the closed port
    // makes that probe hit a port known to be silent.
    panels().set_listing_address(QStringLiteral("%1:%2").arg(host).arg(silent - 1));
    click("dlisting_check");
    ASSERT_TRUE(
        until([&] { return panels().address_check_state() == ui::DiscoverLookup::Failed; }));
    EXPECT_TRUE(panels().address_check_text().startsWith(u"Nothing answered."_qs));
    EXPECT_FALSE(item("dlisting_send")->isEnabled());

    a2s::testing::ServerScript script;
    a2s::testing::InfoFields info;
    info.name = "Live Name";
    info.map = "enoch";
    // The reply names no game port, so the typed one stands and is what gets saved.
    info.game_port.reset();
    script.info = a2s::testing::info_reply(info);
    a2s::testing::UdpStandIn server(a2s::testing::scripted_server(script), here);
    const auto address = QStringLiteral("%1:%2").arg(host).arg(server.port() - 1);
    panels().set_listing_address(address);
    // Setting the property doesn't report an edit the way typing does, so the test reports it
    // before checking the new address.
    panels().address_edited();
    click("dlisting_check");
    ASSERT_TRUE(until([&] { return panels().address_check_state() == ui::DiscoverLookup::Found; }));
    // Nobody typed a name or a map; both were filled in from the server's reply.
    EXPECT_EQ(panels().listing_name(), u"Live Name"_qs);
    EXPECT_EQ(panels().listing_map(), u"enoch"_qs);
    ASSERT_TRUE(item("dlisting_send")->isEnabled());

    directory.answer("/servers/client", {500, R"({"error": "down for maintenance"})"});
    click("dlisting_send");
    ASSERT_TRUE(until([&] { return !s.submitting; }));
    // The state is done before the window shows it, so the notice needs a wait of its own.
    ASSERT_TRUE(until([&] { return item("dlisting_notice")->isVisible(); }));
    EXPECT_TRUE(item("dlisting_notice_body")
                    ->property("text")
                    .toString()
                    .startsWith(u"It said: down for maintenance."_qs));
    EXPECT_EQ(item("dlisting_send")->property("text").toString(), u"Try again"_qs);
    EXPECT_EQ(panels().listing_map(), u"enoch"_qs) << "everything typed is kept";

    directory.answer("/servers/client", {200, R"({"id": 77})"});
    click("dlisting_send");
    ASSERT_TRUE(until([&] { return panels().open_panel() == ui::DiscoverPanel::None; }));
    // Two saves went to this path, the refused one and the retry. The loop keeps the last, which
    // is the one the directory took.
    std::optional<net::testing::WebRequest> saved;
    for (const auto& r : directory.requests())
        if (r.method == "POST" && r.path == "/api/v3/discovery/servers/client")
            saved = r;
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->header("X-Tarnik-Client-Auth"), token);
    const auto body = nlohmann::json::parse(saved->body);
    EXPECT_EQ(body["friendly_name"], "Live Name");
    EXPECT_EQ(body["server_ip"], here.to_string());
    EXPECT_EQ(body["server_port"], server.port() - 1);
    EXPECT_EQ(body["map_name"], "enoch");

    // Editing an own listing: its owners come, Remove names the Steam ID.
    // (The list fetched again after the save ends first: its end reads the
    // cache again.)
    ASSERT_TRUE(until([&] { return !s.fetch_task; }));
    show({listing(9, "192.0.2.9")});
    // Set after show(), which replaces the listings, so that the editor treats this one as the
    // user's own.
    s.listings[0].mine = true;
    directory.answer("/servers/9/editors",
                     {200, R"({"editors": [{"id": 3, "steam_id": "76561197960287930", "name": "Me"},
                                           {"id": 4, "steam_id": "76561197960287999"}]})"});
    directory.answer("/servers/9/editors/76561197960287999", {200, "{}"});
    panels().edit_listing(9);
    ASSERT_TRUE(apply_next(std::chrono::seconds(5)));
    // The button's number is the row's position: row 1 is entry 4, whose Steam ID ends in 999. Row
    // 0 is the signed-in user, who gets no Remove.
    ASSERT_TRUE(until([&] { return item("dlisting_owner_remove_1") != nullptr; }));
    EXPECT_FALSE(item("dlisting_owner_remove_0")->isVisible()) << "the user's own row";
    EXPECT_EQ(item("panel_title")->property("text").toString(), u"Edit listing"_qs);
    // The owners stand at the end of the form: the click scrolls to them, as
    // a user would.
    click("dlisting_owner_remove_1");
    ASSERT_TRUE(apply_until([&] { return directory.asked("/editors/76561197960287999") == 1; }));

    for (const auto& log : logs)
        for (const auto& line : log->lines())
            EXPECT_EQ(line.find(token), std::string::npos) << line;
}

// An administrator blacklists, deletes, edits groups and unblacklists
// through the panels; each refusal shows the directory's own words in its
// panel, which stays open.
TEST_F(DiscoverWindowFlow, AnAdministratorsRefusalsShowTheDirectorysWords) {
    start(account);
    sign_in_as_admin(s);
    show({listing(1, "192.0.2.1")});
    apply(discover_cmd::SelectRow{0});
    // Wants the words and the open panel in the same look, so a message that came with a closed or
    // changed panel doesn't count. Each refusal has its own words, so an earlier one can't satisfy
    // a later check.
    const auto says = [&](const char* words, ui::DiscoverPanel panel) {
        return apply_until([&] {
            pump();
            return panels().panel_message() == QString::fromUtf8(words) &&
                   panels().open_panel() == panel;
        });
    };

    // The refusals here are 409s. A 403 would also make the service ask for the administrator's
    // rights again, which AForbiddenAdminWriteShowsTheDirectorysWordsAndAsksTheRightsAgain covers.
    directory.answer("/client/blacklist", {409, R"({"error": "already blacklisted"})"});
    apply(discover_cmd::AdminAction{ui::DiscoverAdminAction::BlacklistAddress});
    pump();
    panels().set_blacklist_reason(u"cheating"_qs);
    click("dadmin_act");
    EXPECT_TRUE(says("already blacklisted", ui::DiscoverPanel::AdminFirst));
    EXPECT_TRUE(item("dadmin_message")->isVisible());
    click("dadmin_dismiss");

    directory.answer("/servers/1/client", {409, R"({"error": "it has reports open"})"});
    apply(discover_cmd::AdminAction{ui::DiscoverAdminAction::RemoveListing});
    pump();
    click("dadmin_act");
    EXPECT_TRUE(says("it has reports open", ui::DiscoverPanel::RemoveListing));
    click("dadmin_dismiss");

    directory.answer("/groups",
                     {200, R"({"groups": [{"id": 5, "group_name": "Net", "server_count": 2}]})"});
    directory.answer("/groups/client", {409, R"({"error": "that name is taken"})"});
    directory.answer("/groups/5/client", {409, R"({"error": "the group isn't empty"})"});
    apply(discover_cmd::OpenGroups{});
    // The groups have to be fetched and laid out before there is a row to click.
    ASSERT_TRUE(apply_until([&] {
        pump();
        return w.list_row("dgroups_list", 0) != nullptr;
    }));
    panels().set_group_name_input(u"Net"_qs);
    click("dgroups_create");
    EXPECT_TRUE(says("that name is taken", ui::DiscoverPanel::Groups));
    // The row's group has id 5, so its action goes to /groups/5/client and meets the refusal set
    // for that path.
    click_row("dgroups_list", 0, "list_row_action");
    EXPECT_TRUE(says("the group isn't empty", ui::DiscoverPanel::Groups));
    EXPECT_TRUE(item("dgroups_message")->isVisible());
    click("dgroups_close");

    // Blacklisting and fetching the blacklist use the same path. This answer replaces the 409 from
    // above, so it can be set only once that part is over.
    directory.answer("/client/blacklist",
                     {200, R"({"blacklist": [{"id": 8, "entity_type": "server_ip",
                                              "entity_value": "192.0.2.99", "reason": "x"}]})"});
    directory.answer("/client/blacklist/8", {409, R"({"error": "it is gone already"})"});
    apply(discover_cmd::OpenBlacklist{});
    ASSERT_TRUE(apply_until([&] {
        pump();
        return w.list_row("dblacklist_list", 0) != nullptr;
    }));
    click_row("dblacklist_list", 0, "list_row_action");
    EXPECT_TRUE(says("it is gone already", ui::DiscoverPanel::Blacklist));
    EXPECT_TRUE(item("dblacklist_message")->isVisible());
    EXPECT_FALSE(item("dblacklist_empty")->isVisible()) << "rows, and no empty line beside them";
}

// A signed-in user reports a listing with 2,000 characters: the
// directory's refusal shows in the panel, which stays; the next send is
// taken and the panel closes.
TEST_F(DiscoverWindowFlow, AReportIsRefusedWithTheDirectorysWordsThenTaken) {
    start(account);
    s.sign_in_token = "token";
    s.state.steam_id = account.steam_id;
    show({listing(1, "192.0.2.1")});
    apply(discover_cmd::SelectRow{0});
    apply(discover_cmd::ListingAction{ui::DiscoverListingAction::Report});
    pump();
    // Choosing a reason stays within the window and sends no command, so click() would wait for
    // one and fail.
    ASSERT_TRUE(w.click("dreport_reason_1"));
    // The two bytes are one character in UTF-8, so 2,000 characters make 4,000 bytes. A limit that
    // counted bytes would cut the text short, and the comparison at the end would show it.
    const QString details = QString::fromUtf8("\xC3\xA9").repeated(2000);
    panels().set_report_details(details);
    directory.answer("/servers/1/client/report", {429, R"({"error": "too many reports"})"});
    click("dreport_send");
    ASSERT_TRUE(apply_until([&] {
        pump();
        return panels().report_error() == u"too many reports"_qs;
    }));
    EXPECT_EQ(panels().open_panel(), ui::DiscoverPanel::Report);
    EXPECT_TRUE(item("dreport_error")->isVisible());
    directory.answer("/servers/1/client/report", {200, "{}"});
    // Nothing is typed again, so this also shows that the refusal left the reason and the details
    // in the panel.
    click("dreport_send");
    ASSERT_TRUE(apply_until([&] {
        pump();
        return panels().open_panel() == ui::DiscoverPanel::None;
    }));
    // Keeps the last of the two reports sent, the one that was accepted.
    std::optional<net::testing::WebRequest> sent;
    for (const auto& r : directory.requests())
        if (r.path == "/api/v3/discovery/servers/1/client/report")
            sent = r;
    ASSERT_TRUE(sent);
    const auto body = nlohmann::json::parse(sent->body);
    EXPECT_EQ(body["category"], "impersonation");
    EXPECT_EQ(body["details"], details.toStdString()) << "2,000 characters, whole";
}

} // namespace
} // namespace tarnik::app::test

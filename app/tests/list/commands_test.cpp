// The list's commands: view and filter changes, selection, the launch
// guard, server changes, row menu actions and links before start-up.

#include "app/tests/list/list_fixture.hpp"
#include "app/tests/log_capture.hpp"

#include "app/src/list/rows.hpp"
#include "db/src/settings_views.hpp"

#include <functional>

using namespace tarnik;
using namespace tarnik::app;
using namespace tarnik::app::test;

namespace {

// One row of the table below: a starting view, the commands sent to it and the change they should
// make.
struct ViewCase {
    const char* name;
    std::function<void(ListView&)> before;
    // Functions that make the commands, not the commands themselves: a ListCommand can hold a
    // unique_ptr, as ServerChanged does, so it couldn't be copied out of a braced list.
    std::vector<std::function<ListCommand()>> commands;
    // Works on a copy of the starting view, so a field it leaves alone is checked to be unchanged.
    std::function<void(ListView&)> expect; // applied to the starting view
};

// Numbers from the screen that fit no choice are covered as well as good ones: an unknown column
// is ignored, perspective 7 falls back to 0 and group -1 clears the filter. Chips count from 1, so
// chip 3 is chips[2], and chip 0 stands for them all.
TEST_F(ListTest, ViewCommandsChangeTheViewAsTheScreenAsks) {
    const ViewCase cases[] = {
        {"same key flips the direction",
         [](ListView& v) { v.sort = sort_name; },
         {[] { return cmd::SortByColumn{ui::SortOrder(1)}; }},
         [](ListView& v) { v.descending = true; }},
        {"a new key takes its own direction",
         [](ListView& v) {
             v.sort = sort_name;
             v.descending = true;
         },
         {[] { return cmd::SortByColumn{ui::SortOrder(3)}; }},
         [](ListView& v) {
             // The view was descending by name, yet ping starts ascending: the direction comes
             // from the new key and isn't carried over.
             v.sort = sort_ping;
             v.descending = false;
         }},
        {"players sort starts descending",
         [](ListView& v) { v.sort = sort_name; },
         {[] { return cmd::SortByColumn{ui::SortOrder(2)}; }},
         [](ListView& v) {
             // Unlike ping, a first choice of players puts the highest counts on top.
             v.sort = sort_players;
             v.descending = true;
         }},
        {"columns 8 and -1 change nothing",
         [](ListView&) {},
         {[] { return cmd::SortByColumn{ui::SortOrder(8)}; },
          [] { return cmd::SortByColumn{ui::SortOrder(-1)}; }},
         [](ListView&) {}},
        {"chip 3 twice leaves zones as it was",
         [](ListView& v) { v.chips[2] = true; },
         {[] { return cmd::ToggleChip{ui::TypeChoice(3)}; },
          [] { return cmd::ToggleChip{ui::TypeChoice(3)}; }},
         [](ListView&) {}},
        {"chip 0 turns every chip off",
         [](ListView& v) { v.chips = {true, true, false, true, false, true}; },
         {[] { return cmd::ToggleChip{ui::TypeChoice(0)}; }},
         [](ListView& v) { v.chips.fill(false); }},
        {"max ping 0 turns the limit off",
         [](ListView& v) {
             v.max_ping_on = true;
             v.max_ping = 80;
         },
         {[] { return cmd::SetMaxPing{0}; }},
         [](ListView& v) {
             // The stored limit goes back to 0 too, so the old 80 doesn't linger behind the
             // switch.
             v.max_ping_on = false;
             v.max_ping = 0;
         }},
        {"max ping 120 turns it on",
         [](ListView&) {},
         {[] { return cmd::SetMaxPing{120}; }},
         [](ListView& v) {
             v.max_ping_on = true;
             v.max_ping = 120;
         }},
        {"group -1 clears the group filter",
         [](ListView& v) { v.group_filter = 4; },
         {[] { return cmd::SetGroupFilter{-1}; }},
         [](ListView& v) { v.group_filter.reset(); }},
        {"an empty map clears the map filter",
         [](ListView& v) { v.map_filter = "Livonia"; },
         {[] { return cmd::SetMapFilter{""}; }},
         [](ListView& v) { v.map_filter.reset(); }},
        {"perspective 7 means any",
         [](ListView& v) { v.perspective = 1; },
         {[] { return cmd::SetPerspective{ui::Perspective(7)}; }},
         [](ListView& v) { v.perspective = 0; }},
        {"clear filters keeps sort, direction and cards",
         [](ListView& v) {
             // Each filter is given a value, so that one left uncleared would show in the
             // comparison. Sort, direction and cards are set as well, but expect doesn't touch
             // them, which checks that they stay.
             v.sort = sort_map;
             v.descending = true;
             v.cards = true;
             v.chips[0] = true;
             v.hide_full = true;
             v.hide_passworded = true;
             v.map_filter = "Deer Isle";
             v.group_filter = 2;
             v.max_ping_on = true;
             v.max_ping = 50;
             v.perspective = 2;
             v.search = "pvp";
         },
         {[] { return cmd::ClearFilters{}; }},
         [](ListView& v) {
             v.chips.fill(false);
             v.hide_full = false;
             v.hide_passworded = false;
             v.map_filter.reset();
             v.group_filter.reset();
             v.max_ping_on = false;
             v.max_ping = 0;
             v.perspective = 0;
             v.search.clear();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListView start;
        c.before(start);
        // Replaces the whole view, so no case inherits what the one before it changed.
        state.list_view = start;
        // dispatch returns true even for commands that change nothing, such as the unknown
        // columns.
        for (const auto& make : c.commands)
            EXPECT_TRUE(dispatch(make()));
        auto expected = start;
        c.expect(expected);
        EXPECT_EQ(state.list_view, expected);
    }
    // The posts of all the cases run together here. The single search reset belongs to the clear
    // filters case, the one that empties the search text.
    run_posts();
    EXPECT_EQ(window->search_resets, 1);
}

TEST_F(ListTest, ViewChangesAreStoredForTheAccountButNotTheSearchText) {
    save_server("Alpha", "192.0.2.1", 2302);
    start();
    ASSERT_TRUE(dispatch(cmd::SortByColumn{ui::SortOrder(6)}));
    ASSERT_TRUE(dispatch(cmd::SetSearch{"only the search"}));

    // The view is stored by a background task; wait a bounded time for it.
    std::optional<std::string> stored_sort;
    // Up to 500 tries with 10 ms between them, so about five seconds plus the reads. The empty
    // optional differs from "map", so the first read is sure to happen.
    for (int i = 0; i < 500 && stored_sort != "map"; ++i) {
        auto settings = db::test::run(db::load_settings(db));
        ASSERT_TRUE(settings.ok());
        stored_sort = settings.value().servers_view.global.sort;
        // Skips the pause once the value has arrived.
        if (stored_sort != "map")
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(stored_sort, "map");
    // The search text stays in the view held in memory.
    EXPECT_EQ(state.list_view.search, "only the search");
}

// Gives the tests three visible servers, with a, b and c in rows 0, 1 and 2, and a receiver for
// the news that the list sends to Discover.
class SelectionTest : public ListTest {
protected:
    // Has to be declared before discover, which is built from it; members are initialised in the
    // order of their declaration.
    rt::NewsSender<ListingNews> listing_news;
    // The sender goes into the state, and the receiver stays here for focused() to read. It
    // follows from the start, before any command is sent.
    std::pair<rt::NewsSender<ListingNews>, rt::Receiver<ListingNews>> discover{
        listing_news, listing_news.follow()};
    std::int64_t a = 0, b = 0, c = 0;

    void SetUp() override {
        a = save_server("Alpha", "192.0.2.1", 2302);
        b = save_server("Bravo", "192.0.2.2", 2302);
        c = save_server("Charlie", "192.0.2.3", 2302);
        state.listing_news = discover.first;
        start();
        tick();
        // The tests name rows by number, so they rely on all three being visible.
        ASSERT_EQ(state.visible.size(), 3u);
    }

    // Empties the receiver and keeps the server ids of the Focus news; other news is dropped. A
    // second call therefore returns only what was sent after the first.
    std::vector<std::int64_t> focused() {
        std::vector<std::int64_t> ids;
        while (auto m = discover.second.try_receive())
            if (auto* f = std::get_if<listing_news::Focus>(&*m))
                ids.push_back(f->server_id);
        return ids;
    }
};

// From Bravo in row 1, a move of -3 would reach row -2 and stops at row 0; a move of 100 stops at
// the last row.
TEST_F(SelectionTest, MoveSelectionStaysInsideTheVisibleRows) {
    state.selected_server = b;
    dispatch(cmd::MoveSelection{-3});
    EXPECT_EQ(state.selected_server, a);
    dispatch(cmd::MoveSelection{100});
    EXPECT_EQ(state.selected_server, c);
    state.selected_server.reset();
    dispatch(cmd::MoveSelection{2});
    // The distance isn't used when nothing is selected: a move of 2 gives row 0, not row 2.
    EXPECT_EQ(state.selected_server, a) << "with nothing selected the first row is taken";
    EXPECT_TRUE(focused().empty()) << "moving the selection tells Discover nothing";
}

// With three rows, row 7 doesn't exist. Bravo stays selected and is announced again, so the news
// holds b first and then c from the second command.
TEST_F(SelectionTest, SelectRowPastTheEndKeepsTheSelectionAndStillTellsDiscover) {
    state.selected_server = b;
    EXPECT_TRUE(dispatch(cmd::SelectRow{7}));
    EXPECT_EQ(state.selected_server, b);
    EXPECT_TRUE(dispatch(cmd::SelectRow{2}));
    EXPECT_EQ(state.selected_server, c);
    EXPECT_EQ(focused(), (std::vector<std::int64_t>{b, c}));
}

TEST_F(SelectionTest, LaunchIsRefusedWhileAModFixWaitsAndDiscoverIsToldAllTheSame) {
    LogCapture log;
    // The launch service shows a mod fix that can still ask.
    state.launch.fix_can_ask = true;
    dispatch(cmd::LaunchServer{c});
    // The notice is posted to the window, so it can be seen only after the posts have run.
    run_posts();
    ASSERT_EQ(window->notices.size(), 1u);
    EXPECT_EQ(window->notices[0].first, ui::OutcomeKind::LaunchBusy);
    EXPECT_EQ(window->notices[0].second, "");
    EXPECT_TRUE(
        log.has("info tarnik::list: a launch is under way; Launch waits for it (LAUNCH-005)"));
    // The refused launch still brings Discover to the server that was asked for.
    EXPECT_EQ(focused(), (std::vector<std::int64_t>{c}));
}

TEST_F(SelectionTest, ServerChangedResetsTheQueryStateOnlyWhenTheAddressMoves) {
    auto refresher = rt::channel<app::RefreshRequest>();
    // The list sends its refresh requests here, where the test can read them.
    state.refresher_sender = refresher.first;
    // Gives every row a finished answer, so that both a reset and its absence can be seen.
    for (auto& row : state.rows) {
        row.query_state = 5;
        row.answer_ms = 40;
    }

    // A copy of the saved server: changing it leaves the row alone until the command is
    // dispatched.
    auto renamed = list_row_by_id(state, a)->server;
    renamed.name = "Alpha Prime";
    EXPECT_TRUE(dispatch(cmd::ServerChanged{std::make_unique<db::SavedServer>(renamed)}));
    EXPECT_EQ(list_row_by_id(state, a)->server.name, "Alpha Prime");
    EXPECT_EQ(list_row_by_id(state, a)->query_state, 5);
    // A new name alone asks for no refresh, and the answer the row already had stays.
    EXPECT_FALSE(refresher.second.try_receive());

    auto moved = list_row_by_id(state, b)->server;
    // The IP address stays the same, but the port is part of the address. Going from 2302 to 2402
    // drops the old state and answer time and asks for a refresh of this one server.
    moved.game_port = 2402;
    dispatch(cmd::ServerChanged{std::make_unique<db::SavedServer>(moved)});
    EXPECT_EQ(list_row_by_id(state, b)->query_state, query_state_initial);
    EXPECT_FALSE(list_row_by_id(state, b)->answer_ms);
    auto request = refresher.second.try_receive();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->kind, app::RefreshRequest::Kind::One);
    EXPECT_EQ(request->server_id, b);

    // A record of a server that is no longer saved is dropped.
    db::SavedServer gone;
    gone.id = 999;
    dispatch(cmd::ServerChanged{std::make_unique<db::SavedServer>(gone)});
    // The unknown id 999 must not add a row.
    EXPECT_EQ(state.rows.size(), 3u);
}

// Rows count from 0, so row 1 is Bravo and row 2 is Charlie. Row 9 has no server, and its copy
// action leaves the clipboard list with the one address from row 1.
TEST_F(SelectionTest, RowMenuActions) {
    LogCapture log;
    dispatch(cmd::RowMenuAction{ui::RowAction(3), 1});  // copy address
    dispatch(cmd::RowMenuAction{ui::RowAction(3), 9});  // a row without a server
    dispatch(cmd::RowMenuAction{ui::RowAction(11), 2}); // remove asks first
    dispatch(cmd::RowMenuAction{ui::RowAction(12), 0});
    run_posts();
    EXPECT_EQ(window->clipboard, (std::vector<std::string>{"192.0.2.2:2302"}));
    EXPECT_EQ(window->dialogs, (std::vector<ui::ServerPanel>{ui::ServerPanel::RemoveQuestion}));
    // The question is kept with the server's id and not its row number, and the removal itself
    // waits for the answer.
    ASSERT_TRUE(state.pending_dialog);
    EXPECT_EQ(state.pending_dialog->server_id, c);
    EXPECT_TRUE(log.has("an action that isn't in this build action=12"));
}

TEST_F(ListTest, LinksBeforeStartUpWaitAndAreHandledAfterItInOrder) {
    // Nothing creates this file in the test, so reading it has to fail.
    auto first = StartLink::make_file(dir / "missing-one.tnk");
    auto second = StartLink::show();
    dispatch(cmd::OpenLink{first});
    dispatch(cmd::OpenLink{second});
    // Runs the posts before start-up, to show that no window call was queued for the waiting
    // links.
    run_posts();
    EXPECT_EQ(window->bring_ups, 0);
    EXPECT_EQ(state.pending_links, (std::vector<StartLink>{first, second}));

    // Set up before start, because the background read can log its warning at any time after it.
    LogCapture log;
    start();
    run_posts();
    // Each link brings the window up, including the one whose file can't be read.
    EXPECT_EQ(window->bring_ups, 2);
    EXPECT_TRUE(state.pending_links.empty());
    // The file is read in the background; it doesn't exist, so the read
    // fails with a warning naming it and no dialog opens.
    for (int i = 0; i < 500 && !log.has("the .tnk file couldn't be read"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(log.has("the .tnk file couldn't be read: "));
    EXPECT_TRUE(log.has("missing-one.tnk"));
    // The failed read leaves nothing in the channel to be handled later.
    EXPECT_FALSE(channel.second.try_receive());
}

} // namespace

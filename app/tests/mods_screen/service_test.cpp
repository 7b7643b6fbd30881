// The Mods screen service over a real store and real mod folders: what its
// commands do to the choices and the selection, what is saved, how
// snapshots are coalesced, and what the actions and the tasks' results
// send to the list, start and post.

#include "app/src/launch/news.hpp"
#include "app/tests/mods_screen/screen_fixture.hpp"
#include "mods/src/scan.hpp"

#include <gtest/gtest.h>

using namespace tarnik;
using namespace tarnik::app;
using namespace tarnik::app::test;
using namespace tarnik::mods::testing;
namespace fs = std::filesystem;
using mods_cmd::Act;
using mods_cmd::Plain;
using mods_cmd::Text;
using mods_cmd::TextAct;

namespace {

// Yields false for a command of another kind, so it can be asked of whatever comes out of the
// channel.
bool is_plain(const ModsCommand& c, Act act) {
    auto* p = std::get_if<Plain>(&c);
    return p && p->act == act;
}

// The two kinds of number are treated differently: a column outside the known ones is ignored,
// while a chip is clamped to 0 to 6.
TEST_F(ModsScreen, SortAndChipCommandsClampOrIgnoreWhatIsOutOfRange) {
    load_rows();
    struct Case {
        const char* what;
        Plain command;
        tarnik::ui::ModsSort sort;
        bool descending;
        std::int64_t chip;
    };
    // The cases share one state and build on each other. The sort starts as Name ascending, so
    // column 0 only turns the order. Column 2 then selects Size and resets the order to ascending,
    // and columns 6 and -1 leave that as it is. Chip 9 becomes 6 and chip -3 becomes 0.
    const Case cases[] = {
        {"the same column turns the order", Plain{Act::SortByColumn, 0}, tarnik::ui::ModsSort::Name,
         true, 0},
        {"another column sorts up", Plain{Act::SortByColumn, 2}, tarnik::ui::ModsSort::Size, false,
         0},
        {"column 6 changes nothing", Plain{Act::SortByColumn, 6}, tarnik::ui::ModsSort::Size, false,
         0},
        {"column -1 changes nothing", Plain{Act::SortByColumn, -1}, tarnik::ui::ModsSort::Size,
         false, 0},
        {"chip 9 is the last chip", Plain{Act::SetChip, 9}, tarnik::ui::ModsSort::Size, false, 6},
        {"chip -3 is all", Plain{Act::SetChip, -3}, tarnik::ui::ModsSort::Size, false, 0},
    };
    for (const auto& c : cases) {
        // The result tells the caller to post a view, and it is true even for a command that
        // changed nothing.
        EXPECT_TRUE(dispatch_mods_command(s, c.command)) << c.what << ": the view is posted again";
        EXPECT_EQ(s.choices.sort, c.sort) << c.what;
        EXPECT_EQ(s.choices.descending, c.descending) << c.what;
        EXPECT_EQ(s.choices.chip, c.chip) << c.what;
    }
}

TEST_F(ModsScreen, ClicksAndMovesSelectAmongTheVisibleRows) {
    load_rows();
    // By name: the folder's id, "@A", "@B".
    ASSERT_EQ(shown(), (std::vector<std::uint64_t>{300, 100, 200}));
    using V = std::vector<std::uint64_t>;
    struct Case {
        const char* what;
        Plain command;
        V selection;
        // What the dispatch returns. Only the two clicks outside the rows expect false.
        bool publishes = true;
    };
    // Each case starts from the selection the one before it left, over rows 300, 100 and 200. Mode
    // 3 on row 1 replaces {300, 200} with {100} and makes that row the anchor, so the range to row
    // 2 gives {100, 200}. Moves are clamped to the ends: 5 down stops at 200 and 9 up at 300. With
    // nothing selected the distance doesn't count, so a move by 2 takes row 0 and not row 2.
    const Case cases[] = {
        {"past the end does nothing", Plain{Act::ClickRow, 3, 0}, {}, false},
        {"a negative row does nothing", Plain{Act::ClickRow, -1, 0}, {}, false},
        {"a plain click", Plain{Act::ClickRow, 0, 0}, {300}},
        {"a toggle adds", Plain{Act::ClickRow, 2, 1}, {300, 200}},
        {"mode 3 inside the selection keeps it", Plain{Act::ClickRow, 0, 3}, {300, 200}},
        {"mode 3 outside selects that row", Plain{Act::ClickRow, 1, 3}, {100}},
        {"a range from the anchor", Plain{Act::ClickRow, 2, 2}, {100, 200}},
        {"moving past the last row stays there", Plain{Act::MoveSelection, 5}, {200}},
        {"moving before the first row stays there", Plain{Act::MoveSelection, -9}, {300}},
        {"select all", Plain{Act::SelectAll}, {300, 100, 200}},
        {"clear", Plain{Act::ClearSelection}, {}},
        {"moving from no selection takes the first row", Plain{Act::MoveSelection, 2}, {300}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dispatch_mods_command(s, c.command), c.publishes) << c.what;
        EXPECT_EQ(s.selection, c.selection) << c.what;
    }
}

TEST_F(ModsScreen, ClearFiltersResetsTheFiltersAndTheSearchField) {
    load_rows();
    // Every filter is moved off its default first, and the sort too, so that the checks can tell
    // what was reset from what was left alone.
    dispatch_mods_command(s, Plain{Act::SetChip, 3});
    dispatch_mods_command(s, Text{TextAct::SetCollectionFilter, "Kit", 1});
    dispatch_mods_command(s, Text{TextAct::SetSearch, "zz"});
    dispatch_mods_command(s, Plain{Act::SortByColumn, 4});
    posted();
    EXPECT_TRUE(dispatch_mods_command(s, Plain{Act::ClearFilters}));
    EXPECT_EQ(s.choices.chip, 0);
    EXPECT_EQ(s.choices.collection, CollectionFilter{});
    EXPECT_EQ(s.choices.search, "");
    EXPECT_EQ(s.choices.sort, tarnik::ui::ModsSort::Servers); // the sort stays
    // The search field is the window's own and has to be told to empty itself. No view appears
    // among the calls, because dispatching only returns that one is due and leaves the posting to
    // its caller.
    EXPECT_EQ(posted(), std::vector<std::string>{"clear search"});
}

TEST_F(ModsScreen, ChoicesAreSavedOnlyWhenTheyChange) {
    load_rows();
    auto settings = std::make_shared<db::Settings>();
    // The stored choices are the sort's word, the descending flag and the chip. They stand under
    // the global entry, which applies because the command below names no account.
    settings->mods_view.global = {std::string("servers"), true, 3};
    dispatch_mods_command(s, mods_cmd::AccountReady{std::nullopt, s.context, settings});
    EXPECT_EQ(s.choices.sort, tarnik::ui::ModsSort::Servers);
    EXPECT_TRUE(s.choices.descending);
    EXPECT_EQ(s.choices.chip, 3);
    EXPECT_EQ(started("mods_choices_save_task"), 0u) << "loading choices saves nothing";

    // None of these three may start a save: the search is already empty, the chip is already 3,
    // and a click changes the selection, which isn't one of the saved choices.
    dispatch_mods_command(s, Text{TextAct::SetSearch, ""});
    dispatch_mods_command(s, Plain{Act::SetChip, 3});
    dispatch_mods_command(s, Plain{Act::ClickRow, 0, 0});
    EXPECT_EQ(started("mods_choices_save_task"), 0u) << "nothing changed";

    dispatch_mods_command(s, Plain{Act::SetChip, 5});
    EXPECT_EQ(started("mods_choices_save_task"), 1u);
    // The remembered copy is brought up to date when the save is started and not when the row is
    // written, so the next command is compared with the new choices.
    EXPECT_EQ(s.saved_choices, s.choices);
    // The stored row: the account's (here the global one), replaced whole.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The save runs as a task on another thread, so the database is polled until the row shows up.
    // The limit keeps a save that never comes from hanging the test; the count after the loop then
    // decides.
    while (count("SELECT count(*) FROM mods_view WHERE account_id IS NULL AND chip = 5 AND "
                 "sort = 'servers' AND descending = 1") != 1 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // SQL treats NULLs as distinct in a unique key, so such a key alone wouldn't stop a second
    // global row. Counting the rows shows that the old one was replaced.
    EXPECT_EQ(count("SELECT count(*) FROM mods_view WHERE ifnull(account_id, 0) = 0"), 1);
}

TEST_F(ModsScreen, StoredSortWordsMustBeExact) {
    auto settings = std::make_shared<db::Settings>();
    // A stored chip is not treated like a chip from a command: 9 falls back to 0 here, where
    // SetChip would clamp it to 6. The capital in "Size" is enough for the sort to fall back to
    // Name.
    settings->mods_view.global = {std::string("Size"), std::nullopt, 9};
    settings->mods_view.accounts[7] = {std::string("lastused"), std::nullopt, std::nullopt};
    dispatch_mods_command(s, mods_cmd::AccountReady{std::nullopt, std::nullopt, settings});
    EXPECT_EQ(s.choices.sort, tarnik::ui::ModsSort::Name) << "\"Size\" isn't a stored word";
    EXPECT_EQ(s.choices.chip, 0) << "a chip past 6 reads as all";
    EXPECT_TRUE(s.ready) << "without a context there is nothing to wait for";
    // Account 7 has an entry of its own, so its "lastused" is taken and not the global entry.
    dispatch_mods_command(s, mods_cmd::AccountReady{7, std::nullopt, settings});
    EXPECT_EQ(s.choices.sort, tarnik::ui::ModsSort::LastUsed);
}

TEST_F(ModsScreen, DownloadTakesTheOutOfDateModsBeforeTheMissingOnes) {
    load_rows();
    // 300 is out of date: the Workshop has a newer version.
    {
        auto snap = mods::clone_mods_snapshot(*svc->snapshot());
        for (auto& r : snap.rows)
            if (r->workshop_id == 300) {
                // Rows are held by shared pointers, so the status is changed on a copy that
                // replaces the pointer in this snapshot. Writing to the row itself could reach
                // other holders of it.
                auto changed = std::make_shared<mods::ModRow>(*r);
                changed->status = tarnik::ui::ModStatus::OutOfDate;
                changed->workshop_size = 4096;
                r = changed;
            }
        s.snapshot = std::move(snap);
        rebuild_rows(s);
        publish_view(s);
    }
    // Mod 200 is missing and 300 is out of date. Action 0 sends just 300 although 200 comes first
    // in the selection: missing mods are downloaded only when no selected mod is out of date.
    s.selection = {200, 300};
    act_on_selection(s, 0);
    auto sent = launch_commands();
    ASSERT_EQ(sent.size(), 1u);
    const auto* entries = downloads_in(sent[0]);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].id, 300u);
    EXPECT_EQ((*entries)[0].size, std::optional<std::uint64_t>(4096));

    // With only the missing mod selected it is downloaded, under the name the server gave for it,
    // as there is no folder to take one from.
    s.selection = {200};
    act_on_selection(s, 0);
    sent = launch_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(downloads_in(sent[0])->at(0).name, "@B");

    s.selection = {100};
    act_on_selection(s, 0);
    EXPECT_TRUE(launch_commands().empty()) << "nothing to download";

    // Action 7 goes to the list as a Cancel answer. It needs nothing downloadable in the
    // selection, which still holds just 100.
    act_on_selection(s, 7);
    sent = launch_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(is_download_cancel(sent[0]));
}

TEST_F(ModsScreen, ValidationTakesTheInstalledModsInSelectionOrder) {
    load_rows();
    // The installed mods are filtered out of the selection before anything starts, so a selection
    // of missing mods alone starts no task at all.
    s.selection = {200};
    act_on_selection(s, 2);
    EXPECT_EQ(started("mods_validate_task"), 0u) << "a missing mod isn't validated";

    s.selection = {300, 200, 100};
    act_on_selection(s, 2);
    ASSERT_EQ(started("mods_validate_task"), 1u);
    // Waits for the first validation to report, so that the next result read belongs to the second
    // one. Two were asked for out of three selected, because 200 has no files.
    auto r = next_result();
    const auto& v = std::get<mods::ValidateFinished>(r);
    EXPECT_EQ(v.asked, 2u);
    EXPECT_TRUE(v.damaged.empty());

    // Validates without naming any mods. The two asked for are again the installed ones, 100 and
    // 300.
    dispatch_mods_command(s, Plain{Act::RepairAll});
    EXPECT_EQ(started("mods_validate_task"), 2u);
    EXPECT_EQ(std::get<mods::ValidateFinished>(next_result()).asked, 2u);
}

TEST_F(ModsScreen, OpeningTakesOnlyWhatTheServiceBuilds) {
    load_rows();
    act_on_selection(s, 4);
    EXPECT_EQ(started("mods_open_link_task"), 0u) << "nothing selected, nothing opened";
    // With several mods selected only the first in selection order is opened, here 300, although
    // 100 has the lower id.
    s.selection = {300, 100};
    act_on_selection(s, 4);
    // The opening runs as a task, so the test blocks until the hook has put the target into the
    // channel.
    EXPECT_EQ(opened.receive_blocking(), "steam://url/CommunityFilePage/300");
    dispatch_mods_command(s, Plain{Act::OpenWorkshopInSteam});
    EXPECT_EQ(opened.receive_blocking(), "steam://url/SteamWorkshopPage/221100");
    act_on_selection(s, 5);
    EXPECT_EQ(opened.receive_blocking(), steam.folder(300).string());
}

TEST_F(ModsScreen, UninstallListingNeedsAnAccount) {
    load_rows();
    s.selection = {100, 200};
    // Uninstall (the Delete key's too) and Delete unused say why they wait.
    act_on_selection(s, 6);
    // Without an owner neither command gets as far as a listing. Each posts notice 10 with a count
    // of 0, so the user isn't left without an answer.
    dispatch_mods_command(s, Plain{Act::DeleteUnused});
    EXPECT_EQ(started("mods_uninstall_listing_task"), 0u);
    EXPECT_EQ(posted(), (std::vector<std::string>{"notice 10 0", "notice 10 0"}));

    exec("INSERT INTO steam_account (id, steam_id, display_name, created_at) VALUES (7, "
         "76561197960265729, 'me', 0)");
    // Uses the id of the account row inserted above, so the owner is an account the store knows.
    s.owner = 7;
    // The listing names servers by id, so the screen is given the name of server 1 here. The
    // panel's row is expected to read "Alpha".
    dispatch_mods_command(s, mods_cmd::ServersChanged{{{1, "Alpha", 1}}});
    posted();
    act_on_selection(s, 6);
    ASSERT_EQ(started("mods_uninstall_listing_task"), 1u);
    // The service's loop isn't running, so the test takes the task's result from the channel and
    // passes it to the handler itself.
    auto r = next_result();
    const auto& listed = std::get<mods::UninstallListed>(r);
    ASSERT_EQ(listed.entries.size(), 1u) << "only the installed mod";
    EXPECT_EQ(listed.entries[0].workshop_id, 100u);
    handle_task_result(s, r);
    EXPECT_EQ(posted(), std::vector<std::string>{"panel 1"});
    // The panel only asks. What would be removed is kept in the pending state, and it holds just
    // 100, the mod the listing returned, not the selected 200.
    ASSERT_TRUE(std::holds_alternative<pending::Uninstall>(s.pending));
    EXPECT_EQ(std::get<pending::Uninstall>(s.pending).ids, std::vector<std::uint64_t>{100});
    ASSERT_EQ(window->panels.size(), 1u);
    EXPECT_EQ(window->panels[0].rows.size(), 1u);
    EXPECT_EQ(window->panels[0].rows[0].name, "Alpha");
}

TEST_F(ModsScreen, UninstallListsBecomePanels) {
    load_rows();
    // Makes one listed mod of 1000 bytes. With the flag set it is held by account 42, which is
    // what makes the screen refuse to uninstall it.
    auto entry = [](std::uint64_t id, std::string name, bool other = false) {
        mods::UninstallEntry e;
        e.workshop_id = id;
        e.name = std::move(name);
        e.size = 1000;
        e.other_account = other;
        e.subscribed_by = other ? 42 : 0;
        return e;
    };
    auto unknown = entry(2, "B");
    unknown.lists_unknown = true;
    auto needed = entry(1, "A");
    needed.servers = {900};
    needed.profiles = {7, 8};
    auto nameless = entry(6, "", true);
    using Line = ui::ModsPanelLine;
    struct Case {
        const char* what;
        std::vector<mods::UninstallEntry> entries;
        bool unused_only;
        ui::ModsPanelKind kind;
        std::int32_t to_uninstall;
        std::int32_t left_out;
        // How many mods were cut from a list that stops at four: six refused mods give four lines
        // and 2 more, five unused ones give four lines and 1 more.
        std::int32_t more;
        // The listed lines, by what each names.
        std::vector<Line> lines;
        std::string total;
    };
    // The kind depends on how many mods are listed, on whether another account holds them and on
    // whether only unused ones were asked for. Sizes use decimal units, so 1000 bytes read "1 kB".
    // When some mods can go, the total covers only those: five of six give "5 kB". When all are
    // refused it covers the refused ones, hence "6 kB". The list of mods to uninstall is shown in
    // full when they were selected, while refused and unused ones are cut at four.
    const Case cases[] = {
        {"one mod and who needs it",
         {needed},
         false,
         ui::ModsPanelKind::UninstallOne,
         1,
         0,
         0,
         {Line::Server, Line::Profile, Line::Profile},
         "1 kB"},
        {"one mod whose lists are unknown",
         {unknown},
         false,
         ui::ModsPanelKind::UninstallOneListsUnknown,
         1,
         0,
         0,
         {},
         "1 kB"},
        {"one mod another account holds",
         {entry(1, "A", true)},
         false,
         ui::ModsPanelKind::UninstallRefused,
         0,
         1,
         0,
         {},
         "1 kB"},
        {"several another account holds: four listed, the nameless by its id",
         {nameless, entry(1, "A", true), entry(2, "B", true), entry(3, "C", true),
          entry(4, "D", true), entry(5, "E", true)},
         false,
         ui::ModsPanelKind::UninstallRefused,
         0,
         6,
         2,
         {Line::Mod, Line::Mod, Line::Mod, Line::Mod},
         "6 kB"},
        {"several, every one listed with who needs it, the refused one left out",
         {entry(1, "A"), entry(2, "B"), entry(3, "C"), entry(4, "D"), entry(5, "E"),
          entry(6, "F", true)},
         false,
         ui::ModsPanelKind::UninstallSeveral,
         5,
         1,
         0,
         {Line::Needed, Line::Needed, Line::Needed, Line::Needed, Line::Needed},
         "5 kB"},
        {"one unused mod is still a table line",
         {entry(1, "A")},
         true,
         ui::ModsPanelKind::UninstallUnused,
         1,
         0,
         0,
         {Line::Unused},
         "1 kB"},
        {"unused: four listed",
         {entry(1, "A"), entry(2, "B"), entry(3, "C"), entry(4, "D"), entry(5, "E")},
         true,
         ui::ModsPanelKind::UninstallUnused,
         5,
         0,
         1,
         {Line::Unused, Line::Unused, Line::Unused, Line::Unused},
         "5 kB"},
    };
    for (const auto& c : cases) {
        mods::UninstallListed listed;
        listed.entries = c.entries;
        listed.unused_only = c.unused_only;
        // Only account 42 and profile 7 have names. Profile 8 and server 900 have none, which
        // makes the panel fall back to their ids in the checks at the end.
        listed.account_names = {{42, "Second"}};
        listed.profile_names = {{7, "Seven"}};
        handle_task_result(s, listed);
        posted();
        ASSERT_FALSE(window->panels.empty());
        // The newest panel belongs to this case, as each result posts one panel. That also makes
        // the indexes used after the loop equal to the positions in the table.
        const auto p = window->panels.back();
        EXPECT_EQ(p.kind, c.kind) << c.what;
        EXPECT_EQ(p.to_uninstall, c.to_uninstall) << c.what;
        EXPECT_EQ(p.left_out, c.left_out) << c.what;
        EXPECT_EQ(p.more, c.more) << c.what;
        EXPECT_EQ(p.total_size, c.total) << c.what;
        std::vector<Line> lines;
        for (const auto& r : p.rows)
            lines.push_back(static_cast<Line>(r.line));
        EXPECT_EQ(lines, c.lines) << c.what;
    }
    const auto& one = window->panels[0];
    EXPECT_EQ(one.servers, 1);
    EXPECT_EQ(one.profiles, 2);
    EXPECT_EQ(one.rows[0].name, "900");
    EXPECT_EQ(one.rows[1].name, "Seven");
    EXPECT_EQ(one.rows[2].name, "8");
    EXPECT_EQ(window->panels[2].mod_name, "A");
    EXPECT_EQ(window->panels[2].accounts, "Second");
    EXPECT_EQ(window->panels[3].rows[0].name, "6");
    // One refused mod is named in the panel, but for several the name stays empty and the rows
    // carry the names.
    EXPECT_EQ(window->panels[3].mod_name, "");
}

TEST_F(ModsScreen, UninstallOutcomesBecomeOneNotice) {
    load_rows();
    using namespace mods::uninstall_outcome;
    struct Case {
        const char* what;
        std::map<std::uint64_t, mods::UninstallOutcome> outcomes;
        std::string notice;
    };
    // One uninstall can end differently for each mod, yet just one notice is shown, and the worst
    // outcome picks it. In the second case StillSubscribed and Failed both count as refusals,
    // giving 2, and mod 100 with its leftover files isn't mentioned. The names follow the map's
    // order by id, hence "9, 300". In the third case the one mod whose files stayed outweighs the
    // one that is gone.
    const Case cases[] = {
        {"all gone", {{100, Unsubscribed{}}, {300, Unsubscribed{}}}, "notice 3 2"},
        {"refusals come first",
         {{100, FilesStayed{"busy"}}, {300, StillSubscribed{}}, {9, Failed{"x"}}},
         "notice 4 2 9, 300"},
        {"files that stayed", {{100, FilesStayed{"busy"}}, {300, Unsubscribed{}}}, "notice 8 1 @A"},
    };
    for (const auto& c : cases) {
        handle_task_result(s, mods::UninstallFinished{c.outcomes});
        const auto calls = posted();
        ASSERT_FALSE(calls.empty()) << c.what;
        EXPECT_EQ(calls.front(), c.notice) << c.what;
    }
    EXPECT_EQ(started("mods_notice_clear_task"), 3u) << "each notice clears itself";
}

TEST_F(ModsScreen, ValidationAndKeptCollectionsDownloadWhatIsMissing) {
    load_rows();
    // Nothing damaged among three checked: the notice counts the mods checked and no download
    // follows.
    handle_task_result(s, mods::ValidateFinished{{}, 3});
    EXPECT_EQ(posted().front(), "notice 5 3");
    EXPECT_TRUE(launch_commands().empty());

    // Now the notice counts the damaged mods, and both are sent for download. Mod 777 isn't among
    // the screen's rows, so its id serves as its name and its size stays unset.
    handle_task_result(s, mods::ValidateFinished{{300, 777}, 3});
    EXPECT_EQ(posted().front(), "notice 6 2");
    auto sent = launch_commands();
    ASSERT_EQ(sent.size(), 1u);
    const auto& entries = *downloads_in(sent[0]);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, "777");
    EXPECT_FALSE(entries[1].size);

    // A kept collection: the notice counts the mods to download, and every
    // member goes to Steam, which subscribes the ones on disk too.
    handle_task_result(s, mods::CollectionKept{{200}, {100, 200}});
    EXPECT_EQ(posted().front(), "notice 7 1");
    sent = launch_commands();
    ASSERT_EQ(sent.size(), 1u);
    const auto& members = *downloads_in(sent[0]);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].id, 100u);
    EXPECT_EQ(members[1].id, 200u);
}

TEST_F(ModsScreen, CollectionAnswersFillThePanel) {
    load_rows();
    using Kind = mods::CollectionLookedUp::Kind;
    // Of five members the first two are installed, and the second has the last flag set as well.
    // Their sizes run from 1000 to 5000 bytes.
    mods::CollectionLookedUp found;
    found.kind = Kind::Found;
    found.collection_id = 55;
    found.title = "Starter";
    for (std::uint64_t i = 1; i <= 5; ++i)
        found.members.push_back({i, "m" + std::to_string(i), 1000 * i, i <= 2, i == 2});
    handle_task_result(s, found);
    posted();
    auto p = window->panels.back();
    EXPECT_EQ(p.kind, ui::ModsPanelKind::CollectionFound);
    EXPECT_EQ(p.rows.size(), 5u);
    // The row's state comes from the member's two flags: installed alone gives 7, both give 3, and
    // neither gives 2.
    EXPECT_EQ(p.rows[0].state, 7);
    EXPECT_EQ(p.rows[1].state, 3);
    EXPECT_EQ(p.rows[2].state, 2);
    EXPECT_EQ(p.installed, 2);
    EXPECT_EQ(p.not_installed, 3);
    // Only the members not installed count towards the download: 3000 + 4000 + 5000 bytes make "12
    // kB".
    EXPECT_EQ(p.download_size, "12 kB");
    EXPECT_TRUE(p.keep_link);
    ASSERT_TRUE(std::holds_alternative<pending::Collection>(s.pending));

    struct Case {
        Kind kind;
        ui::CollectionRefusal refusal;
    };
    // Each refusal must show its own reason. All four run after the found collection, so the
    // pending choice has to survive every one of them.
    for (auto c : {Case{Kind::SingleMod, ui::CollectionRefusal::SingleMod},
                   Case{Kind::NotAWorkshopLink, ui::CollectionRefusal::NotAWorkshopLink},
                   Case{Kind::NothingByThatId, ui::CollectionRefusal::NothingByThatId},
                   Case{Kind::NoAnswer, ui::CollectionRefusal::NoAnswer}}) {
        mods::CollectionLookedUp r;
        r.kind = c.kind;
        r.title = "CF";
        handle_task_result(s, r);
        posted();
        EXPECT_EQ(window->panels.back().kind, ui::ModsPanelKind::CollectionRefused);
        EXPECT_EQ(window->panels.back().refusal, c.refusal);
        EXPECT_TRUE(std::holds_alternative<pending::Collection>(s.pending))
            << "a refusal leaves the found collection pending";
    }
    // Panel 0 is the found collection, so panel 1 is the first refusal. The SingleMod answer
    // passes its title on for the panel to show.
    EXPECT_EQ(window->panels[1].single_title, "CF");

    // Closing forgets the pending choice. A Confirm that comes afterwards still closes the panel
    // but finds nothing to carry out.
    dispatch_mods_command(s, Plain{Act::ClosePanel});
    EXPECT_TRUE(std::holds_alternative<pending::None>(s.pending));
    dispatch_mods_command(s, Plain{Act::Confirm});
    EXPECT_EQ(posted(), (std::vector<std::string>{"close panel", "close panel"}));
    EXPECT_TRUE(s.started_tasks.count("mods_uninstall_task") == 0 &&
                s.started_tasks.count("mods_keep_collection_task") == 0)
        << "nothing pending, nothing started";
}

TEST_F(ModsScreen, OneScanAtATimeAndCancelStopsIt) {
    load_rows();
    dispatch_mods_command(s, Plain{Act::Cancel});
    auto sent = launch_commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(is_download_cancel(sent[0])) << "without a scan Cancel stops the download";

    dispatch_mods_command(s, Plain{Act::ScanAll});
    // The second command arrives while the first scan is still held in the state, so it starts no
    // second task.
    dispatch_mods_command(s, Plain{Act::ScanAll});
    EXPECT_EQ(started("mods_scan_task"), 1u);
    // The same command now goes to the scan and no longer to the list, so a running download isn't
    // stopped along with it.
    dispatch_mods_command(s, Plain{Act::Cancel});
    EXPECT_TRUE(launch_commands().empty());
    // The scan reports its end as a command on the screen's channel. The test passes that one to
    // the dispatcher, as the service's loop would, and drops the others it finds before it.
    for (;;) {
        auto c = own.receive_blocking();
        ASSERT_TRUE(c);
        if (is_plain(*c, Act::ScanFinished)) {
            EXPECT_EQ(std::get<Plain>(*c).number, 1);
            dispatch_mods_command(s, std::move(*c));
            break;
        }
    }
    const auto calls = posted();
    EXPECT_EQ(calls.front(), "scan started");
    // Counted from the end, because progress may have been posted in between. The notice must come
    // before the scan's end.
    EXPECT_EQ(calls[calls.size() - 2], "notice 1 0");
    EXPECT_EQ(calls.back(), "scan ended");
    // The scan has to be cleared from the state here, since a scan still held there turns the next
    // ScanAll away.
    EXPECT_FALSE(s.scan);
    // The scan's task: cancellable at work, and ended as cancelled.
    std::lock_guard lock(window->m);
    ASSERT_GE(window->scans.size(), 2u);
    EXPECT_EQ(window->scans.front().kind, ui::TaskKind::ModScan);
    EXPECT_TRUE(window->scans.front().cancellable);
    EXPECT_EQ(window->scans.back().outcome, ui::TaskOutcome::Cancelled);
}

// The bar's Cancel of the screen's download reaches the screen as its
// "Cancelled" notice, which goes again after its six seconds; the screen asks
// nothing more of the list and keeps its selection.
TEST_F(ModsScreen, DownloadCancelledInTheBarShowsItsNotice) {
    load_rows();
    s.selection = {200};
    const auto before = clock->now();
    dispatch_mods_command(s, Plain{Act::DownloadCancelled});
    std::vector<std::string> calls;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // posted() can't be used here because it leaves out "clear notice", the very call awaited. The
    // calls are gathered over several rounds, as the clearing comes later from its own task. Each
    // round runs the queue before taking the lock that the posted calls need.
    while (calls.size() < 2 && std::chrono::steady_clock::now() < limit) {
        queue->run_pending();
        std::lock_guard lk(window->m);
        for (auto& c : std::exchange(window->calls, {}))
            calls.push_back(std::move(c));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"notice 2 0", "clear notice"}));
    // An exact match is possible because this clock moves by what is slept on it and not with real
    // time.
    EXPECT_EQ(clock->now() - before, std::chrono::seconds(6));
    EXPECT_TRUE(launch_commands().empty());
    EXPECT_EQ(s.selection, std::vector<std::uint64_t>{200});
}

TEST_F(ModsScreen, FixturesShowTheDemoStatesAndLeaveTheUsersChoicesAlone) {
    load_rows();
    // A choice of the user's own, made before the demo. It starts a save, so the number of saves
    // is noted after it and must be the same at the end.
    dispatch_mods_command(s, Plain{Act::SortByColumn, 2});
    const auto saves = started("mods_choices_save_task");
    struct Case {
        const char* name;
        float width;
        float height;
        std::size_t rows;
        std::int32_t selected;
        ui::ModsMenu menu;
        ui::ModsPanelKind panel;
        bool tall;
        bool narrow_with_selection;
    };
    using K = ui::ModsPanelKind;
    using M = ui::ModsMenu;
    // The sizes sit on both sides of the limits: a height of 760 isn't tall and 761 is, a width of
    // 1100 is narrow and 1101 isn't. The narrow flag also needs a selection, so the "default" at
    // 1100, which selects nothing, leaves it off while "menu" sets it. An unknown name shows the
    // same as "default".
    const Case cases[] = {
        {"default", 1101, 760, 22, 1, M::None, K::None, false, false},
        {"default", 1100, 761, 22, 0, M::None, K::None, true, false},
        {"no such fixture", 1101, 761, 22, 1, M::None, K::None, true, false},
        {"menu", 1100, 760, 22, 1, M::RowMenu, K::None, false, true},
        {"collection", 1101, 760, 8, 1, M::Collections, K::None, false, false},
        {"multi", 1101, 760, 22, 3, M::None, K::None, false, false},
        {"empty", 1101, 760, 0, 0, M::None, K::None, false, false},
        {"missing", 1101, 760, 3, 1, M::None, K::None, false, false},
        {"nomatch", 1101, 760, 0, 0, M::None, K::None, false, false},
        {"uninstall", 1101, 760, 22, 1, M::None, K::UninstallOne, false, false},
        {"uninstall-refused", 1101, 760, 22, 1, M::None, K::UninstallRefused, false, false},
        {"delete-unused", 1101, 760, 22, 0, M::None, K::UninstallUnused, false, false},
        {"loadorder", 1101, 760, 22, 1, M::None, K::LoadOrder, false, false},
        {"collection-found", 1100, 760, 22, 0, M::None, K::CollectionFound, false, false},
        {"collection-failed", 1101, 760, 22, 1, M::None, K::CollectionRefused, false, false},
    };
    for (const auto& c : cases) {
        posted();
        // Emptied for each case, so that index 0 below is this case's view and fixture.
        window->views.clear();
        window->fixtures.clear();
        dispatch_mods_command(s, mods_cmd::ShowFixture{c.name, c.width, c.height});
        // The view has to come first, because the fixture's menu and panel are put over the rows
        // it brings.
        EXPECT_EQ(posted(), (std::vector<std::string>{"view fixtures", "fixture"})) << c.name;
        ASSERT_EQ(window->views.size(), 1u);
        const auto& v = window->views[0];
        const auto& f = window->fixtures.at(0);
        EXPECT_EQ(v.rows.size(), c.rows) << c.name;
        EXPECT_EQ(v.selected_count, c.selected) << c.name;
        EXPECT_EQ(f.menu, c.menu) << c.name;
        EXPECT_EQ(f.panel ? f.panel->kind : K::None, c.panel) << c.name;
        EXPECT_EQ(f.tall, c.tall) << c.name;
        EXPECT_EQ(f.narrow_with_selection, c.narrow_with_selection) << c.name;
        if (std::string_view(c.name) == "nomatch") {
            // The list is empty because the filter matches nothing, not because there are no mods.
            // The counts are taken before filtering and tell this state from "empty".
            EXPECT_EQ(v.chip_counts[0], 22) << "the chips still count every mod";
        }
    }
    // While the demo shows, server changes and confirmations touch nothing.
    dispatch_mods_command(s, mods_cmd::ServersChanged{{{1, "Mine", 1}}});
    // The demo has a server 1 too, so a real change let through would have renamed it to "Mine".
    EXPECT_EQ(s.servers.at(1).name, "Tarnik Pinewood Test");
    dispatch_mods_command(s, Plain{Act::Confirm});
    EXPECT_EQ(started("mods_choices_save_task"), saves) << "fixtures save no choices";

    // Leaving brings back the user's sort and the three real rows. The selection is emptied, as
    // the demo's selected ids mean nothing among the real mods.
    dispatch_mods_command(s, Plain{Act::LeaveFixtures});
    EXPECT_FALSE(s.fixtures);
    EXPECT_EQ(s.choices.sort, tarnik::ui::ModsSort::Size);
    EXPECT_EQ(s.rows.size(), 3u) << "the real mods again";
    EXPECT_TRUE(s.selection.empty());
    EXPECT_EQ(started("mods_choices_save_task"), saves);
}

TEST(ModsScreenDemo, DemoDatesAreNoonUtc) {
    // The value is midnight UTC of that day, 1770163200, plus twelve hours or 43200 seconds.
    EXPECT_EQ(parse_demo_date("2026-02-04"), 1770206400);
    // The form is strict: two digits for the month, digits throughout and nothing after the day.
    // The date must exist as well, so 30 February is refused although its form is right.
    for (const char* bad : {"?", "", "2026-2-04", "2026-02-30", "2026-02-04 ", "x026-02-04"})
        EXPECT_FALSE(parse_demo_date(bad)) << bad;
}

TEST(ModsScreenMessages, TheSavedServersBecomeCommands) {
    // The caller keeps what was last sent and passes it in again with each call. Unset means
    // nothing has been sent yet, which differs from an empty list having been sent.
    std::optional<std::vector<mods_cmd::ServerEntry>> shown;
    EXPECT_FALSE(mods_servers_changed(nullptr, shown)) << "none before the list has read them";
    auto servers = std::make_shared<std::vector<SavedServerRef>>(1);
    (*servers)[0].name = "Alpha";
    (*servers)[0].server_id = 4;
    (*servers)[0].mode = 2;
    (*servers)[0].players = 3;
    // The first list is always news. The saved server's mode becomes the entry's status, here 2.
    auto first = mods_servers_changed(servers, shown);
    ASSERT_TRUE(first);
    const auto& changed = std::get<mods_cmd::ServersChanged>(*first);
    ASSERT_EQ(changed.servers.size(), 1u);
    EXPECT_EQ(changed.servers[0].server_id, 4);
    EXPECT_EQ(changed.servers[0].name, "Alpha");
    EXPECT_EQ(changed.servers[0].status, 2);
    // The players the list writes as a game runs change nothing shown.
    (*servers)[0].players = 9;
    // Entries are compared by the fields they carry, and the player count isn't one of them.
    // Otherwise each change in players would make the screen rebuild for nothing.
    EXPECT_FALSE(mods_servers_changed(servers, shown));
    (*servers)[0].name = "Alpha 2";
    EXPECT_TRUE(mods_servers_changed(servers, shown));
    // No saved servers at all is news to a screen that has seen none yet.
    std::optional<std::vector<mods_cmd::ServerEntry>> fresh;
    // An empty list is an answer and gives a command, while the null pointer above means the
    // servers haven't been read and gives none.
    EXPECT_TRUE(mods_servers_changed(std::make_shared<const std::vector<SavedServerRef>>(), fresh));
}

TEST(ModsScreenMessages, OnlyTheLaunchsCancelledDownloadReachesTheScreen) {
    const auto cancelled = mods_command_of(LaunchNews{launch_news::DownloadCancelled{}});
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(is_plain(*cancelled, Act::DownloadCancelled));
    // The other news is for the launch side. Even the end of a mods update gives no command here.
    EXPECT_FALSE(mods_command_of(LaunchNews{launch_news::Ended{4}}));
    EXPECT_FALSE(mods_command_of(LaunchNews{launch_news::UpdateModsEnded{4, true}}));
}

// The whole service: a burst of snapshots is one rebuild per tick.
class ModsScreenLoop : public ServiceTest {};

TEST_F(ModsScreenLoop, ABurstOfSnapshotsIsOneRebuildPerTick) {
    // Sleeps on this clock end only when the test advances it, so the test decides when a tick is
    // over.
    auto gated = std::make_shared<GatedClock>();
    make_service({steam.root()}, gated);
    steam.install(100, 1'700'000'000);
    run(mods::load_mods_state(*svc));
    run(mods::reload_installed_mods(*svc));

    auto queue = std::make_shared<HeldPostQueue>();
    auto window = std::make_shared<SeenWindow>();
    auto [tx, rx] = rt::channel<ModsCommand>();
    ModsScreenInit init;
    init.window = ModsPosts(queue, window, nullptr);
    init.sender = tx;
    init.executor = runtime.make_strand();
    init.hooks.clock = gated;
    auto state = make_mods_screen_state(std::move(init));
    // The service keeps a sender of its own for its tasks: the test ends it
    // as shutdown does.
    rt::CancelToken stop;
    // Unlike the tests above, this one runs the real loop. State and receiver are moved in, so
    // from here on the test sees the service only through the sender, the posts and the clock.
    auto done = serve_until_stopped(runtime.make_strand(), std::move(state), std::move(rx), stop);
    // Posts wait in the held queue until someone runs it, so each look at the count runs it first,
    // before locking.
    auto views = [&] {
        queue->run_pending();
        std::lock_guard lk(window->m);
        return window->views.size();
    };
    // Polls until at least n views have come or a minute has passed, and returns the count found.
    // Comparing that with n exactly also catches a view too many.
    auto wait_views = [&](std::size_t n) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (views() < n && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return views();
    };

    tx.send(mods_cmd::AccountReady{std::nullopt, ModsContext{db, svc, std::nullopt}, nullptr});
    // The last-used times arrive and the rows are built from the snapshot
    // in force, without waiting for the next one.
    ASSERT_EQ(wait_views(1), 1u);
    {
        std::lock_guard lk(window->m);
        EXPECT_EQ(window->views[0].rows.size(), 1u);
    }
    auto publish = [&] { run(publish_changed_snapshot(svc)); };
    // After a quiet spell the first snapshot shows at once.
    publish();
    ASSERT_EQ(wait_views(2), 2u);
    // Noted before the burst, so that one more sleep proves the service has seen a snapshot and
    // begun to wait for its tick.
    const auto sleeps = gated->sleeps();
    publish();
    publish();
    publish();
    // Without this wait the next check could pass merely because the service hadn't reacted yet,
    // and the clock could be advanced before anything slept on it.
    ASSERT_TRUE(gated->wait_for_sleeps(sleeps + 1));
    EXPECT_EQ(views(), 2u) << "no rebuild before the tick";
    gated->advance(mods_screen_tick);
    // Three snapshots were published but the count goes from 2 to 3: they are merged into a single
    // rebuild when the tick ends.
    EXPECT_EQ(wait_views(3), 3u);

    stop.cancel();
    // The wait is bounded, so a service that ignores the token fails the test here.
    ASSERT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

} // namespace

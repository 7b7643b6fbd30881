// ModsBridge on the off-screen platform, without the screen: each callback
// sends its one command, each post sets the global's values and models, and
// the load order's copy reaches the clipboard.

#include "app/src/mods_screen/bridge/mods_window_bridge.hpp"
#include "db/tests/log_capture.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace tarnik;
using namespace tarnik::app;

namespace {

// Holds both ends of a connected bridge, so a test can call the global's callbacks and read the
// commands they send, or post through the window and read the global. Members are destroyed in
// reverse order, so the global, whose address the window was given, outlives the window. For the
// same reason a Bridge must stay where it was built.
struct Bridge {
    ui::ModsBridge global;
    rt::Receiver<ModsCommand> commands;
    std::shared_ptr<ModsWindow> window;

    Bridge() {
        // The sender moves into the connection and only the receiver stays here. Destroying that
        // receiver is therefore enough to play a service that has gone.
        auto [tx, rx] = rt::channel<ModsCommand>();
        commands = std::move(rx);
        window = connect_mods_bridge(&global, std::move(tx));
    }

    // The one command the callback sent.
    ModsCommand take() {
        // Reads without waiting, which works because a callback sends on the calling thread before
        // it returns. With no command the check fails and a default command comes back, so an
        // empty optional isn't dereferenced and the table goes on.
        auto c = commands.try_receive();
        EXPECT_TRUE(c.has_value());
        EXPECT_FALSE(commands.try_receive().has_value()) << "more than one command";
        return c ? std::move(*c) : ModsCommand{};
    }
};

// A command as one line: what it asks and its arguments, as the service
// reads them.
std::string line(const ModsCommand& c) {
    // Commands are compared as text so that a mismatch prints both sides. Enum values appear as
    // numbers: a click on row 2 with mode 2 ends in "2 2".
    if (auto* p = std::get_if<mods_cmd::Plain>(&c))
        return "plain " + std::to_string(static_cast<int>(p->act)) + " " +
               std::to_string(p->number) + " " + std::to_string(p->mode);
    if (auto* t = std::get_if<mods_cmd::Text>(&c))
        return "text " + std::to_string(static_cast<int>(t->act)) + " " + t->text + " " +
               std::to_string(t->number);
    // The table below expects only Plain and Text commands, so this text never equals an expected
    // line and a command of another kind fails its case.
    return "another command";
}

TEST(ModsBridgeCallbacks, EachSendsItsCommand) {
    Bridge b;
    auto& g = b.global;
    using A = mods_cmd::Act;
    using T = mods_cmd::TextAct;
    using P = mods_cmd::Plain;
    using X = mods_cmd::Text;
    // The call is stored and not made while the table is built, so its command can be read before
    // the next one is sent.
    struct Case {
        std::function<void()> call;
        ModsCommand sent;
    };
    // The expected numbers pin how the screen's enums travel: Missing goes as chip 3, Size as
    // column 2, Range and KeepSelection as click modes 2 and 3, Uninstall as action 6. The
    // collection name is sent even with NoCollection, and the accented text checks the conversion
    // from QString.
    const Case cases[] = {
        {[&] { g.set_state_filter(ui::ModsChip::Missing); }, P{A::SetChip, 3}},
        {[&] { g.sort_by(ui::ModsSort::Size); }, P{A::SortByColumn, 2}},
        {[&] { g.set_collection_filter(ui::ModsCollectionFilter::Collection, "Kit"); },
         X{T::SetCollectionFilter, "Kit", 1}},
        {[&] { g.set_collection_filter(ui::ModsCollectionFilter::NoCollection, "x"); },
         X{T::SetCollectionFilter, "x", 2}},
        {[&] { g.set_search("ab"); }, X{T::SetSearch, "ab"}},
        {[&] { g.click_row(2, ui::ModsClick::Range); }, P{A::ClickRow, 2, 2}},
        {[&] { g.click_row(4, ui::ModsClick::KeepSelection); }, P{A::ClickRow, 4, 3}},
        {[&] { g.select_all(); }, P{A::SelectAll}},
        {[&] { g.select_none(); }, P{A::ClearSelection}},
        {[&] { g.move_selection(-1); }, P{A::MoveSelection, -1}},
        {[&] { g.act_on_selection(ui::ModAction::Uninstall); }, P{A::ActOnSelection, 6}},
        {[&] { g.act_on_selection(ui::ModAction::OpenFolder); }, P{A::ActOnSelection, 5}},
        {[&] { g.check_for_updates(); }, P{A::CheckWorkshop}},
        {[&] { g.scan_all(); }, P{A::ScanAll}},
        {[&] { g.cancel_mods_work(); }, P{A::Cancel}},
        {[&] { g.retry_reading(); }, P{A::RereadInstalled}},
        {[&] { g.clear_filters(); }, P{A::ClearFilters}},
        {[&] { g.open_workshop(); }, P{A::OpenWorkshopInSteam}},
        {[&] { g.close_mods_panel(); }, P{A::ClosePanel}},
        {[&] { g.confirm_mods_panel(); }, P{A::Confirm}},
        {[&] { g.repair_all(); }, P{A::RepairAll}},
        {[&] { g.delete_unused(); }, P{A::DeleteUnused}},
        {[&] { g.open_collection_panel(); }, P{A::OpenAddCollection}},
        {[&] { g.find_collection(QStringLiteral("ünï")); }, X{T::FindCollection, "ünï"}},
        {[&] { g.forget_collection("Kit"); }, X{T::ForgetCollection, "Kit"}},
    };
    // Each command is taken before the next call, so a missing or doubled one is reported in the
    // case that caused it.
    for (const auto& c : cases) {
        c.call();
        EXPECT_EQ(line(b.take()), line(c.sent));
    }
    g.copy_load_order();
    EXPECT_FALSE(b.commands.try_receive()) << "the copy reaches no service";
}

// At shutdown the service goes before the window. A callback then sends
// into nothing and is dropped without a word; the window's own side still
// works: a late post still reaches the global, and the copy of the load
// order, which needs no service, still reaches the clipboard.
TEST(ModsBridgeCallbacks, AfterTheServiceHasGoneTheyAreDropped) {
    Bridge b;
    auto& g = b.global;
    g.post_search_text("kept");
    // Capture starts before the receiver is destroyed, so a warning logged from that moment on
    // would be seen.
    tarnik::db::test::LogCapture log;
    { auto gone = std::move(b.commands); }
    // The receiver was moved into a block and destroyed at its end, so these six calls send into a
    // channel that nobody reads.
    g.scan_all();
    g.set_search("x");
    g.act_on_selection(ui::ModAction::Uninstall);
    g.delete_unused();
    g.find_collection(QStringLiteral("Kit"));
    g.confirm_mods_panel();
    for (const auto& line : log.lines())
        EXPECT_EQ(line.find(" warning "), std::string::npos) << line;
    // The set_search("x") above only asks the service for a search. The property changes when the
    // window posts it, so "kept" must still stand.
    EXPECT_EQ(g.search_text(), "kept") << "the global is the window's to set";

    b.window->notice(ui::ModsNotice::Cancelled, 0, "");
    EXPECT_EQ(g.result_kind(), ui::ModsNotice::Cancelled);
    g.panel_rows().replace({{"@CF", "", "4 MB", -1, 7}});
    g.copy_load_order();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "@CF");
}

TEST(ModsBridgePosts, TheViewSetsTheGlobal) {
    Bridge b;
    auto& g = b.global;
    // The choices arrive as plain numbers and must come out as enum values: chip 3 as Missing,
    // sort 5 as LastUsed, collection kind 1 as Collection. Most fields get a value of their own,
    // so that two swapped assignments would show.
    ModsView v;
    v.rows.resize(2);
    v.rows[0].workshop_id = "11";
    v.rows[0].title = "A";
    v.rows[1].workshop_id = "12";
    v.chip_counts = {2, 1, 0, 1, 0, 0, 0};
    v.chip = 3;
    v.sort = 5;
    v.descending = true;
    v.collection_kind = 1;
    v.collection_title = "Kit";
    v.collections = {{"Kit", 2}};
    v.search = "a";
    v.selected_count = 1;
    v.selected_index = 1;
    ModsView::Single single;
    single.row.title = "A";
    single.details.server_count = 3;
    single.servers = {{"S", 1, 0}};
    v.single = single;
    ModsView::CheckLine check;
    check.time = "10:15";
    check.checked = 9;
    check.interval_minutes = 30;
    v.check = check;
    // The screen shows its loading line until the first view comes.
    EXPECT_TRUE(g.loading());
    // The window is called directly here, without a post queue, so the global can be read as soon
    // as the call returns.
    b.window->view(v, true);
    EXPECT_FALSE(g.loading());
    EXPECT_TRUE(g.mods_busy());
    EXPECT_EQ(g.mod_rows().count(), 2);
    EXPECT_EQ(g.state_counts(), (QList<int>{2, 1, 0, 1, 0, 0, 0}));
    EXPECT_EQ(g.state_filter(), ui::ModsChip::Missing);
    EXPECT_EQ(g.sort_column(), ui::ModsSort::LastUsed);
    EXPECT_TRUE(g.sort_descending());
    EXPECT_EQ(g.collection_filter(), ui::ModsCollectionFilter::Collection);
    EXPECT_EQ(g.collection_filter_name(), "Kit");
    EXPECT_EQ(g.collection_names().count(), 1);
    EXPECT_EQ(g.search_text(), "a");
    EXPECT_EQ(g.selected_index(), 1);
    EXPECT_TRUE(g.has_single());
    EXPECT_EQ(g.selected_mod().title, "A");
    EXPECT_EQ(g.selection_details().server_count, 3);
    EXPECT_EQ(g.detail_servers().count(), 1);
    EXPECT_TRUE(g.has_check());
    EXPECT_EQ(g.check_time(), "10:15");
    EXPECT_EQ(g.checked_count(), 9);
    EXPECT_EQ(g.check_interval_minutes(), 30);
    EXPECT_FALSE(g.read_failed());

    // A view without a single selection keeps the inspector's last record.
    v.single.reset();
    v.rows.pop_back();
    b.window->view(v, false);
    // Only the flag tells that no single mod is selected. The record beside it is stale from here
    // on and has to be read together with has_single().
    EXPECT_FALSE(g.has_single());
    EXPECT_EQ(g.selected_mod().title, "A");
    EXPECT_EQ(g.mod_rows().count(), 1);
    EXPECT_FALSE(g.mods_busy());
}

TEST(ModsBridgePosts, NoticesProgressAndPanels) {
    Bridge b;
    auto& g = b.global;
    auto& w = *b.window;
    w.notice(ui::ModsNotice::StillSubscribed, 2, "A, B");
    EXPECT_EQ(g.result_kind(), ui::ModsNotice::StillSubscribed);
    EXPECT_EQ(g.result_count(), 2);
    EXPECT_EQ(g.result_text(), "A, B");
    w.clear_notice();
    EXPECT_EQ(g.result_kind(), ui::ModsNotice::None);
    // The number of found updates has no property of its own: it travels as a notice of kind
    // CheckFound and replaces whichever notice stood before.
    w.check_found(12);
    EXPECT_EQ(g.result_kind(), ui::ModsNotice::CheckFound);
    EXPECT_EQ(g.result_count(), 12);

    ui::TaskView scan;
    scan.kind = ui::TaskKind::ModScan;
    scan.phase = ui::TaskPhase::Working;
    w.scan(scan);
    // The flag follows the task's phase and not its counts: it is true while 0 of 0 is done and
    // falls only with Ended.
    EXPECT_TRUE(g.scanning());
    scan.done = 3;
    scan.total = 7;
    scan.name = "CF";
    w.scan(scan);
    EXPECT_EQ(g.scan().done, 3);
    EXPECT_EQ(g.scan().total, 7);
    EXPECT_EQ(g.scan().name, "CF");
    scan.phase = ui::TaskPhase::Ended;
    w.scan(scan);
    EXPECT_FALSE(g.scanning());

    g.set_collection_link("typed");
    ModsPanelRecord p;
    p.kind = ui::ModsPanelKind::CollectionRefused;
    p.refusal = ui::CollectionRefusal::SingleMod;
    p.single_title = "CF";
    w.panel(p);
    // The record's kind and the open panel are two different enums. The kind CollectionRefused has
    // to arrive as panel value 7.
    EXPECT_EQ(g.open_panel(), static_cast<ui::ModsPanel>(7));
    EXPECT_EQ(g.panel_refusal(), ui::CollectionRefusal::SingleMod);
    EXPECT_EQ(g.collection_link(), "typed") << "a look-up keeps the typed link";
    w.close_panel();
    EXPECT_EQ(g.open_panel(), ui::ModsPanel::None);
    // Opening the panel anew empties the link, unlike the look-up's answer above, which must leave
    // the typed text for correction.
    w.open_add_collection();
    EXPECT_EQ(g.open_panel(), ui::ModsPanel::CollectionFirst);
    EXPECT_EQ(g.collection_link(), "");

    g.post_search_text("x");
    w.clear_search();
    EXPECT_EQ(g.search_text(), "");

    // A fixture's toolbar menu stands at the screen's anchor, whatever an
    // earlier click left; its row menu stands where the fixture puts it.
    g.set_menu_x(300);
    ModsFixtureRecord sort;
    sort.menu = ui::ModsMenu::Sort;
    sort.menu_x = 120;
    w.fixture(sort);
    EXPECT_EQ(g.open_menu(), ui::ModsMenu::Sort);
    // The fixture's own 120 is ignored for a toolbar menu and the earlier 300 is overwritten. A
    // negative x stands for the anchor.
    EXPECT_LT(g.menu_x(), 0);
    g.set_menu_x(300);
    ModsFixtureRecord row;
    row.menu = ui::ModsMenu::RowMenu;
    row.menu_x = 480;
    row.menu_y = 260;
    w.fixture(row);
    EXPECT_EQ(g.menu_x(), 480);
    EXPECT_EQ(g.menu_y(), 260);
}

TEST(ModsBridgePosts, CopyLoadOrderJoinsTheLines) {
    Bridge b;
    auto* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(clipboard);
    // A text is put there first, so that the empty result below proves the copy wrote to the
    // clipboard and didn't just skip an empty list.
    clipboard->setText("before");
    b.global.copy_load_order();
    EXPECT_EQ(clipboard->text(), "") << "no rows copy an empty text";
    // Only the first field of each row is copied, one per line, with no line break after the last.
    b.global.panel_rows().replace({{"@CF", "", "4 MB", -1, 7}, {"@Trader", "", "", -1, 2}});
    b.global.copy_load_order();
    EXPECT_EQ(clipboard->text(), "@CF\n@Trader");
}

} // namespace

// ModsBridge on the off-screen platform, without the screen: each callback
// sends its one command, each post sets the global's values and models, and
// the load order's copy reaches the clipboard.

#include "app/src/mods_screen/bridge/mods_window_bridge.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace tarnik;
using namespace tarnik::app;

namespace {

struct Bridge {
    ui::ModsBridge global;
    rt::Receiver<ModsCommand> commands;
    std::shared_ptr<ModsWindow> window;

    Bridge() {
        auto [tx, rx] = rt::channel<ModsCommand>();
        commands = std::move(rx);
        window = connect_mods_bridge(&global, std::move(tx));
    }

    // The one command the callback sent.
    ModsCommand take() {
        auto c = commands.try_receive();
        EXPECT_TRUE(c.has_value());
        EXPECT_FALSE(commands.try_receive().has_value()) << "more than one command";
        return c ? std::move(*c) : ModsCommand{};
    }
};

TEST(ModsBridgeCallbacks, EachSendsItsCommand) {
    Bridge b;
    auto& g = b.global;
    struct Case {
        std::function<void()> call;
        std::size_t variant;
    };
    const Case cases[] = {
        {[&] { g.set_state_filter(ui::ModsChip::Missing); }, 3},
        {[&] { g.sort_by(ui::ModsSort::Size); }, 4},
        {[&] { g.set_collection_filter(ui::ModsCollectionFilter::Collection, "Kit"); }, 5},
        {[&] { g.set_search("ab"); }, 6},
        {[&] { g.click_row(2, ui::ModsClick::Range); }, 7},
        {[&] { g.select_all(); }, 8},
        {[&] { g.select_none(); }, 9},
        {[&] { g.move_selection(-1); }, 10},
        {[&] { g.act_on_selection(ui::ModAction::Uninstall); }, 11},
        {[&] { g.check_for_updates(); }, 12},
        {[&] { g.scan_all(); }, 13},
        {[&] { g.cancel_mods_work(); }, 16},
        {[&] { g.retry_reading(); }, 17},
        {[&] { g.clear_filters(); }, 18},
        {[&] { g.open_workshop(); }, 19},
        {[&] { g.close_mods_panel(); }, 20},
        {[&] { g.confirm_mods_panel(); }, 21},
        {[&] { g.repair_all(); }, 25},
        {[&] { g.delete_unused(); }, 26},
        {[&] { g.open_collection_panel(); }, 27},
        {[&] { g.find_collection("https://x/?id=5"); }, 28},
        {[&] { g.forget_collection("Kit"); }, 29},
    };
    for (const auto& c : cases) {
        c.call();
        EXPECT_EQ(b.take().index(), c.variant);
    }
    // The arguments arrive as the service reads them.
    g.set_state_filter(ui::ModsChip::Missing);
    EXPECT_EQ(std::get<mods_cmd::SetChip>(b.take()).chip, 3);
    g.set_collection_filter(ui::ModsCollectionFilter::NoCollection, "x");
    auto filter = std::get<mods_cmd::SetCollectionFilter>(b.take());
    EXPECT_EQ(filter.kind, 2);
    EXPECT_EQ(filter.title, "x");
    g.click_row(4, ui::ModsClick::KeepSelection);
    auto click = std::get<mods_cmd::ClickRow>(b.take());
    EXPECT_EQ(click.index, 4);
    EXPECT_EQ(click.mode, 3);
    g.act_on_selection(ui::ModAction::OpenFolder);
    EXPECT_EQ(std::get<mods_cmd::ActOnSelection>(b.take()).action, 5);
    g.find_collection(QStringLiteral("ünï"));
    EXPECT_EQ(std::get<mods_cmd::FindCollection>(b.take()).text, "ünï");
    g.copy_load_order();
    EXPECT_FALSE(b.commands.try_receive()) << "the copy reaches no service";
}

TEST(ModsBridgeCallbacks, AfterTheServiceHasGoneTheyAreDropped) {
    Bridge b;
    { auto gone = std::move(b.commands); }
    b.global.scan_all();
    b.global.set_search("x");
}

TEST(ModsBridgePosts, TheViewSetsTheGlobal) {
    Bridge b;
    auto& g = b.global;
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
    w.check_found(12);
    EXPECT_EQ(g.result_kind(), ui::ModsNotice::CheckFound);
    EXPECT_EQ(g.result_count(), 12);

    w.scan_started();
    EXPECT_TRUE(g.progress_shown());
    w.scan_progress(3, 7, "CF");
    EXPECT_EQ(g.progress_done(), 3);
    EXPECT_EQ(g.progress_total(), 7);
    EXPECT_EQ(g.progress_text(), "CF");
    w.scan_ended();
    EXPECT_FALSE(g.progress_shown());

    g.set_collection_link("typed");
    ModsPanelRecord p;
    p.kind = ui::ModsPanelKind::CollectionRefused;
    p.refusal = ui::CollectionRefusal::SingleMod;
    p.single_title = "CF";
    w.panel(p);
    EXPECT_EQ(g.open_panel(), static_cast<ui::ModsPanel>(7));
    EXPECT_EQ(g.panel_refusal(), ui::CollectionRefusal::SingleMod);
    EXPECT_EQ(g.collection_link(), "typed") << "a look-up keeps the typed link";
    w.close_panel();
    EXPECT_EQ(g.open_panel(), ui::ModsPanel::None);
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
    clipboard->setText("before");
    b.global.copy_load_order();
    EXPECT_EQ(clipboard->text(), "") << "no rows copy an empty text";
    b.global.panel_rows().replace({{"@CF", "", "4 MB", -1, 7}, {"@Trader", "", "", -1, 2}});
    b.global.copy_load_order();
    EXPECT_EQ(clipboard->text(), "@CF\n@Trader");
}

} // namespace

// The Discover popups and panels in the real main window over the real
// Discover service, its client.db and the loopback directory: what a click
// asks for reaches the service, and what the service answers shows in the
// popup.

#include "app/tests/discover/discover_fixture.hpp"
#include "app/tests/discover/flow_window.hpp"
#include "db/src/discover_state.hpp"
#include "rt/tests/support/harness.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace tarnik::app::test {
namespace {

using rt::testing::run;
using rt::testing::test_runtime;

// The service writes into the window's bridges and clicks come back as commands, but neither side
// moves by itself here. A test applies the commands, then pumps the window before it looks at what
// a popup shows.
class DiscoverWindowFlow : public DiscoverService {
protected:
    FlowWindow w;
    db::SteamAccount account;

    void SetUp() override {
        account.id = 1;
        account.steam_id = 76561197960287930u;
        account.display_name = "Player";
        // The row repeats the id, Steam ID and name held in account, because the tests start the
        // service with account and read its stored view back by account.id.
        sql("INSERT INTO steam_account (id, steam_id, display_name, created_at) VALUES (1, "
            "76561197960287930, 'Player', 0)");
        w.run_posts = [this] { queue->run_pending(); };
        open_window();
    }
    void TearDown() override { w.close(); }

    // A new window and a service writing into it (a restart of both).
    void open_window() {
        // The window comes first, since the new state is made over its bridges. A failed ASSERT
        // leaves this helper only, and the calling test goes on.
        ASSERT_TRUE(w.open(*own_tx));
        s = make_state_over(hooks(), w.bridges);
    }
    // Clicks and hands the command the click sent to the service.
    void click(const char* name) {
        ASSERT_TRUE(w.click(name)) << name;
        // The wait ends after five seconds, so a click that sends no command fails with the item's
        // name instead of hanging.
        ASSERT_TRUE(apply_next(std::chrono::seconds(5))) << name << " sent nothing";
    }
    ui::DiscoverBridge& screen() { return w.screen(); }
    ui::DiscoverPanelsBridge& panels() { return w.panels(); }
    void pump() { w.pump(); }
    QQuickItem* item(const char* name) { return w.item(name); }
    void open_menu(ui::DiscoverMenu menu) { w.open_menu(menu); }
};

TEST_F(DiscoverWindowFlow, PingChosenTwiceIsKeptAfterARestart) {
    start(account);
    for (int i = 0; i < 2; ++i) {
        open_menu(ui::DiscoverMenu::Sort);
        click("dsort_2");
        EXPECT_EQ(screen().open_menu(), ui::DiscoverMenu::None);
        // The save has to be over before the next choice and before the database is read below.
        ASSERT_TRUE(apply_until([&] { return !s.view_saving; }));
        pump();
    }
    EXPECT_EQ(screen().sort_key(), ui::DiscoverSort::Ping);
    EXPECT_TRUE(screen().sort_descending()) << "the second choice reverses it";
    // Read from client.db itself, so this checks what was stored and not what the screen holds.
    auto view = run(test_runtime(), db::load_discover_view(db, account.id));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->sort, "ping");
    EXPECT_TRUE(view->descending);

    // Drops the state made over the first window's bridges before the window is opened again;
    // open_window replaces the state only after that.
    s = DiscoverServiceState{};
    open_window();
    start(account);
    pump();
    open_menu(ui::DiscoverMenu::Sort);
    QQuickItem* ping = item("dsort_2");
    ASSERT_NE(ping, nullptr);
    // The hint is the wording for ping in descending order, so it shows that the direction came
    // back along with the key.
    EXPECT_EQ(ping->property("hint").toString(), QStringLiteral("slowest first"));
    EXPECT_TRUE(ping->property("highlighted").toBool());
}

TEST_F(DiscoverWindowFlow, AToggleAnswered500UnticksWithTheNoticeAndCopyIdReachesTheClipboard) {
    start();
    s.sign_in_token = "token";
    s.state.steam_id = account.steam_id;
    s.lists = {{"L1", "", "Mine", "", {}, false, true}};
    show({listing(1, "192.0.2.1")});
    // Set before the click, so that the toggle request meets the 500.
    directory.answer("/toggle-server", {500, R"({"error": "no room"})"});
    apply(discover_cmd::Plain{discover_cmd::Act::SelectRow, 0});
    apply(discover_cmd::Plain{discover_cmd::Act::ListingAction, 6});
    pump();
    ASSERT_EQ(screen().open_menu(), ui::DiscoverMenu::AddToList);
    click("daddlist_row_0");
    ASSERT_EQ(panels().add_list_rows().rowCount(), 1);
    // Checked before the answer is handled: the tick appears as soon as the click is applied.
    EXPECT_TRUE(panels().add_list_rows().records()[0].has_server) << "ticked at once";
    // Runs the service until the refused toggle has taken the item out of the list again; the pump
    // then carries that to the row.
    ASSERT_TRUE(apply_until([&] { return s.lists[0].items.empty(); }));
    pump();
    EXPECT_FALSE(panels().add_list_rows().records()[0].has_server);
    QQuickItem* notice = item("daddlist_notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(panels().lists_notice().contains(QStringLiteral("no room")));

    // The refused toggle left the popup up with its notice, so it is closed by hand before the
    // Lists panel is asked for.
    screen().set_open_menu(ui::DiscoverMenu::None);
    apply(discover_cmd::Plain{discover_cmd::Act::OpenLists});
    pump();
    ASSERT_EQ(panels().open_panel(), ui::DiscoverPanel::Lists);
    click("list_row_action");
    pump();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("L1"));
}

} // namespace
} // namespace tarnik::app::test

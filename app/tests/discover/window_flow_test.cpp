// The Discover popups and panels in the real main window over the real
// Discover service, its client.db and the loopback directory: what a click
// asks for reaches the service, and what the service answers shows in the
// popup.

#include "app/src/discover/bridge/discover_window_bridge.hpp"
#include "app/tests/discover/discover_fixture.hpp"
#include "db/src/discover_state.hpp"
#include "rt/tests/support/harness.hpp"
#include "ui/shell/main_window.hpp"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace tarnik::app::test {
namespace {

using rt::testing::run;
using rt::testing::test_runtime;

QQuickItem* flow_item(QQuickItem* root, const QString& name) {
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = flow_item(child, name))
            return found;
    return nullptr;
}

class DiscoverWindowFlow : public DiscoverService {
protected:
    std::shared_ptr<ui::MainWindow> main;
    std::shared_ptr<DiscoverWindow> bridges;
    db::SteamAccount account;

    void SetUp() override {
        account.id = 1;
        account.steam_id = 76561197960287930u;
        account.display_name = "Player";
        sql("INSERT INTO steam_account (id, steam_id, display_name, created_at) VALUES (1, "
            "76561197960287930, 'Player', 0)");
        open_window();
    }
    void TearDown() override { main.reset(); }

    // A new window, its bridges and a service writing into them (a restart
    // of both).
    void open_window() {
        bridges.reset();
        main.reset();
        auto made = ui::main_window_new();
        ASSERT_TRUE(made.ok());
        main = std::move(made).value();
        main->window()->resize(1280, 800);
        main->window()->show();
        bridges =
            connect_discover_bridges(main->global<ui::DiscoverBridge>(),
                                     main->global<ui::DiscoverPanelsBridge>(), *own_tx, [] {});
        auto [list_tx, list_rx] = rt::channel<ListCommand>();
        list = std::move(list_rx);
        DiscoverServiceInit init;
        init.window = DiscoverPosts(queue, bridges, nullptr);
        init.sender = *own_tx;
        init.list_sender = std::move(list_tx);
        init.executor = test_runtime().executor();
        init.hooks = hooks();
        s = make_discover_state(std::move(init));
    }
    ui::DiscoverBridge& screen() { return *main->global<ui::DiscoverBridge>(); }
    ui::DiscoverPanelsBridge& panels() { return *main->global<ui::DiscoverPanelsBridge>(); }
    void pump() {
        queue->run_pending();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QQuickItem* item(const char* name) {
        pump();
        return flow_item(main->window()->contentItem(), QString::fromLatin1(name));
    }
    // Clicks an element once the window has laid it out, then hands the
    // command the click sent to the service.
    void click(const char* name, bool sends = true) {
        QQuickItem* it = nullptr;
        for (int i = 0; i < 100 && !(it = item(name)); ++i)
            QTest::qWait(10);
        ASSERT_NE(it, nullptr) << name;
        QTest::qWait(20);
        const QPointF c = it->mapToScene(QPointF(it->width() / 2, it->height() / 2));
        QTest::mouseClick(main->window(), Qt::LeftButton, Qt::NoModifier, c.toPoint());
        pump();
        if (sends)
            ASSERT_TRUE(apply_next(std::chrono::seconds(5))) << name << " sent nothing";
    }
    void open_menu(ui::DiscoverMenu menu) {
        screen().set_menu_x(300);
        screen().set_menu_y(120);
        screen().set_open_menu(menu);
        pump();
    }
};

TEST_F(DiscoverWindowFlow, PingChosenTwiceIsKeptAfterARestart) {
    start(account);
    for (int i = 0; i < 2; ++i) {
        open_menu(ui::DiscoverMenu::Sort);
        click("dsort_2");
        EXPECT_EQ(screen().open_menu(), ui::DiscoverMenu::None);
        ASSERT_TRUE(apply_until([&] { return !s.view_saving; }));
        pump();
    }
    EXPECT_EQ(screen().sort_key(), ui::DiscoverSort::Ping);
    EXPECT_TRUE(screen().sort_descending()) << "the second choice reverses it";
    auto view = run(test_runtime(), db::load_discover_view(db, account.id));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->sort, "ping");
    EXPECT_TRUE(view->descending);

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
    apply(discover_cmd::Plain{discover_cmd::Act::SelectRow, 0});
    apply(discover_cmd::Plain{discover_cmd::Act::ListingAction, 6});
    pump();
    ASSERT_EQ(screen().open_menu(), ui::DiscoverMenu::AddToList);
    click("daddlist_row_0");
    ASSERT_EQ(panels().add_list_rows().rowCount(), 1);
    EXPECT_TRUE(panels().add_list_rows().records()[0].has_server) << "ticked at once";
    ASSERT_TRUE(apply_until([&] { return s.lists[0].items.empty(); }));
    pump();
    EXPECT_FALSE(panels().add_list_rows().records()[0].has_server);
    QQuickItem* notice = item("daddlist_notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(panels().lists_notice().contains(QStringLiteral("no room")));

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

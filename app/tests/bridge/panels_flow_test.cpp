// The add and share panels end to end: keys in the real main window reach
// the list's actions through the bridge's callbacks, the lookup asks
// loopback Web API and game-server stand-ins, the chosen server lands in a
// real store, a shared link goes through the window's clipboard, and the
// window follows every step from the posts.

#include "a2s/tests/support/harness.hpp"
#include "a2s/tests/support/packet.hpp"
#include "a2s/tests/support/udp_stand_in.hpp"
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/list/dialogs.hpp"
#include "app/src/list/rows.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list_inbox/send_command.hpp"
#include "app/tests/bridge/bridge_support.hpp"
#include "app/tests/list_services.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_edit.hpp"
#include "db/tests/support.hpp"
#include "net/tests/support/web_stand_in.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/shell/main_window.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>
#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace tarnik;
using namespace tarnik::app;
using namespace std::chrono_literals;

namespace {

// Drives the real window with key presses while the test itself plays the list service's part. A
// test acts on the panels or on `state`, then calls serve_until, which runs Qt events and passes
// the dialog requests arriving on `channel` to dialog_dispatch on the same thread. The posts that
// follow change the panels, which the tests read through ServerPanelsBridge. A test that looks up
// an address calls three_servers first, because that gives `state` its query services.
class ServerPanelFlow : public ::testing::Test {
protected:
    // Must stay declared before `db`, whose initializer opens a file in here. Members are
    // destroyed in reverse order, so the directory also outlasts the database handle.
    db::test::TempDir dir;
    db::DatabaseService db = db::test::open_service(dir / "client.db");
    std::shared_ptr<ui::MainWindow> window;
    std::unique_ptr<WindowBridge> bridge;
    std::pair<rt::Sender<ListCommand>, rt::Receiver<ListCommand>> channel =
        rt::channel<ListCommand>();
    // Empty until SetUp has a window and a bridge to build it from.
    std::optional<ListState> state;
    std::vector<std::unique_ptr<a2s::testing::UdpStandIn>> servers;
    std::unique_ptr<net::testing::WebStandIn> web;

    void SetUp() override {
        auto made = ui::main_window_new();
        ASSERT_TRUE(made);
        window = *made;
        bridge = std::make_unique<WindowBridge>(window, std::make_shared<test::ManualTimers>());
        bridge->install_list_callbacks(channel.first, nullptr);
        QQuickWindow* w = window->window();
        w->resize(1280, 800);
        w->show();
        w->requestActivate();
        // Activation is asynchronous, and key presses need the active window's focus. A failure
        // here leaves SetUp before `state` is made.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));

        ListStateInit init;
        init.window = bridge->list_posts(nullptr);
        init.list_sender = channel.first;
        init.task_executor = a2s::testing::test_runtime().make_strand();
        state.emplace(make_list_state(std::move(init)));
        state->services = std::make_shared<const tarnik::app::SharedServices>(
            tarnik::app::test::list_services(db, dir.path()));
        state->started = true;
    }

    // Runs even when an assertion ended SetUp early, so `state` may be empty. A lookup still under
    // way is cancelled before the database stops.
    void TearDown() override {
        if (state && state->actions.add_lookup_token)
            state->actions.add_lookup_token->cancel();
        db::test::run(db::stop_database_service(db));
    }

    // Three DayZ servers on loopback, and Steam's list naming them.
    void three_servers() {
        std::vector<std::string> rows;
        const char* names[] = {"Alpha", "Bravo", "Charlie"};
        for (int i = 0; i < 3; ++i) {
            a2s::testing::InfoFields f;
            const auto game_port = static_cast<std::uint16_t>(2302 + 100 * i);
            f.game_port = game_port;
            f.name = names[i];
            servers.push_back(std::make_unique<a2s::testing::UdpStandIn>(
                a2s::testing::scripted_server({.info = a2s::testing::info_reply(f)})));
            // The doubled braces are fmt's escape for literal ones. The index ends the steamid, so
            // each server has a different one.
            rows.push_back(fmt::format(
                R"({{"addr":"127.0.0.1:{}","gameport":{},"steamid":"9000000000000000{}","appid":221100}})",
                servers.back()->port(), game_port, i));
        }
        auto body = fmt::format(R"({{"response":{{"success":true,"servers":[{}]}}}})",
                                fmt::join(rows, ","));
        // The handler outlives this function, so it holds its own copy of `body`. Every request
        // gets the same list, whatever it asks for.
        web = std::make_unique<net::testing::WebStandIn>([body](const net::testing::WebRequest&) {
            return net::testing::WebReply{200, body};
        });
        auto q = std::make_shared<a2s::QueryServices>();
        a2s::QuerierConfig config;
        // One long attempt per query, so a slow machine is unlikely to turn a loopback reply into
        // a timeout.
        config.timeout = 20s;
        config.retries = 0;
        q->querier = a2s::new_querier(config);
        q->resolve_timeout = 60s;
        q->steam_list_timeout = 60s;
        q->http = net::testing::client_trusting(web->ca_file());
        q->steam_web_api = web->base() + "/";
        state->actions.queries = q;
    }

    // Serves the window and the list's commands, one at a time as the list
    // service does, until `done` holds; false after the safety net.
    bool serve_until(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < until) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            while (auto c = try_receive_list_command(channel.second)) {
                // Any command other than a dialog request is taken off the channel and dropped, so
                // a test can't wait for an effect that needs one.
                if (auto* d = command_as<cmd::Dialog>(*c); d && d->request)
                    dialog_dispatch(*state, *d->request);
                // Lets the posts queued by this dispatch run before the next command is handled.
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            }
            // Checked only after events and waiting commands were handled, so even a condition
            // that already holds gets one full pass.
            if (done())
                return true;
        }
        return false;
    }

    // Running the pending events lets the window react to the key, but a command it sends stays in
    // `channel` until serve_until takes it.
    void key(Qt::Key k) {
        QTest::keyClick(window->window(), k);
        test::run_pending_events();
    }
};

TEST_F(ServerPanelFlow, EnterLooksUpArrowsPickAndTheChosenServerIsSaved) {
    three_servers();
    auto* panels = window->global<ui::ServerPanelsBridge>();
    panels->open_add_entry();
    test::run_pending_events();
    // The spaces around the address are deliberate: the lookup address checked below has none.
    panels->set_add_address(QStringLiteral(" 127.0.0.1 "));
    key(Qt::Key_Return);
    ASSERT_TRUE(serve_until([&] { return panels->open_panel() == ui::ServerPanel::AddPick; }));
    EXPECT_EQ(panels->add_lookup_address(), "127.0.0.1");
    ASSERT_EQ(panels->add_found().count(), 3);
    EXPECT_EQ(panels->add_pick(), 0);

    // From row 0 the three presses give 1, 2 and 2 again.
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Down);
    EXPECT_EQ(panels->add_pick(), 2) << "the choice stops at the last row";
    // Read from the row instead of assuming "Charlie", so the check on the stored name doesn't
    // depend on the order of the rows.
    const std::string chosen = panels->add_found().at(2)->name;
    key(Qt::Key_Return);
    ASSERT_TRUE(serve_until([&] { return panels->open_panel() == ui::ServerPanel::None; }));
    auto stored = db::test::run(db::load_saved_servers(db));
    ASSERT_TRUE(stored.ok());
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ((*stored)[0].name, chosen);
    EXPECT_EQ(state->selected_server, (*stored)[0].id);

    // The same address again: the saved one is found, the panel says so.
    panels->open_add_entry();
    test::run_pending_events();
    panels->set_add_address(QStringLiteral("127.0.0.1"));
    key(Qt::Key_Return);
    ASSERT_TRUE(serve_until([&] { return panels->open_panel() == ui::ServerPanel::AddPick; }));
    // Row 2 is the server saved above as long as both lookups list the rows in the same order.
    panels->set_add_pick(2);
    key(Qt::Key_Return);
    ASSERT_TRUE(
        serve_until([&] { return panels->open_panel() == ui::ServerPanel::AddAlreadySaved; }));
    EXPECT_EQ(panels->saved_name().toStdString(), chosen);
    key(Qt::Key_Escape);
    ASSERT_TRUE(serve_until([&] { return panels->open_panel() == ui::ServerPanel::None; }));
}

// The row claims a stored password that can't be read, so Enter must still copy a link, leave the
// password out and report that outcome.
TEST_F(ServerPanelFlow, ShareQuestionEnterCopiesTheLinkThroughTheWindowsClipboard) {
    db::NewServer n;
    n.address = "198.51.100.7";
    n.game_port = 2302;
    n.query_port = 2303;
    n.name = "Alpha";
    auto id = db::test::run(db::add_server(db, n));
    ASSERT_TRUE(id.ok());
    auto stored = db::test::run(db::load_saved_servers(db));
    ASSERT_TRUE(stored.ok() && stored->size() == 1u);
    // A copy, so the password state set below reaches the list's row but not the database.
    auto server = (*stored)[0];
    // The store says a password is kept; no keyring here gives it.
    server.password_state = db::PasswordState::Stored;
    add_row(*state, server);
    state->visible = {0};
    // Text left from earlier can't pass for the copied link.
    QGuiApplication::clipboard()->clear();

    auto* panels = window->global<ui::ServerPanelsBridge>();
    open_row_dialog(*state, ui::RowAction::ShareLink, 0);
    ASSERT_TRUE(
        serve_until([&] { return panels->open_panel() == ui::ServerPanel::ShareQuestion; }));
    EXPECT_EQ(panels->panel_title(), "Alpha");
    key(Qt::Key_Return);
    // Waits for the outcome, not just for the panel to close, before the clipboard is read.
    ASSERT_TRUE(serve_until(
        [&] { return panels->outcome_kind() == ui::OutcomeKind::CopiedWithoutPassword; }));
    EXPECT_EQ(panels->open_panel(), ui::ServerPanel::None);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("tnk://server?ip=198.51.100.7")))
        << copied.toStdString();
    EXPECT_FALSE(copied.contains(QStringLiteral("password")));
}

} // namespace

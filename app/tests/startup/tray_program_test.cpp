// tarnik-client with its tray on an X server and a session bus of the
// test's own, against a stand-in StatusNotifierWatcher and notification
// service: the tray's menu opens the window and quits, closing the window
// into the tray is announced once, and a click on the announcement brings
// the window back; with Steam found, the menu's mod check asks the loopback
// Web API and announces the update it found.

#include "a2s/tests/support/udp_stand_in.hpp"
#include "app/tests/startup/client_process.hpp"
#include "app/tests/support/dbus_stand_ins.hpp"
#include "app/tests/support/discord_stand_in.hpp"
#include "app/tests/support/tray_menu.hpp"
#include "app/tests/support/xvfb_display.hpp"
#include "app/tests/test_support.hpp"
#include "db/tests/support.hpp"
#include "net/tests/support/web_stand_in.hpp"
#include "rt/tests/support/private_bus.hpp"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusVariant>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tarnik::app::test {
namespace {

using namespace std::chrono_literals;

// The client's top-level windows on the X server, by _NET_WM_PID.
class XWindows {
public:
    explicit XWindows(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {}
    ~XWindows() { xcb_disconnect(c_); }

    // The client's window that is shown, or 0.
    xcb_window_t shown_of(pid_t pid) {
        xcb_window_t found = 0;
        const auto root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root), nullptr);
        if (!tree)
            return 0;
        const auto* kids = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            if (pid_of(kids[i]) != static_cast<std::uint32_t>(pid))
                continue;
            auto* a = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, kids[i]),
                                                      nullptr);
            if (a && a->map_state == XCB_MAP_STATE_VIEWABLE)
                found = kids[i];
            std::free(a);
        }
        std::free(tree);
        return found;
    }

    // The window manager's close request, as a title bar's close button sends it.
    void ask_to_close(xcb_window_t w) {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = w;
        e.type = atom("WM_PROTOCOLS");
        e.data.data32[0] = atom("WM_DELETE_WINDOW");
        e.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c_, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
        xcb_flush(c_);
    }

private:
    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const auto a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    std::uint32_t pid_of(xcb_window_t w) {
        auto* r = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr);
        std::uint32_t pid = 0;
        if (r && xcb_get_property_value_length(r) >= 4)
            std::memcpy(&pid, xcb_get_property_value(r), 4);
        std::free(r);
        return pid;
    }

    xcb_connection_t* c_;
};

// Closing keeps the program in the tray, and Discord is told what it does.
void close_to_tray_and_discord_on(const std::filesystem::path& db) {
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &c), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(c,
                           "INSERT OR IGNORE INTO app_setting (id) VALUES (1); "
                           "UPDATE app_setting SET close_to_tray = 1 WHERE id = 1; "
                           "INSERT INTO discord_account_setting (account_id, enabled, "
                           "show_server, show_playing) VALUES (NULL, 1, 1, 1) "
                           "ON CONFLICT DO UPDATE SET enabled = 1",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(c);
}

TEST(ClientProgram, TheTrayOpensTheWindowAnnouncesClosingIntoItAndQuits) {
    XvfbDisplay x;
    ASSERT_TRUE(x.up()) << "Xvfb didn't start (scripts/install-deps installs it)";
    tarnik::test::PrivateBus session;
    static int argc = 1;
    static char name[] = "tray_program_test";
    static char* argv[] = {name, nullptr};
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    StandInWatcher watcher;
    StandInNotifications notes;
    XWindows windows(x.name());

    TempDir dir;
    const auto data = dir / "data";
    const auto runtime = dir / "run";
    std::filesystem::create_directories(runtime);
    const std::map<std::string, std::string> env = {
        {"QT_QPA_PLATFORM", "xcb"},
        {"DISPLAY", x.name()},
        {"DBUS_SESSION_BUS_ADDRESS", session.address()}};
    auto& bus = watcher.bus();
    const auto start = [&](qsizetype items_before, QString& service) {
        EXPECT_TRUE(eventually([&] { return watcher.registered().size() > items_before; }, 120s));
        if (watcher.registered().size() > items_before)
            service = watcher.registered().back();
    };

    // The first start seeds the store; closing isn't into the tray yet, so
    // --tray shows nothing until the menu opens the window, and the menu quits.
    {
        ClientProcess client({"--data", data.string(), "--seed", "12", "--tray"}, runtime,
                             dir / "stderr", env);
        ASSERT_TRUE(client.started());
        QString service;
        start(0, service);
        ASSERT_FALSE(service.isEmpty()) << read_logs(data / "logs");
        // The three servers played lately, under "Play".
        std::vector<MenuEntry> menu;
        ASSERT_TRUE(eventually(
            [&] {
                menu = read_menu(bus, service);
                return entry_id(menu, QStringLiteral("Play")) > 0;
            },
            60s));
        const int play = entry_id(menu, QStringLiteral("Play"));
        ASSERT_GE(static_cast<int>(menu.size()), play + 3);
        EXPECT_FALSE(menu[static_cast<std::size_t>(play - 1)].enabled);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(
                menu[static_cast<std::size_t>(play + i)].label.contains(QStringLiteral(" \u00B7 ")))
                << menu[static_cast<std::size_t>(play + i)].label.toStdString();
        EXPECT_EQ(windows.shown_of(client.pid()), 0u);

        click(bus, service, entry_id(menu, QStringLiteral("Open Tarnik")));
        EXPECT_TRUE(eventually([&] { return windows.shown_of(client.pid()) != 0; }, 60s));
        EXPECT_EQ(instance_sockets(runtime).size(), 1u);
        click(bus, service, entry_id(menu, QStringLiteral("Quit Tarnik")));
        EXPECT_EQ(client.wait(120s), 0);
        EXPECT_EQ(instance_sockets(runtime), std::vector<std::string>{})
            << "the instance's socket went with it";
    }

    // Closing into the tray: said once, and a click on it shows the window.
    // Discord, in the program's runtime folder, hears that the user is in it.
    close_to_tray_and_discord_on(data / "client.db");
    StandInDiscord discord(runtime / "discord-ipc-0");
    {
        ClientProcess client({"--data", data.string(), "--seed", "12", "--tray"}, runtime,
                             dir / "stderr", env);
        ASSERT_TRUE(client.started());
        QString service;
        start(1, service);
        ASSERT_FALSE(service.isEmpty());
        std::vector<MenuEntry> menu;
        ASSERT_TRUE(eventually(
            [&] {
                menu = read_menu(bus, service);
                return entry_id(menu, QStringLiteral("Open Tarnik")) > 0;
            },
            60s));
        EXPECT_TRUE(eventually([&] { return !discord.activities().empty(); }, 60s));
        click(bus, service, entry_id(menu, QStringLiteral("Open Tarnik")));
        xcb_window_t w = 0;
        ASSERT_TRUE(eventually([&] { return (w = windows.shown_of(client.pid())) != 0; }, 60s));
        windows.ask_to_close(w);
        // A seeded start's demonstration update announces itself too: the
        // closing note is found by its words.
        const auto closing_notes = [&] {
            std::vector<quint32> ids;
            for (std::size_t i = 0; i < notes.count(); ++i)
                if (notes.at(i).value(3).toString() == QStringLiteral("Tarnik is still running"))
                    ids.push_back(static_cast<quint32>(i + 1));
            return ids;
        };
        ASSERT_TRUE(eventually([&] { return closing_notes().size() == 1; }, 60s));
        EXPECT_TRUE(eventually([&] { return windows.shown_of(client.pid()) == 0; }, 60s));

        StandInNotifications::click(notes.bus(), closing_notes().front());
        ASSERT_TRUE(eventually([&] { return (w = windows.shown_of(client.pid())) != 0; }, 60s));
        windows.ask_to_close(w);
        EXPECT_TRUE(eventually([&] { return windows.shown_of(client.pid()) == 0; }, 60s));
        menu = read_menu(bus, service);
        click(bus, service, entry_id(menu, QStringLiteral("Quit Tarnik")));
        EXPECT_EQ(client.wait(120s), 0) << read_logs(data / "logs");
        EXPECT_EQ(closing_notes().size(), 1u) << "the note shows once per data folder";
        ASSERT_FALSE(discord.activities().empty());
        EXPECT_EQ(discord.activities()[0]["args"]["activity"]["details"], "In Tarnik");
        EXPECT_EQ(discord.activities()[0]["args"]["activity"]["state"], "Browsing servers");
    }
}

// With Steam found, the tray's "Check for mod updates now" asks the Workshop
// (the loopback Web API) through the mods service: the entry then says when,
// and the update it found for a saved server's mod is announced.
TEST(ClientProgram, TheTraysCheckAsksTheWorkshopAndAnnouncesTheUpdateItFound) {
    namespace fs = std::filesystem;
    tarnik::test::PrivateBus session;
    static int argc = 1;
    static char name[] = "tray_program_test";
    static char* argv[] = {name, nullptr};
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    StandInWatcher watcher;
    StandInNotifications notes;
    // The Workshop's upload time of mod 42: the installed one's until the
    // test says a newer one is out.
    std::atomic<int> uploaded{100};
    net::testing::WebStandIn web([&](const net::testing::WebRequest& r) {
        if (r.path.find("GetPublishedFileDetails") == std::string::npos)
            return net::testing::WebReply::status_only(404);
        return net::testing::WebReply::ok(
            R"({"response":{"result":1,"resultcount":1,"publishedfiledetails":[)"
            R"({"publishedfileid":"42","result":1,"title":"Trader","time_updated":)" +
            std::to_string(uploaded.load()) + R"(,"file_size":5000}]}})");
    });
    const auto details = [&] {
        return web.requests("/ISteamRemoteStorage/GetPublishedFileDetails/v1/").size();
    };

    TempDir dir;
    const auto data = dir / "data";
    const auto runtime = dir / "run";
    const auto home = dir / "home";
    fs::create_directories(runtime);
    // Steam in the home, with mod 42 installed from its upload at 100.
    const auto steam = home / ".local/share/Steam/steamapps";
    fs::create_directories(steam / "workshop/content/221100/42/addons");
    write_file(steam / "appmanifest_221100.acf",
               "\"AppState\"\n{\n\t\"installdir\"\t\"DayZ\"\n}\n");
    write_file(steam / "workshop/content/221100/42/addons/trader.pbo", std::string(5000, 't'));
    write_file(steam / "workshop/appworkshop_221100.acf",
               "\"AppWorkshop\"\n{\n\t\"WorkshopItemsInstalled\"\n\t{\n\t\t\"42\"\n\t\t{\n"
               "\t\t\t\"size\" \"5000\"\n\t\t\t\"timeupdated\" \"100\"\n\t\t}\n\t}\n}\n");
    // A saved server on this process's own loopback address (nothing answers
    // there) that needs it.
    {
        fs::create_directories(data);
        auto store = db::test::open_service(data / "client.db");
        db::test::run(db::stop_database_service(store));
        sqlite3* c = nullptr;
        ASSERT_EQ(sqlite3_open((data / "client.db").c_str(), &c), SQLITE_OK);
        const std::string sql = "INSERT INTO server (id, address, game_port, query_port, name, "
                                "created_at, last_played_at) VALUES (1, '" +
                                a2s::testing::own_loopback_host() +
                                "', 9, 9, 'Trader Town', 0, 1);"
                                "INSERT INTO server_mod (server_id, load_order, workshop_id, "
                                "name) VALUES (1, 0, 42, 'Trader');"
                                "INSERT INTO server_last_known (server_id, mods_fetched_at) "
                                "VALUES (1, 1);";
        EXPECT_EQ(sqlite3_exec(c, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(c);
    }

    ClientProcess client({"--data", data.string(), "--tray"}, runtime, dir / "stderr",
                         {{"HOME", home.string()},
                          {"XDG_DATA_HOME", (home / ".local/share").string()},
                          {"DBUS_SESSION_BUS_ADDRESS", session.address()},
                          {"TARNIK_STEAM_WEB_API", web.base() + "/"},
                          {"TARNIK_CA_FILE", web.ca_file()}});
    ASSERT_TRUE(client.started());
    ASSERT_TRUE(eventually([&] { return !watcher.registered().empty(); }, 120s))
        << read_logs(data / "logs");
    const QString service = watcher.registered().back();
    auto& bus = watcher.bus();
    // The check at start finds nothing new.
    ASSERT_TRUE(eventually([&] { return details() >= 1; }, 120s)) << read_logs(data / "logs");
    std::vector<MenuEntry> menu;
    ASSERT_TRUE(eventually(
        [&] {
            menu = read_menu(bus, service);
            return entry_id(menu, QStringLiteral("Check for mod updates now")) > 0;
        },
        60s));
    EXPECT_EQ(entry_id(menu, QStringLiteral("Update mods for")), -1);

    uploaded = 200;
    click(bus, service, entry_id(menu, QStringLiteral("Check for mod updates now")));
    ASSERT_TRUE(eventually([&] { return details() >= 2; }, 60s)) << read_logs(data / "logs");
    ASSERT_TRUE(eventually([&] { return notes.count() == 1; }, 60s)) << read_logs(data / "logs");
    EXPECT_EQ(notes.at(0).value(3).toString(), QStringLiteral("Mod updates for 1 server"));
    EXPECT_EQ(notes.at(0).value(4).toString(), QStringLiteral("Trader Town. 5 kB in all."));
    menu = read_menu(bus, service);
    EXPECT_GT(entry_id(menu, QStringLiteral("Update mods for 1 server \u00B7 5 kB")), 0);
    EXPECT_GT(entry_id(menu, QStringLiteral("Check for mod updates now \u00B7 checked just now")),
              0);

    click(bus, service, entry_id(menu, QStringLiteral("Quit Tarnik")));
    EXPECT_EQ(client.wait(120s), 0) << read_logs(data / "logs");
}

} // namespace
} // namespace tarnik::app::test

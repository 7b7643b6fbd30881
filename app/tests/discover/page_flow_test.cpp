// The Discover page in the real main window over the live Discover service,
// a real client.db and the directory's loopback stand-in: what the user
// clicks and types travels to the service, the directory and back into the
// window, as it does in the running program.

#include "app/src/discover/client_settings.hpp"
#include "app/tests/discover/discover_fixture.hpp"
#include "app/tests/discover/flow_window.hpp"
#include "db/src/discover_store.hpp"
#include "db/src/servers_enums.hpp"
#include "db/src/sqlite.hpp"
#include "rt/tests/support/harness.hpp"
#include "ui/tests/laid_out.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarnik::app::test {
namespace {

using namespace std::chrono_literals;
using net::testing::WebReply;

constexpr std::uint64_t page_steam_id = 76561197960287930u;

// A loopback TCP port nothing listens on.
std::uint16_t page_closed_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    std::uint16_t port = 9;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// The directory's four listings: two on Chernarus (one PvE, one PvP), a
// PvP Livonia and a PvE Sakhal, each on its own loopback port.
std::string page_export() {
    return std::string("{\"servers\": [") +
           export_entry(11, "127.0.0.1", 2302,
                        R"("friendly_name": "Chernarus Survival", "server_type": "pve",
                           "map_name": "chernarusplus", "website_url": "https://example.com/one")") +
           ", " +
           export_entry(12, "127.0.0.1", 2402,
                        R"("friendly_name": "Livonia Hardcore", "server_type": "pvp",
                           "map_name": "enoch")") +
           ", " +
           export_entry(13, "127.0.0.1", 2502,
                        R"("friendly_name": "Chernarus Warfare", "server_type": "pvp",
                           "map_name": "chernarusplus")") +
           ", " +
           export_entry(14, "127.0.0.1", 2602,
                        R"("friendly_name": "Sakhal Frontier", "server_type": "pve",
                           "map_name": "sakhal")") +
           "]}";
}

// Types `text` into the window's focused field, a key at a time.
void page_type(QQuickWindow* window, const QString& text) {
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

class DiscoverPageFlow : public DiscoverService {
protected:
    FlowWindow w;
    std::vector<std::string> opened_links;
    std::mutex links_m;

    void SetUp() override {
        directory.answer("/export/check", {200, R"({"hash": "page", "timestamp": 7})"});
        directory.answer("/export/full", {200, page_export()});
        w.run_posts = [this] { queue->run_pending(); };
        ASSERT_TRUE(w.open(*own_tx));
        auto h = hooks();
        h.open_link = [this](const std::string& link) {
            std::lock_guard lk(links_m);
            opened_links.push_back(link);
        };
        s = make_state_over(std::move(h), w.bridges);
        // As the start-up does, from TARNIK_DISCOVER_API.
        screen().post_directory_host(QStringLiteral("127.0.0.1"));
        w.main->go_to_page(static_cast<int>(ui::Page::Discover));
        take_sent();
    }
    void TearDown() override { w.close(); }

    ui::DiscoverBridge& screen() { return w.screen(); }
    ui::DiscoverPanelsBridge& panels() { return w.panels(); }
    QQuickWindow* window() { return w.main->window(); }
    void pump() { w.pump(); }
    QQuickItem* item(const char* name) { return w.item(name); }
    // The words an element shows: its text, else its shown texts' (a
    // loader's, a row's) joined by spaces.
    std::string text_of(const char* name) {
        QQuickItem* it = item(name);
        if (!it)
            return std::string("<no ") + name + ">";
        const QString own = it->property("text").toString();
        if (!own.isEmpty())
            return own.toStdString();
        QStringList parts;
        std::function<void(QQuickItem*)> gather = [&](QQuickItem* i) {
            if (!i->isVisible())
                return;
            if (i->inherits("QQuickText") && !i->property("text").toString().isEmpty())
                parts << i->property("text").toString();
            for (QQuickItem* child : i->childItems())
                gather(child);
        };
        gather(it);
        return parts.join(u' ').toStdString();
    }
    bool loaded(const char* name) {
        QQuickItem* it = item(name);
        return it && it->property("item").value<QQuickItem*>() != nullptr;
    }
    // Applies what the window has sent and nothing waits for.
    void take_sent() {
        pump();
        while (auto c = own.try_receive())
            apply(std::move(*c));
        pump();
    }
    // Clicks and hands what the click sent to the service.
    void click(const char* name) {
        ASSERT_TRUE(w.click(name)) << name;
        ASSERT_TRUE(apply_next(5s)) << name << " sent nothing";
        take_sent();
    }
    // Applies the service's commands and its tasks' until `done` holds on
    // the window.
    bool until(const std::function<bool()>& done) {
        return apply_until([&] {
            pump();
            return done();
        });
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& r : screen().rows().records())
            out.push_back(r.name);
        return out;
    }
    QQuickItem* row(int index) {
        QQuickItem* list = item("discover_rows");
        QQuickItem* r = nullptr;
        if (list)
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, r),
                                      Q_ARG(int, index));
        return r;
    }
    // Where the next frame draws the middle of `it`: a row or layout places
    // its children only as the window polishes, and a click before that
    // lands where the item stood a moment ago.
    QPoint centre(QQuickItem* it) {
        ui::test::lay_out_to(it);
        return it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint();
    }
    // The window's events until the search's edits reached the service.
    void type_search(const QString& text) {
        QQuickItem* field = item("discover_search");
        ASSERT_NE(field, nullptr);
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre(field));
        page_type(window(), text);
        ASSERT_TRUE(until([&] { return s.search == text.toStdString(); }));
    }
    // Signed in after the start (whose cache load reads the keyring's
    // token, none here), and the list fetched again with the token.
    void sign_in() {
        s.sign_in_token = "page-token";
        s.state.steam_id = page_steam_id;
        apply(discover_cmd::FetchNow{});
        ASSERT_TRUE(until([&] { return !s.fetch_task; }));
    }
};

TEST_F(DiscoverPageFlow, TheListingsShowAsRowsAndCardsAndNarrowBySearchChipAndSortByAHead) {
    start();
    pump();
    ASSERT_EQ(screen().rows().rowCount(), 4);
    ASSERT_NE(row(3), nullptr) << "each listing has its row";
    EXPECT_EQ(text_of("status_fresh").rfind("List fetched", 0), 0u) << text_of("status_fresh");

    type_search(QStringLiteral("chern"));
    pump();
    EXPECT_EQ(names(), (std::vector<std::string>{"Chernarus Survival", "Chernarus Warfare"}));
    click("type_chip_1");
    EXPECT_EQ(names(), (std::vector<std::string>{"Chernarus Survival"})) << "PvE";
    click("type_chip_0");
    screen().search_changed(QString());
    ASSERT_TRUE(until([&] { return screen().rows().rowCount() == 4; }));

    click("head_server");
    EXPECT_EQ(screen().sort_key(), ui::DiscoverSort::Name);
    EXPECT_EQ(names(), (std::vector<std::string>{"Chernarus Survival", "Chernarus Warfare",
                                                 "Livonia Hardcore", "Sakhal Frontier"}));
    click("head_server");
    EXPECT_EQ(names().front(), "Sakhal Frontier") << "the second click reverses it";

    click("cards_segment");
    EXPECT_TRUE(screen().cards());
    QQuickItem* card = item("discover_card_0");
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(loaded("layer_DiscoverListView"));
    // A click on a card selects its listing, as a row's does.
    click("discover_card_1");
    EXPECT_EQ(screen().selected_position(), 1);
    EXPECT_EQ(text_of("inspector_name"), "Livonia Hardcore");
}

// The directory names a map by its code ("chernarusplus"); the rows, the
// cards and the details name it as a player knows it.
TEST_F(DiscoverPageFlow, AMapIsNamedAsPlayersKnowIt) {
    start();
    screen().set_sort(ui::DiscoverSort::Name);
    ASSERT_TRUE(
        until([&] { return names().size() == 4 && names().front() == "Chernarus Survival"; }));
    std::vector<std::string> maps;
    for (const auto& r : screen().rows().records())
        maps.push_back(r.map);
    EXPECT_EQ(maps, (std::vector<std::string>{"Chernarus", "Chernarus", "Livonia", "Sakhal"}));
    QQuickItem* first = row(0);
    ASSERT_NE(first, nullptr);
    // The map is a line the row draws, not an item of its own.
    QObject* map = first->findChild<QObject*>(QStringLiteral("map_cell"));
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->property("shown").toBool());
    EXPECT_EQ(map->property("text").toString().toStdString(), "Chernarus");
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre(first));
    ASSERT_TRUE(until([&] { return screen().has_selection(); }));
    EXPECT_EQ(text_of("inspector_map"), " · Chernarus · ");
    // The name shown finds the listing, as its code does.
    type_search(QStringLiteral("livonia"));
    pump();
    EXPECT_EQ(names(), std::vector<std::string>{"Livonia Hardcore"});
}

TEST_F(DiscoverPageFlow, TheRowMenuActsOnItsListingAndADoubleClickAddsTheServer) {
    start();
    pump();
    screen().set_sort(ui::DiscoverSort::Name);
    ASSERT_TRUE(until([&] { return names().front() == "Chernarus Survival"; }));
    QQuickItem* first = row(0);
    ASSERT_NE(first, nullptr);
    QTest::mousePress(window(), Qt::RightButton, Qt::NoModifier, centre(first));
    QTest::mouseRelease(window(), Qt::RightButton, Qt::NoModifier, centre(first));
    ASSERT_TRUE(apply_next(5s)) << "the right press selects";
    pump();
    ASSERT_EQ(screen().open_menu(), ui::DiscoverMenu::RowMenu);
    EXPECT_EQ(text_of("drowmenu_2"), "Copy address");
    QGuiApplication::clipboard()->clear();
    click("drowmenu_2");
    EXPECT_EQ(screen().open_menu(), ui::DiscoverMenu::None);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "127.0.0.1:2302");

    // Its website, from the menu too.
    first = row(0);
    QTest::mousePress(window(), Qt::RightButton, Qt::NoModifier, centre(first));
    QTest::mouseRelease(window(), Qt::RightButton, Qt::NoModifier, centre(first));
    ASSERT_TRUE(apply_next(5s));
    pump();
    click("drowmenu_4");
    {
        std::lock_guard lk(links_m);
        EXPECT_EQ(opened_links, std::vector<std::string>{"https://example.com/one"});
    }
    EXPECT_EQ(item("drowmenu_edit"), nullptr) << "not the user's to edit";

    // A double click on an unsaved listing asks the list service to save it.
    to_list();
    QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, centre(row(1)));
    std::vector<DiscoverToList> sent;
    ASSERT_TRUE(apply_until([&] {
        for (auto& m : to_list())
            sent.push_back(std::move(m));
        return find_message<discover_msg::Add>(sent) != nullptr;
    }));
    const auto* add = find_message<discover_msg::Add>(sent);
    EXPECT_EQ(add->server.address, "127.0.0.1");
    EXPECT_EQ(add->server.game_port, 2502);
    EXPECT_EQ(add->server.name, "Chernarus Warfare");
}

TEST_F(DiscoverPageFlow, TheDetailsStandBesideTheListOrInTheDrawerAndAnAddTurnsIntoLaunch) {
    start();
    screen().set_sort(ui::DiscoverSort::Name);
    ASSERT_TRUE(until([&] { return names().front() == "Chernarus Survival"; }));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre(row(0)));
    ASSERT_TRUE(until([&] { return screen().has_selection(); }));
    ASSERT_TRUE(loaded("layer_DiscoverSidePanel")) << "beside the list at 1280 px";
    EXPECT_EQ(text_of("inspector_name"), "Chernarus Survival");
    EXPECT_EQ(text_of("inspector_primary"), "Add to my servers");

    to_list();
    click("inspector_primary");
    const auto sent = to_list();
    const auto* add = find_message<discover_msg::Add>(sent);
    ASSERT_NE(add, nullptr);
    // The list service's add lands in client.db and it tells Discover its
    // saved servers, as it does after every change.
    const auto id = add_server(add->server.address, add->server.game_port);
    apply(discover_cmd::SavedServers{saved_servers()});
    pump();
    EXPECT_EQ(text_of("inspector_primary"), "Launch");
    EXPECT_TRUE(item("inspector_saved")->property("active").toBool()) << "In your servers";
    click("inspector_primary");
    const auto launched = to_list();
    const auto* launch = find_message<discover_msg::LaunchSaved>(launched);
    ASSERT_NE(launch, nullptr);
    EXPECT_EQ(launch->server_id, id);

    // Narrow, the details open over the list once the selection comes.
    window()->resize(1000, 700);
    QTest::qWait(30);
    pump();
    EXPECT_FALSE(loaded("layer_DiscoverSidePanel"));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre(row(2)));
    ASSERT_TRUE(
        until([&] { return screen().details_open() && screen().selected_position() == 2; }));
    EXPECT_NE(item("drawer_inspector"), nullptr);
    EXPECT_EQ(text_of("inspector_name"), "Livonia Hardcore");
}

TEST_F(DiscoverPageFlow, ACancelledFirstFetchAndASearchThatMatchesNothingSayWhatHappened) {
    directory.answer("/export/check", WebReply::nothing());
    apply(discover_cmd::Start{std::nullopt, context()});
    ASSERT_TRUE(until([&] { return s.ready && s.fetch_task; }));
    EXPECT_EQ(text_of("states_title"), "Fetching the Discover list\u2026");
    EXPECT_TRUE((text_of("status_first_fetch").find("127.0.0.1") != std::string::npos))
        << "the footer names where the list comes from";
    click("states_cancel");
    EXPECT_EQ(text_of("states_title"), "No Discover list yet");
    EXPECT_EQ(text_of("states_fetch"), "Fetch the list");
    EXPECT_EQ(text_of("status_never"), "No list fetched yet");

    directory.answer("/export/check", {200, R"({"hash": "page", "timestamp": 7})"});
    directory.web.release();
    click("states_fetch");
    ASSERT_TRUE(until([&] { return screen().rows().rowCount() == 4 && !s.fetch_task; }));

    type_search(QStringLiteral("dayz 1pp"));
    pump();
    EXPECT_EQ(screen().rows().rowCount(), 0);
    EXPECT_EQ(text_of("states_title"), "No listed server matches");
    EXPECT_TRUE(
        (text_of("states_body").find("Nothing matches \u201cdayz 1pp\u201d") != std::string::npos))
        << text_of("states_body");
    click("states_clear");
    ASSERT_TRUE(until([&] { return screen().rows().rowCount() == 4; }));
    EXPECT_EQ(screen().search_text().toStdString(), "");
}

TEST_F(DiscoverPageFlow, WithoutTheDirectoryTheStatesPanelThenTheNoticeOverTheSavedCopy) {
    const std::string closed = "https://127.0.0.1:" + std::to_string(page_closed_port());
    auto h = hooks();
    const std::string ca = directory.web.ca_file();
    h.make_client = [closed, ca](const std::optional<std::string>&) {
        WebSettings settings;
        settings.discover_api = closed;
        settings.ca_file = ca;
        auto made = discover::new_discover_client(discover_client_config(settings, "install"));
        return discover::ApiResult<std::shared_ptr<const discover::DiscoverClient>>(made ? *made
                                                                                         : nullptr);
    };
    s = make_state_over(std::move(h), w.bridges);
    start();
    pump();
    EXPECT_EQ(text_of("states_title"), "Discover can't be reached");
    EXPECT_TRUE((text_of("states_body").find("127.0.0.1") != std::string::npos));
    EXPECT_TRUE((text_of("status_failed").find("127.0.0.1") != std::string::npos));
    EXPECT_EQ(text_of("states_fetch"), "Try again");

    // The directory is back: Try again reaches it and keeps its list.
    s.client = directory.client();
    click("states_fetch");
    ASSERT_TRUE(until([&] { return screen().rows().rowCount() == 4 && !s.fetch_task; }));
    EXPECT_FALSE(loaded("layer_DiscoverNotice"));

    // It fails again: the saved copy stays, under the notice.
    directory.answer("/export/check", WebReply::status_only(503));
    click("refresh_button");
    ASSERT_TRUE(until([&] { return !s.fetch_task && screen().unreachable(); }));
    EXPECT_EQ(screen().rows().rowCount(), 4);
    ASSERT_TRUE(loaded("layer_DiscoverNotice"));
    EXPECT_FALSE(text_of("notice_text").empty());
    EXPECT_TRUE((text_of("status_saved_copy").rfind("List from", 0) == 0));
    directory.answer("/export/check", {200, R"({"hash": "page2", "timestamp": 8})"});
    click("try_again_button");
    ASSERT_TRUE(until([&] { return !s.fetch_task && !screen().unreachable(); }));
    EXPECT_FALSE(loaded("layer_DiscoverNotice"));
}

TEST_F(DiscoverPageFlow, ASignedInUserSeesTheirListingsAndMayEditThemFromTheRowMenu) {
    directory.answer(
        "/servers/client/all",
        {200, "{\"is_admin\": false, \"servers\": [" +
                  export_entry(14, "127.0.0.1", 2602,
                               R"("friendly_name": "Sakhal Frontier", "is_editor": true)") +
                  "]}"});
    start();
    sign_in();
    ASSERT_TRUE(screen().signed_in());
    ASSERT_TRUE(w.click("yours_button"));
    ASSERT_EQ(screen().open_menu(), ui::DiscoverMenu::YourListings);
    QQuickItem* own = item("dyours_listing_0");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->property("title").toString().toStdString(), "Sakhal Frontier");
    EXPECT_EQ(item("dyours_listing_1"), nullptr) << "only the user's";
    screen().set_open_menu(ui::DiscoverMenu::None);

    screen().set_sort(ui::DiscoverSort::Name);
    ASSERT_TRUE(until([&] { return names().back() == "Sakhal Frontier"; }));
    QTest::mousePress(window(), Qt::RightButton, Qt::NoModifier, centre(row(3)));
    QTest::mouseRelease(window(), Qt::RightButton, Qt::NoModifier, centre(row(3)));
    ASSERT_TRUE(until([&] { return screen().has_selection(); }));
    ASSERT_EQ(screen().open_menu(), ui::DiscoverMenu::RowMenu);
    EXPECT_EQ(text_of("drowmenu_edit"), "Edit listing");
    posted();
    click("drowmenu_edit");
    ASSERT_TRUE(apply_until([&] { return s.editor_open; }));
    EXPECT_EQ(s.editor_listing, std::optional<std::int64_t>(14));
}

TEST_F(DiscoverPageFlow, ListsAreFollowedAndMadeAndAServerGoesIntoOne) {
    // The directory's lists as the requests change them; shared with the
    // stand-in's thread, which may answer a late fetch after the test.
    struct Lists {
        std::mutex m;
        std::string json = R"({"list_id": "L1", "list_name": "Mine", "is_owner": true})";
        void add(const char* more) {
            std::lock_guard lk(m);
            json += std::string(", ") + more;
        }
    };
    auto lists = std::make_shared<Lists>();
    directory.answer_with("/lists/client/subscriptions", [lists](const net::testing::WebRequest&) {
        std::lock_guard lk(lists->m);
        return WebReply(200, "{\"lists\": [" + lists->json + "]}");
    });
    directory.answer("/entries", {200, R"({"server_ids": []})"});
    directory.answer_with("/lists/client/subscribe", [lists](const net::testing::WebRequest&) {
        lists->add(R"({"list_id": "L2", "list_name": "Friends", "is_subscribed": true})");
        return WebReply(200, "{}");
    });
    directory.answer_with("/lists/client/create", [lists](const net::testing::WebRequest&) {
        lists->add(R"({"list_id": "L3", "list_name": "Raid night", "is_owner": true})");
        return WebReply(200, R"({"list_id": "L3"})");
    });
    directory.answer("/toggle-server", {200, "{}"});
    start();
    sign_in();
    click("lists_button");
    ASSERT_EQ(panels().open_panel(), ui::DiscoverPanel::Lists);
    EXPECT_EQ(panels().followed_lists().rowCount(), 0);
    ASSERT_EQ(panels().own_lists().rowCount(), 1);

    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier,
                      centre(item("dlists_follow_field")));
    page_type(window(), QStringLiteral("L2"));
    pump();
    click("dlists_follow");
    ASSERT_TRUE(until([&] { return panels().followed_lists().rowCount() == 1; })) << [&] {
        std::string all = panels().follow_text().toStdString() + " | ";
        for (const auto& r : directory.requests())
            all += r.method + " " + r.path + " " + r.body + "\n";
        return all;
    }();
    EXPECT_EQ(item("dlists_followed_0")->property("title").toString().toStdString(), "Friends");
    EXPECT_EQ(panels().follow_text().toStdString(), "") << "the field empties once it went through";

    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier,
                      centre(item("dlists_create_field")));
    page_type(window(), QStringLiteral("Raid night"));
    pump();
    click("dlists_create");
    ASSERT_TRUE(until([&] { return panels().own_lists().rowCount() == 2; }));
    click("dlists_close");
    EXPECT_EQ(panels().open_panel(), ui::DiscoverPanel::None);

    // A listing into the new list, from its row menu.
    screen().set_sort(ui::DiscoverSort::Name);
    ASSERT_TRUE(until([&] { return names().front() == "Chernarus Survival"; }));
    QTest::mousePress(window(), Qt::RightButton, Qt::NoModifier, centre(row(0)));
    QTest::mouseRelease(window(), Qt::RightButton, Qt::NoModifier, centre(row(0)));
    ASSERT_TRUE(until([&] { return screen().open_menu() == ui::DiscoverMenu::RowMenu; }));
    click("drowmenu_6");
    ASSERT_EQ(screen().open_menu(), ui::DiscoverMenu::AddToList);
    int raid = -1;
    const auto rows = panels().add_list_rows().records();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].title == "Raid night")
            raid = static_cast<int>(i);
    ASSERT_GE(raid, 0);
    const std::string raid_row = "daddlist_row_" + std::to_string(raid);
    click(raid_row.c_str());
    ASSERT_TRUE(until([&] { return directory.asked("/toggle-server") == 1; }));
    const auto toggles = directory.web.requests("/api/v3/discovery/lists/client/L3/toggle-server");
    ASSERT_EQ(toggles.size(), 1u);
    EXPECT_NE(toggles[0].body.find("11"), std::string::npos) << toggles[0].body;
    ASSERT_TRUE(apply_until([&] { return !s.fetch_task; }));

    // A followed list is a filter, shown by its label.
    screen().set_open_menu(ui::DiscoverMenu::None);
    screen().set_filter_choice(ui::DiscoverTextFilter::List, QStringLiteral("Friends"));
    ASSERT_TRUE(until([&] { return screen().list_filter() == QStringLiteral("Friends"); }));
    EXPECT_EQ(item("clear_filters_button")->property("label").toString(), "List: Friends");
}

// A saved server whose listing moved, as the player meets it: selecting the
// listing asks; Keep mine keeps the saved address; at the next move a new
// address no saved server can take is refused in the panel, a store that
// fails says so and keeps the setting, and Use the new address then saves
// the address and the chosen setting.
TEST_F(DiscoverPageFlow, AMovedServerIsAskedAboutAndKeepsOrTakesTheNewAddress) {
    const auto server = add_server("127.0.0.1", 2302, db::AddressChanges::Ask);
    sql("UPDATE server SET name = 'My Chernarus' WHERE id = " + std::to_string(server));
    const auto column = [&](const char* name) {
        auto body = [server,
                     name = std::string(name)](db::Connection& c) -> db::DbResult<std::string> {
            auto q = c.query(
                "SELECT ifnull(CAST(" + name + " AS TEXT), '') FROM server WHERE id = ?1", server);
            return q.step() ? q.text(0) : std::string("(none)");
        };
        auto r = rt::testing::run(rt::testing::test_runtime(), db.read(std::move(body)));
        return r ? *r : std::string("(failed)");
    };
    // The cache knows the listing where the saved server is; the directory
    // now has it elsewhere.
    ASSERT_TRUE(
        rt::testing::run(rt::testing::test_runtime(),
                         db::store_discover_listings(db, {listing(11, "127.0.0.1")}, true)));
    int exports = 0;
    const auto directory_moves_it_to = [&](const std::string& address) {
        const auto hash = "moved-" + std::to_string(++exports);
        directory.answer("/export/check", {200, R"({"hash": ")" + hash + R"(", "timestamp": 8})"});
        directory.answer(
            "/export/full",
            {200, "{\"servers\": [" +
                      export_entry(11, address, 2402, R"("friendly_name": "Chernarus Survival")") +
                      "]}"});
    };
    const auto choose_off = [&] {
        QQuickItem* choice = item("dmoved_choice");
        ASSERT_NE(choice, nullptr);
        // The panel was made a moment ago: its rows take their places as
        // the window polishes.
        ui::test::lay_out_to(choice);
        // "Off" is the last of the three.
        const QPointF off = choice->mapToScene(QPointF(choice->width() - 6, choice->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, off.toPoint());
        pump();
        ASSERT_EQ(panels().moved_choice(), ui::AddressChanges::Off);
    };
    const auto select_listing = [&] {
        apply(discover_cmd::Unselect{});
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre(row(0)));
        ASSERT_TRUE(apply_next(5s)) << "the click selects";
        ASSERT_TRUE(until([&] { return panels().open_panel() == ui::DiscoverPanel::MovedServer; }));
    };
    const auto fetch_again = [&] {
        apply(discover_cmd::FetchNow{});
        ASSERT_TRUE(until([&] { return !s.fetch_task; }));
        // As the list service does once a saved server changed.
        apply(discover_cmd::SavedServers{saved_servers()});
    };
    const std::string refused =
        "Its new address can't be used here. Keep yours, or edit the server in Servers.";

    directory_moves_it_to("127.0.0.2");
    apply(discover_cmd::SavedServers{saved_servers()});
    start();
    pump();
    ASSERT_EQ(screen().rows().rowCount(), 1);
    select_listing();
    EXPECT_EQ(text_of("panel_title"), "My Chernarus has moved");
    EXPECT_EQ(text_of("dmoved_old").rfind("127.0.0.1:2302", 0), 0u) << text_of("dmoved_old");
    EXPECT_EQ(text_of("dmoved_new").rfind("127.0.0.2:2402", 0), 0u) << text_of("dmoved_new");
    EXPECT_FALSE(item("dmoved_message")->isVisible());
    click("dmoved_keep");
    EXPECT_EQ(panels().open_panel(), ui::DiscoverPanel::None);
    ASSERT_TRUE(until([&] { return column("kept_address") == "127.0.0.2:2402"; }));
    EXPECT_EQ(column("address"), "127.0.0.1");
    EXPECT_EQ(column("game_port"), "2302");

    // It moves again, to a host a program would read as an option.
    directory_moves_it_to("-oProxyCommand=x");
    fetch_again();
    select_listing();
    choose_off();
    click("dmoved_use");
    ASSERT_TRUE(until([&] { return item("dmoved_message")->isVisible(); }));
    EXPECT_EQ(text_of("dmoved_message"), refused);
    EXPECT_EQ(panels().open_panel(), ui::DiscoverPanel::MovedServer);
    EXPECT_EQ(column("address"), "127.0.0.1");
    EXPECT_EQ(column("address_changes"), "ask");
    click("panel_close");
    ASSERT_EQ(panels().open_panel(), ui::DiscoverPanel::None);

    // And again, to an address it can take; the first save fails.
    directory_moves_it_to("127.0.0.3");
    fetch_again();
    select_listing();
    EXPECT_FALSE(item("dmoved_message")->isVisible()) << "the last question's words are gone";
    EXPECT_EQ(text_of("dmoved_new").rfind("127.0.0.3:2402", 0), 0u) << text_of("dmoved_new");
    EXPECT_EQ(panels().moved_choice(), ui::AddressChanges::Ask)
        << "another address is another question";
    sql("CREATE TRIGGER moved_fails BEFORE UPDATE OF address ON server "
        "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    choose_off();
    // The same question asked again while it stands open (the server
    // played from the tray, or Update mods ending with its launch) keeps
    // what the player chose in it.
    apply(discover_cmd::ServerLaunching{server});
    pump();
    EXPECT_EQ(text_of("dmoved_new").rfind("127.0.0.3:2402", 0), 0u) << text_of("dmoved_new");
    EXPECT_EQ(panels().moved_choice(), ui::AddressChanges::Off);
    click("dmoved_use");
    ASSERT_TRUE(until([&] { return item("dmoved_message")->isVisible(); }));
    EXPECT_EQ(text_of("dmoved_message").rfind("The new address couldn't be saved: ", 0), 0u)
        << text_of("dmoved_message");
    EXPECT_EQ(panels().open_panel(), ui::DiscoverPanel::MovedServer);
    EXPECT_FALSE(panels().panel_busy());
    EXPECT_EQ(column("address"), "127.0.0.1");
    EXPECT_EQ(column("address_changes"), "ask") << "the setting waits for the address";

    sql("DROP TRIGGER moved_fails");
    click("dmoved_use");
    ASSERT_TRUE(until([&] { return column("address") == "127.0.0.3"; }));
    EXPECT_EQ(column("game_port"), "2402");
    ASSERT_TRUE(until([&] { return column("address_changes") == "off"; }));
    EXPECT_TRUE(until([&] { return panels().open_panel() == ui::DiscoverPanel::None; }));
}

} // namespace
} // namespace tarnik::app::test

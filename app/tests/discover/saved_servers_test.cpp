// Saved servers and their listings: a moved listing's server follows it,
// asks or stays by its choice, keeps its schedule, and offers the listing's
// links and its editor.

#include "app/tests/discover/discover_fixture.hpp"
#include "db/src/discover_store.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_discover_link.hpp"
#include "db/src/sqlite.hpp"
#include "rt/tests/support/harness.hpp"

#include <gtest/gtest.h>

namespace tarnik::app::test {
namespace {

using rt::testing::run;
using rt::testing::test_runtime;

struct SavedServers : DiscoverService {
    // A column of a saved server, as text ('' for NULL).
    std::string column(std::int64_t id, const std::string& name) {
        auto body = [id, name](db::Connection& c) -> db::DbResult<std::string> {
            auto q = c.query(
                "SELECT ifnull(CAST(" + name + " AS TEXT), '') FROM server WHERE id = ?1", id);
            return q.step() ? q.text(0) : std::string("(none)");
        };
        auto r = run(test_runtime(), db.read(std::move(body)));
        return r ? *r : std::string("(failed)");
    }
    void send_saved_servers() { apply(discover_cmd::SavedServers{saved_servers()}); }
    // Selects the shown row of the listing.
    void select(std::int64_t listing_id) {
        publish_discover(s);
        for (std::size_t i = 0; i < s.shown.size(); ++i)
            if (s.listings[s.shown[i]].id == listing_id)
                apply(discover_cmd::SelectRow{static_cast<std::int64_t>(i)});
        ASSERT_EQ(s.selected, listing_id);
    }
};

TEST_F(SavedServers, FollowAskOrOffAndTheListingsSchedule) {
    const auto follow = add_server("192.0.2.10", 2302, db::AddressChanges::Follow);
    const auto ask = add_server("192.0.2.20", 2302, db::AddressChanges::Ask);
    const auto off = add_server("192.0.2.30", 2302, db::AddressChanges::Off);
    const auto own = add_server("192.0.2.40", 2302, db::AddressChanges::Off);
    sql("UPDATE server SET wipe_own = 1, wipe_at = 5, reboot_own = 1, "
        "reboot_base_time_local = '09:15' WHERE id = " +
        std::to_string(own));
    // The cache knows each listing where its server still is.
    std::vector<db::DiscoverListing> before;
    for (int i = 1; i <= 4; ++i)
        before.push_back(listing(i, "192.0.2." + std::to_string(i * 10)));
    ASSERT_TRUE(run(test_runtime(), db::store_discover_listings(db, before, true)));
    // The directory has them all elsewhere now, with a wipe and a reboot.
    std::string entries;
    for (int i = 1; i <= 4; ++i)
        entries += (i > 1 ? "," : "") +
                   export_entry(i, "203.0.113." + std::to_string(i), 2402,
                                "\"wipe_date\": 1700000000000, \"reboot_time_utc\": 21600000, "
                                "\"reboot_interval_minutes\": 240");
    directory.answer("/export/full", {200, "{\"servers\": [" + entries + "]}"});
    send_saved_servers();
    to_list();
    start();

    // Follow: moved, kept address cleared, and the list told to read it.
    ASSERT_TRUE(eventually([&] { return column(follow, "address") == "203.0.113.1"; }));
    EXPECT_EQ(column(follow, "game_port"), "2402");
    EXPECT_EQ(column(follow, "query_port"), "2403");
    // The schedule is a write of its own, which may land after the move.
    ASSERT_TRUE(eventually([&] { return column(follow, "wipe_at") == "1700000000000"; }));
    EXPECT_EQ(column(follow, "reboot_interval_minutes"), "240");
    // An ask server takes the schedule too; one with its own keeps it.
    ASSERT_TRUE(eventually([&] { return column(ask, "wipe_at") == "1700000000000"; }));
    EXPECT_EQ(column(own, "wipe_at"), "5");
    EXPECT_EQ(column(own, "reboot_base_time_local"), "09:15");
    EXPECT_EQ(column(own, "reboot_interval_minutes"), "");
    ASSERT_TRUE(eventually([&] {
        for (const auto& m : to_list())
            if (const auto* c = std::get_if<discover_msg::ServerChanged>(&m);
                c && c->server_id == follow)
                return true;
        return false;
    }));
    // Off and ask are left where they are.
    EXPECT_EQ(column(off, "address"), "192.0.2.30");
    EXPECT_EQ(column(ask, "address"), "192.0.2.20");

    // Ask: selecting its listing asks; Keep mine quiets it.
    send_saved_servers();
    posted();
    select(3);
    EXPECT_TRUE(window->calls_of("moved").empty()) << "off is never asked";
    select(2);
    EXPECT_TRUE(holds(posted(), "moved 192.0.2.20:2302 203.0.113.2:2402"));
    ASSERT_TRUE(s.moved_offer);
    apply(discover_cmd::KeepMine{});
    EXPECT_TRUE(holds(posted(), "close_moved"));
    ASSERT_TRUE(eventually([&] { return column(ask, "kept_address") == "203.0.113.2:2402"; }));
    send_saved_servers();
    apply(discover_cmd::Unselect{});
    select(2);
    EXPECT_TRUE(window->calls_of("moved").empty()) << "kept: quiet until the next move";
    // It moves again: asked again.
    s.listings[1].address = "203.0.113.99";
    show(s.listings);
    apply(discover_cmd::Unselect{});
    select(2);
    EXPECT_TRUE(holds(posted(), "moved 192.0.2.20:2302 203.0.113.99:2402"));
    // Asked once more before an answer: the same question, unless the
    // listing moved on meanwhile.
    const auto asked_again = [&](const char* address) {
        s.listings[1].address = address;
        show(s.listings);
        window->moved_panels.clear();
        select(2);
        posted();
        return !window->moved_panels.empty() && window->moved_panels.back().asked_again;
    };
    EXPECT_TRUE(asked_again("203.0.113.99"));
    EXPECT_FALSE(asked_again("203.0.113.98"));
    EXPECT_TRUE(asked_again("203.0.113.98"));
    EXPECT_FALSE(asked_again("203.0.113.99"));
    // A new address no saved server can take (an option's leading '-', a
    // space) is refused with the panel's words and nothing is saved.
    for (const char* bad : {"-oProxyCommand=x", "203.0.113.99 x", ""}) {
        ASSERT_TRUE(s.moved_offer);
        s.moved_offer->new_address = bad;
        apply(discover_cmd::UseNewAddress{db::AddressChanges::Off});
        const auto calls = posted();
        EXPECT_TRUE(holds(calls, "panel_message Its new address can't be used here. Keep yours, "
                                 "or edit the server in Servers."))
            << bad;
        EXPECT_FALSE(holds(calls, "close_moved")) << bad;
    }
    s.moved_offer->new_address = std::string(254, 'a');
    apply(discover_cmd::UseNewAddress{db::AddressChanges::Off});
    EXPECT_FALSE(holds(posted(), "close_moved")) << "past 253 bytes";
    EXPECT_EQ(column(ask, "address"), "192.0.2.20");
    EXPECT_EQ(column(ask, "address_changes"), "ask");
    s.moved_offer->new_address = "203.0.113.99";
    // Use the new address, and follow from now on.
    apply(discover_cmd::UseNewAddress{db::AddressChanges::Follow});
    ASSERT_TRUE(eventually([&] { return column(ask, "address") == "203.0.113.99"; }));
    ASSERT_TRUE(eventually([&] { return column(ask, "address_changes") == "follow"; }));
    EXPECT_EQ(column(ask, "kept_address"), "");
    bool closed = false;
    EXPECT_TRUE(apply_until([&] {
        closed = closed || holds(posted(), "close_moved");
        return closed;
    })) << "the panel closes once the address is saved";
    EXPECT_EQ(column(off, "address"), "192.0.2.30");
}

TEST_F(SavedServers, LinksOfferWebsiteDiscordAndEditing) {
    const auto mine = add_server("192.0.2.10", 2302);
    const auto theirs = add_server("192.0.2.20", 2302);
    add_server("192.0.2.30", 2302);
    auto a = listing(1, "192.0.2.10");
    a.mine = true;
    a.website = "https://example.com";
    auto b = listing(2, "192.0.2.20");
    b.discord = "invite";
    directory.answer(
        "/export/full",
        {200, "{\"servers\": [" +
                  export_entry(1, "192.0.2.10", 2302,
                               "\"is_editor\": true, \"website_url\": "
                               "\"https://example.com\"") +
                  "," + export_entry(2, "192.0.2.20", 2302, "\"discord_invite\": \"invite\"") +
                  "]}"});
    send_saved_servers();
    start();
    const discover_msg::ListingFacts* facts = nullptr;
    std::vector<DiscoverToList> sent;
    ASSERT_TRUE(eventually([&] {
        auto more = to_list();
        sent.insert(sent.end(), more.begin(), more.end());
        facts = nullptr;
        for (const auto& m : sent)
            if (const auto* f = std::get_if<discover_msg::ListingFacts>(&m);
                f && f->facts.size() == 2)
                facts = f;
        return facts != nullptr;
    }));
    EXPECT_EQ(facts->facts[0].server_id, mine);
    EXPECT_EQ(facts->facts[0].website, "https://example.com");
    EXPECT_TRUE(facts->facts[0].own);
    EXPECT_EQ(facts->facts[1].server_id, theirs);
    EXPECT_EQ(facts->facts[1].discord, "invite");
    EXPECT_FALSE(facts->facts[1].own);
    // The Servers screen's Edit Discover listing opens the editor.
    s.sign_in_token = "token";
    posted();
    apply(discover_cmd::EditListingOfServer{mine});
    const auto calls = posted();
    EXPECT_TRUE(holds(calls, "show_discover_page"));
    EXPECT_TRUE(holds(calls, "editor 192.0.2.10:2302"));
    apply(discover_cmd::EditListingOfServer{theirs});
    EXPECT_TRUE(window->calls_of("editor").empty()) << "not theirs to edit";
}

} // namespace
} // namespace tarnik::app::test

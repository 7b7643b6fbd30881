/*
 * Checks how server rows are ordered, filtered and searched, how a chip's value is found for an
 * account, and that the list's choices survive a save. The small helpers build rows, sort them
 * through the comparison function and collect the positions a set of choices lets through.
 * Ordering and filtering get one fixed time, so ages and reboots don't depend on the clock. The
 * last test differs: it runs a coroutine against a real database in a temporary directory and also
 * saves after the service has stopped.
 */
#include "app/src/view/server_view_rules.hpp"
#include "db/src/service.hpp"
#include "log_capture.hpp"
#include "run_sync.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarnik::app;

namespace {

constexpr std::int64_t one_day_ms = 86'400'000;
constexpr std::int64_t now = 1'700'000'000'000;

// The custom place is set equal to the id, so unless a test overrides saved_order, ties come out
// in rising id order.
ServerRow row(std::int64_t id, std::string name) {
    ServerRow r;
    r.id = id;
    r.name = name;
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    r.name_lower = lower;
    r.saved_order = id;
    return r;
}

std::vector<std::int64_t> sorted_ids(std::vector<ServerRow> rows, ServerSort sort, bool desc) {
    // std::sort isn't stable, so the expected order of tied rows has to come from the comparison
    // itself, not from the order they were passed in.
    std::sort(rows.begin(), rows.end(), [&](const ServerRow& a, const ServerRow& b) {
        return compare_server_rows(a, b, sort, desc, now) < 0;
    });
    std::vector<std::int64_t> ids;
    for (auto& r : rows)
        ids.push_back(r.id);
    return ids;
}

// Gives positions in `rows`, not ids. The search moves `pos` on from call to call, and an empty
// result ends the loop; position 0 is still a hit, since the optional is tested and not the
// number.
std::vector<std::size_t> visible(const std::vector<ServerRow>& rows, const ServerViewChoices& v,
                                 std::vector<std::string> terms = {}) {
    std::vector<std::size_t> out;
    std::size_t pos = 0;
    while (auto i = next_visible_server_row(rows, pos, v, terms, now))
        out.push_back(*i);
    return out;
}

} // namespace

TEST(ServerOrder, RowsWithoutAValueStayLastInBothDirections) {
    auto a = row(1, "Bravo"), b = row(2, "alpha"), c = row(3, "Charlie"), d = row(4, "delta");
    a.ping_ms = 40;
    b.ping_ms = 40;
    c.ping_ms = 10;
    // c has 10 ms, a and b tie at 40 and keep places 1 and 2, and d has no ping: 3, 1, 2, 4.
    // Descending moves c behind the tied pair, but d stays last.
    EXPECT_EQ(sorted_ids({a, b, c, d}, ServerSort::Ping, false),
              (std::vector<std::int64_t>{3, 1, 2, 4}));
    EXPECT_EQ(sorted_ids({a, b, c, d}, ServerSort::Ping, true),
              (std::vector<std::int64_t>{1, 2, 3, 4}))
        << "equal pings keep the custom order, whatever the direction";
    // Names compare by their lower-cased form: delta, charlie, bravo, alpha. Comparing the names
    // as written would put alpha before Charlie here, because lower-case letters have higher
    // codes.
    EXPECT_EQ(sorted_ids({a, b, c, d}, ServerSort::Name, true),
              (std::vector<std::int64_t>{4, 3, 1, 2}));
    a.play_seconds = 0;
    b.play_seconds = 7200;
    c.play_seconds = -5;
    EXPECT_EQ(sorted_ids({a, b, c}, ServerSort::HoursPlayed, true),
              (std::vector<std::int64_t>{2, 1, 3}));
    a.map = "chernarusplus";
    b.map = "enoch";
    EXPECT_EQ(sorted_ids({a, b, c}, ServerSort::Map, false), (std::vector<std::int64_t>{1, 2, 3}));
    // Read as a 60 minute cycle from the last value, a is due in 10 minutes and b in 40. c has no
    // schedule and so comes last.
    a.reboot = {60, std::nullopt, now - 50 * 60'000};
    b.reboot = {60, std::nullopt, now - 20 * 60'000};
    EXPECT_EQ(sorted_ids({a, b, c}, ServerSort::NextReboot, false),
              (std::vector<std::int64_t>{1, 2, 3}));
    auto twin = row(0, "Bravo");
    EXPECT_TRUE(compare_server_rows(twin, a, ServerSort::Custom, false, now) < 0);
}

TEST(ServerOrder, RowsTheSortFindsEqualKeepTheCustomOrderThenGoById) {
    // Custom order against both the names and the ids: zulu first.
    auto zulu = row(9, "Zulu"), alpha = row(1, "alpha"), same_place = row(4, "Mike");
    // alpha and same_place share place 5, so only the id can separate them: 1 before 4. zulu has
    // the highest id but place 0, which shows that the place is asked first.
    zulu.saved_order = 0;
    alpha.saved_order = 5;
    same_place.saved_order = 5;
    const std::vector<ServerRow> rows{alpha, same_place, zulu};
    // None of these sorts finds a value in the three rows, so all the pairs tie. Name is left out
    // because the names differ.
    for (auto sort : {ServerSort::Players, ServerSort::Ping, ServerSort::Map,
                      ServerSort::LastPlayed, ServerSort::HoursPlayed, ServerSort::NextReboot}) {
        for (bool desc : {false, true})
            EXPECT_EQ(sorted_ids(rows, sort, desc), (std::vector<std::int64_t>{9, 1, 4}))
                << static_cast<int>(sort) << (desc ? " descending" : "");
    }
    // Equal lower-cased names too.
    auto upper = row(2, "SAME"), lower = row(3, "same");
    // The place runs against the ids here: id 3 has place 7 and id 2 has place 8, so 3 comes first
    // even in descending order.
    upper.saved_order = 8;
    lower.saved_order = 7;
    EXPECT_EQ(sorted_ids({upper, lower}, ServerSort::Name, true),
              (std::vector<std::int64_t>{3, 2}));
}

TEST(ServerFilter, ChipsFiltersAndSearch) {
    auto pve = row(1, "Peaceful Valley"), pvp = row(2, "Warzone"), none = row(3, "Plain");
    pve.kind = ServerKind::PvE;
    pvp.kind = ServerKind::PvP;
    pve.last_wipe_at_ms = now - 14 * one_day_ms;               // exactly 14 days: too old
    pvp.last_wipe_at_ms = now - (14 * one_day_ms - 3'600'000); // 13 days 23 hours
    none.last_wipe_at_ms = now + one_day_ms;                   // in the future
    pvp.players = 60;
    pvp.max_players = 60;
    none.players = 60;
    none.max_players = 0;
    pve.needs_password = true;
    pve.first_person = true;
    pve.ping_ms = 200;
    pve.map = "enoch";
    none.group_id = 7;
    none.address = "203.0.113.9";
    std::vector<ServerRow> rows{pve, pvp, none};

    ServerViewChoices v;
    EXPECT_EQ(visible(rows, v), (std::vector<std::size_t>{0, 1, 2}));
    v.chips[wipe_chip] = ChipState::On;
    EXPECT_EQ(visible(rows, v), (std::vector<std::size_t>{1}));
    // Resetting the choices before each group of checks keeps an earlier filter from hiding rows
    // in a later one.
    v = {};
    v.hide_full = true;
    v.hide_passworded = true;
    EXPECT_EQ(visible(rows, v), (std::vector<std::size_t>{2})) << "a maximum of 0 is never full";
    v = {};
    v.group_id = 7;
    EXPECT_EQ(visible(rows, v), (std::vector<std::size_t>{2}));
    v = {};
    // The row stores "enoch" but the filter is given "Livonia", so the choice is matched against
    // the map's display name.
    v.map = "Livonia";
    EXPECT_EQ(visible(rows, v), (std::vector<std::size_t>{0}));
    v = {};
    v.perspective = Perspective::ThirdPerson;
    EXPECT_EQ(visible(rows, v), (std::vector<std::size_t>{1, 2}));
    v = {};
    v.max_ping = 100;
    EXPECT_EQ(visible(rows, v), (std::vector<std::size_t>{1, 2})) << "no ping passes";
    v = {};
    // Each term must match somewhere in the row, though not in the same field: "valley" is in the
    // name and "livonia" comes from the map. The last check finds nothing because its two terms
    // match different rows.
    EXPECT_EQ(visible(rows, v, {"valley", "livonia"}), (std::vector<std::size_t>{0}));
    EXPECT_EQ(visible(rows, v, {"203.0.113"}), (std::vector<std::size_t>{2}));
    EXPECT_TRUE(visible(rows, v, {"valley", "warzone"}).empty());
}

TEST(ServerFilter, KindChipsShowEveryChosenKindAndTheWipeChipNarrowsThem) {
    // A server has one kind: the kinds chosen are alternatives, the wipe chip
    // and the other filters a further condition.
    auto pve = row(1, "pve"), pvp = row(2, "pvp"), zones = row(3, "zones"), none = row(4, "none"),
         wiped_pvp = row(5, "wiped pvp");
    pve.kind = ServerKind::PvE;
    pvp.kind = ServerKind::PvP;
    zones.kind = ServerKind::PvPZones;
    wiped_pvp.kind = ServerKind::PvP;
    wiped_pvp.last_wipe_at_ms = now - one_day_ms;
    none.last_wipe_at_ms = now - one_day_ms;
    pve.needs_password = true;
    const std::vector<ServerRow> rows{pve, pvp, zones, none, wiped_pvp};
    constexpr auto on = ChipState::On, off = ChipState::Off;
    const struct {
        const char* chosen;
        // Positions 0 to 2 are PvE, PvP and zones, 3 and 4 weekend and roleplay, and 5 the wipe
        // chip. An empty {} is the chip's default state. Off gives the same result as that
        // default: it doesn't exclude, so the wiped PvP server still shows with the wipe chip off.
        std::array<ChipState, 6> chips;
        bool hide_passworded;
        std::vector<std::size_t> shown;
    } cases[] = {
        {"none", {}, false, {0, 1, 2, 3, 4}},
        {"PvE", {{on}}, false, {0}},
        {"PvE and PvP", {{on, on}}, false, {0, 1, 4}},
        {"PvE, PvP and zones", {{on, on, on}}, false, {0, 1, 2, 4}},
        {"PvE and PvP, the passworded hidden", {{on, on}}, true, {1, 4}},
        {"PvE and PvP, wiped", {{on, on, {}, {}, {}, on}}, false, {4}},
        {"weekend and roleplay", {{{}, {}, {}, on, on}}, false, {}},
        {"wiped alone", {{{}, {}, {}, {}, {}, on}}, false, {3, 4}},
        {"PvP, the others off", {{off, on, off, off, off, off}}, false, {1, 4}},
        {"all off", {{off, off, off, off, off, off}}, false, {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        ServerViewChoices v;
        v.chips = c.chips;
        v.hide_passworded = c.hide_passworded;
        EXPECT_EQ(visible(rows, v), c.shown) << c.chosen;
    }
}

TEST(ServerFilter, EffectiveChipFallsBackToTheGlobalRow) {
    tarnik::db::PerAccount<tarnik::db::ServersViewChoices> all;
    all.global.chips[2] = true;
    all.accounts[5].chips[2] = false;
    all.accounts[6].chips[2] = std::nullopt;
    // Account 5 stores an explicit false, which beats the global true. Account 6 has an entry with
    // no value and 99 has no entry, so both take the global value. A chip that is set nowhere
    // counts as off.
    EXPECT_FALSE(effective_chip(all, 5, 2));
    EXPECT_TRUE(effective_chip(all, 6, 2));
    EXPECT_TRUE(effective_chip(all, 99, 2));
    EXPECT_TRUE(effective_chip(all, std::nullopt, 2));
    EXPECT_FALSE(effective_chip(all, std::nullopt, 3));
    EXPECT_FALSE(effective_chip({}, 5, 0));
}

TEST(ServerFilter, ListChoicesAreSavedThroughTheDatabaseService) {
    tarnik::app::test::TempDir dir;
    tarnik::app::test::LogCapture log;
    // The lambda captures by reference and lives until the end of this full expression. run_sync
    // finishes the coroutine before returning, so the captures stay valid throughout.
    auto saved =
        tarnik::app::test::run_sync([&]() -> boost::asio::awaitable<std::optional<std::string>> {
            auto db = co_await tarnik::db::open_database_service(dir / "client.db", 1);
            if (!db)
                co_return std::nullopt;
            tarnik::db::ServersViewChoices c;
            c.sort = "ping";
            c.chips[5] = true;
            co_await save_list_choices(*db, std::nullopt, c);
            auto settings = co_await tarnik::db::load_settings(*db);
            std::optional<std::string> sort;
            // The sort is handed back only if the chip was loaded too, so losing either value
            // fails the one comparison below.
            if (settings && settings->servers_view.global.chips[5] == true)
                sort = settings->servers_view.global.sort;
            co_await tarnik::db::stop_database_service(*db);
            // A stopped service: the failure is only logged.
            co_await save_list_choices(*db, std::nullopt, c);
            co_return sort;
        }());
    EXPECT_EQ(saved, "ping");
    // run_sync rethrows what a coroutine throws, so reaching this line also shows that the failed
    // save raised nothing.
    EXPECT_TRUE(log.has("tarnik::prefs: the list's choices couldn't be saved: "));
}

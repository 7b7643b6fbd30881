/*
 * Fills an empty store with made-up servers, Discover listings, accounts, groups and offline
 * profiles, then imitates refresh passes over those servers. Addresses, ports and mods are
 * computed from an index alone, so the separate parts agree on them without passing data to each
 * other. Each part looks at its own table before it writes, and most failures are logged rather
 * than handed on. The servers should be stored before the group part, which picks them by their
 * order of id. Once filled, seed_task sends the events of endless passes until it is stopped.
 */
#include "app/src/startup/seeding.hpp"

#include "app/src/list/demo.hpp"
#include "db/src/accounts.hpp"
#include "db/src/discover_state.hpp"
#include "db/src/discover_store.hpp"
#include "db/src/offline.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_edit.hpp"
#include "db/src/servers_groups.hpp"
#include "db/src/servers_query.hpp"
#include "db/src/settings_save.hpp"
#include "db/src/sqlite.hpp"
#include "rt/src/log.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace tarnik::app {

namespace {

using namespace boost::asio::experimental::awaitable_operators;

const std::shared_ptr<spdlog::logger>& seeding_log() {
    static const auto log = tarnik::log::get("tarnik");
    return log;
}

std::int64_t now_ms() {
    // Milliseconds of the wall clock since the Unix epoch. The value is stored and compared in
    // later runs, which a steady clock's time wouldn't allow.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A seeded server's answer as the store keeps it.
QueryOutcome seeded_outcome(std::uint64_t i, std::int64_t id) {
    QueryOutcome o;
    // The second argument runs through 0 to 60. seed_task passes (j + pass) % 61, so its pass 0
    // starts from the values stored here when the ids come in seeding order.
    o.answer = seed_server_row(i, i % 61);
    // Every third server gets a list of 0 to 19 mods: i = 3 gives 3, i = 21 gives 1, and i = 60
    // gives an empty list. The others keep the default of the field.
    if (i % 3 == 0)
        o.mods = seed_mod_list(0, i % 20);
    o.server_id = id;
    // One hour ago, so the stored answer already has some age when the program opens.
    o.queried_at = now_ms() - 3'600'000;
    o.status = RefreshStatus::Answered;
    return o;
}

boost::asio::awaitable<void> sleep_for(std::chrono::milliseconds d) {
    // The timer runs on the coroutine's own executor, so the wait gives the thread to other work
    // instead of blocking it.
    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, d);
    co_await timer.async_wait(boost::asio::use_awaitable);
}

// The Workshop ids of the demo servers' mods, as a listing's mods.
std::vector<db::DiscoverListingMod> demo_listing_mods(std::uint64_t first, std::uint64_t end) {
    std::vector<db::DiscoverListingMod> mods;
    for (const auto& m : seed_mod_list(first, end))
        mods.push_back({m.workshop_id, m.name});
    return mods;
}

db::DiscoverListing demo_listing(std::int64_t id, std::string address, std::uint16_t port,
                                 std::string name) {
    db::DiscoverListing l;
    l.id = id;
    l.address = std::move(address);
    l.game_port = port;
    // The query port is one above the game port unless the caller overwrites it. The sum is an
    // int, hence the cast back to 16 bits.
    l.query_port = static_cast<std::uint16_t>(port + 1);
    l.name = std::move(name);
    l.country = "DE";
    l.mode = 1;
    l.map = "Chernarus";
    l.language = "English";
    // Ninety days are 7,776,000,000 ms, more than a 32-bit int holds, so the LL makes the product
    // 64 bits wide.
    l.listed_at = now_ms() - 90LL * 86'400'000;
    l.answered_at = now_ms() - 600'000;
    l.updated_at = now_ms() - 86'400'000;
    return l;
}

// One listing of each kind the Discover screen shows, with its lists.
struct DemoDirectory {
    // The earlier state of a listing that is also in `listings` under the same id. It is kept
    // apart because it has to be stored before them.
    db::DiscoverListing moved_from;
    std::vector<db::DiscoverListing> listings;
    std::vector<db::DiscoverList> lists;
};

DemoDirectory demo_directory() {
    const std::int64_t now = now_ms();
    const std::int64_t day = 86'400'000;
    DemoDirectory d;
    auto& ls = d.listings;

    // On the first seeded server's address: linked to it.
    const auto first = seed_server_ports(0);
    // Address and port come from the same functions that seed_demo_servers uses with index 0, so
    // the two match without either reading the other's row.
    auto linked = demo_listing(1001, seed_server_address(0), first.game, "Demo Linked Survival");
    linked.query_port = first.query;
    linked.wipe_at = now - 3 * day;
    linked.reboot_utc_min = 360;
    linked.reboot_every_min = 240;
    linked.mods = demo_listing_mods(0, 3);
    linked.group_name = "Demo Network";
    linked.group_id = 1;
    // Its links reach the saved server's row menu.
    linked.website = "https://example.com/survival";
    linked.discord = "demo-survival";
    ls.push_back(linked);

    // Was on the second seeded server's address and has moved since.
    const auto second = seed_server_ports(1);
    d.moved_from = demo_listing(1002, seed_server_address(1), second.game, "Demo Moved Server");
    // The copy keeps id 1002 and the name while address and ports change below, so the two states
    // count as one listing that moved.
    auto moved = d.moved_from;
    moved.address = "203.0.113.250";
    moved.game_port = 27016;
    moved.query_port = 27017;
    moved.mode = 2;
    moved.map = "Livonia";
    moved.wipe_at = now - 10 * day;
    moved.group_name = "Demo Network";
    moved.group_id = 1;
    ls.push_back(moved);

    // The user's own listing.
    auto own = demo_listing(1003, "198.51.100.250", 2402, "My Demo Server");
    own.mine = true;
    own.owners = {{76561197960287930u, "You"}};
    own.added_by = 76561197960287930u;
    own.language = "Deutsch";
    own.mode = 3;
    own.reboot_utc_min = 0;
    own.mods = demo_listing_mods(3, 5);
    ls.push_back(own);

    // Passworded, and needs a DLC (bit 2, Badlands).
    auto locked = demo_listing(1004, "192.0.2.250", 2302, "Demo Badlands Private");
    locked.passworded = true;
    locked.dlc_flags = 4;
    locked.map = "Sakhal";
    locked.mode = 4;
    locked.country = "FR";
    locked.language = "Français";
    locked.roleplay = true;
    ls.push_back(locked);

    // An About with links.
    auto about = demo_listing(1005, "203.0.113.251", 2302, "Demo Roleplay Community");
    about.about = "# Welcome\n\nA **demo** listing. Read the [rules](https://example.com/rules) "
                  "and the [wiki](https://example.org/wiki) before you join.\n\n"
                  "- Weekly wipes\n- Active admins";
    about.website = "https://example.com";
    about.discord = "demo-invite";
    about.roleplay = true;
    about.ai = true;
    about.language = "Español";
    about.offline_days = 0;
    about.mods = demo_listing_mods(0, 8);
    ls.push_back(about);

    // One that hasn't answered for days.
    auto quiet = demo_listing(1006, "198.51.100.251", 2302, "Demo Quiet Server");
    // Replaces the ten minutes set by demo_listing. It has to agree with the four offline days on
    // the next line.
    quiet.answered_at = now - 4 * day;
    quiet.offline_days = 4;
    quiet.country = "US";
    ls.push_back(quiet);

    // The lists name their listings by id, so a changed id above has to be changed here as well.
    // The first list takes the odd ids and the second the even ones.
    d.lists = {
        {"demo-favourites", "favs", "Demo favourites", "You", {1001, 1003, 1005}, true, true},
        {"demo-friends", "", "Friends' servers", "A friend", {1002, 1004, 1006}, true, false},
    };
    return d;
}

} // namespace

boost::asio::awaitable<void> seed_demo_directory(db::DatabaseService db) {
    auto fill = [](db::Connection& c) -> db::DbResult<bool> {
        // The check runs inside the write closure, together with the inserts that depend on it.
        // The false only says that nothing was added; the caller looks at errors alone.
        if (c.query_one<std::int64_t>("SELECT count(*) FROM discover_listing") != 0)
            return false;
        auto demo = demo_directory();
        // Stored once where it was, so that its old address is on record.
        db::store_discover_listings_sql(c, {demo.moved_from}, false);
        // Holds id 1002 again with its new address, so this call must come after the one that
        // stores the old address.
        db::store_discover_listings_sql(c, demo.listings, false);
        db::replace_discover_lists_sql(c, demo.lists);
        // Without a WHERE it sets the time in each row the table has, and it adds no row to an
        // empty table.
        c.execute("UPDATE discover_state SET fetched_at = ?1", now_ms());
        return true;
    };
    auto seeded = co_await db.write(std::move(fill));
    if (!seeded)
        seeding_log()->error("the demo directory couldn't be seeded: {}", seeded.error().display());
}

std::string seed_server_address(std::uint64_t i) {
    static constexpr const char* prefixes[] = {"192.0.2", "198.51.100", "203.0.113"};
    return std::string(prefixes[i % 3]) + "." + std::to_string((i / 3) % 254 + 1);
}

SeedPorts seed_server_ports(std::uint64_t i) {
    const std::uint64_t round = i / 762;
    const std::uint64_t offset = round < 65536 && 100 * round <= 0xFFFF ? 100 * round : 0;
    return {static_cast<std::uint16_t>(2302 + offset), static_cast<std::uint16_t>(2303 + offset)};
}

// The range is half open: 3 and 5 give "Mod 3" and "Mod 4", and equal bounds give an empty list.
// As k alone decides a mod, servers, listings and profiles that use the same k name the same mod.
std::vector<OutcomeMod> seed_mod_list(std::uint64_t first, std::uint64_t end) {
    std::vector<OutcomeMod> mods;
    for (std::uint64_t k = first; k < end; ++k)
        mods.push_back({static_cast<std::int64_t>(1559212036 + k), "Mod " + std::to_string(k), 7});
    return mods;
}

boost::asio::awaitable<void> seed_demo_servers(db::DatabaseService db, std::uint64_t count) {
    // One transaction: an interrupted seeding leaves the store empty, so the
    // next --seed fills it whole instead of finding it already in use.
    auto fill = [count](db::Connection& c) -> db::DbResult<std::uint64_t> {
        // A single saved server is enough to leave the store as it is, whoever added it.
        if (c.query_one<std::int64_t>("SELECT count(*) FROM server") != 0)
            return std::uint64_t{0};
        std::vector<db::QueryResult> records;
        records.reserve(count);
        for (std::uint64_t i = 0; i < count; ++i) {
            const SeedPorts ports = seed_server_ports(i);
            db::NewServer server;
            server.address = seed_server_address(i);
            server.game_port = ports.game;
            server.query_port = ports.query;
            server.name_source = db::NameSource::Server;
            auto added = db::add_server_sql(c, server);
            // The error leaves the closure instead of skipping this one server, which keeps the
            // seeding all or nothing.
            if (!added)
                return err(std::move(added).error());
            // The first three were played lately, a day apart: the tray's
            // menu offers them.
            if (i < 3) {
                auto played = c.prepare("UPDATE server SET last_played_at = ?2 WHERE id = ?1");
                // The values are bound by number, id first, although ?2 stands first in the SQL.
                // The times are 1, 25 and 49 hours ago for i = 0, 1 and 2. The cast makes the
                // product signed before it is subtracted.
                played.bind_all(*added,
                                now_ms() - static_cast<std::int64_t>(i) * 86'400'000 - 3'600'000);
                played.run();
            }
            // The answer needs the id that the insert has just given, so records are gathered here
            // and stored together after the loop.
            records.push_back(query_record(seeded_outcome(i, *added)));
        }
        if (auto stored = db::store_query_result_sql(c, records); !stored)
            return err(std::move(stored).error());
        return count;
    };
    auto seeded = co_await db.write(std::move(fill));
    if (!seeded)
        seeding_log()->error("the bench's servers couldn't be seeded: {}",
                             seeded.error().display());
}

boost::asio::awaitable<void> seed_setup_done(db::DatabaseService db, std::uint64_t) {
    // The demo starts as a player past the first run would: the tour and the
    // funding notice were seen then, and would cover the demo's pages.
    for (db::SettingChange change : {db::SettingChange(db::setting::FirstSetupDone{true}),
                                     db::SettingChange(db::setting::TourDone{true}),
                                     db::SettingChange(db::setting::FundingNoticeShown{true})}) {
        const std::optional<std::int64_t> global_row; // named: see HACKING.md
        // Each setting is saved by its own call, and a failure doesn't end the loop, so one that
        // fails doesn't keep the others from being marked.
        auto saved_setting = co_await db::save_setting(db, global_row, std::move(change));
        if (!saved_setting)
            seeding_log()->error("the seeded data's setup couldn't be marked done: {}",
                                 saved_setting.error().display());
    }
}

// Gives seed_demo_directory the same parameters as the other parts; the count isn't used.
boost::asio::awaitable<void> seed_demo_directory_part(db::DatabaseService db, std::uint64_t) {
    co_await seed_demo_directory(std::move(db));
}

// The account and the groups are judged apart: a failed or filled account list doesn't stop the
// groups. A group list that isn't empty ends the function, which leaves out the identity step too.
boost::asio::awaitable<void> seed_demo_settings(db::DatabaseService db, std::uint64_t) {
    auto accounts = co_await db::load_steam_accounts(db);
    if (accounts && accounts->empty()) {
        auto made = co_await db::activate_steam_account(db, seed_demo_steam_id, "Survivor");
        if (!made)
            seeding_log()->error("the demo account couldn't be seeded: {}", made.error().display());
    }
    auto groups = co_await db::load_server_groups(db);
    if (!groups || !groups->empty())
        co_return;
    std::vector<std::int64_t> ids;
    for (const char* name : {"Friends", "Night raids", "Tournament"}) {
        auto made = co_await db::create_server_group(db, name);
        if (!made) {
            seeding_log()->error("the demo groups couldn't be seeded: {}", made.error().display());
            co_return;
        }
        // Ids are kept in the order of the names, so ids[1] is "Night raids" and ids[2] is
        // "Tournament". A failed creation returns above, so all three exist when they are used
        // below.
        ids.push_back(*made);
    }
    const std::optional<std::int64_t> skip = 2;
    const std::optional<bool> launch_on = true;
    db::warn_settings_not_saved(co_await db::set_group_overrides(db, ids[1], skip, launch_on));
    // The two ids are copied into the closure, so it holds no reference to the vector.
    auto place = [night = ids[1], tournament = ids[2]](db::Connection& c) -> db::DbResult<void> {
        // Takes the two lowest ids, and the next statement the third. With fewer servers the
        // subqueries find fewer rows, and that is no error.
        c.execute("UPDATE server SET group_id = ?1 WHERE id IN "
                  "(SELECT id FROM server ORDER BY id LIMIT 2)",
                  night);
        c.execute("UPDATE server SET group_id = ?1 WHERE id IN "
                  "(SELECT id FROM server ORDER BY id LIMIT 1 OFFSET 2)",
                  tournament);
        return {};
    };
    if (auto placed = co_await db.write(std::move(place)); !placed)
        seeding_log()->error("the demo groups' servers couldn't be seeded: {}",
                             placed.error().display());
    auto identity = seed_demo_identity(db);
    co_await std::move(identity);
}

// Builds the profiles in memory and imports them in one call, and only when the stored list could
// be loaded and is empty.
boost::asio::awaitable<void> seed_demo_profiles(db::DatabaseService db, std::uint64_t) {
    auto stored = co_await db::load_offline_profiles(db);
    if (!stored || !stored->empty())
        co_return;
    const auto folder = db.path().parent_path() / "Demo mods" / "@Demo Local Mod";
    std::error_code ec;
    // Makes the missing parents as well, and an existing folder is no error. After a failure the
    // profile below still names the path.
    std::filesystem::create_directories(folder / "addons", ec);
    if (ec)
        seeding_log()->warn("the demo profiles' local mod folder couldn't be made: {}",
                            ec.message());
    auto workshop = [](std::uint64_t k) {
        // The range from k to k + 1 holds exactly one mod, so index 0 exists.
        return db::OfflineProfileMod{
            static_cast<std::int64_t>(seed_mod_list(k, k + 1)[0].workshop_id), std::nullopt,
            std::nullopt};
    };
    auto profile = [](std::string name, db::ProfileKind kind,
                      std::vector<db::OfflineProfileMod> mods) {
        db::OfflineProfile p;
        p.name = std::move(name);
        p.kind = kind;
        p.mods = std::move(mods);
        return p;
    };
    std::vector<db::OfflineProfile> profiles;
    // The store makes each variant follow the modpack before it.
    profiles.push_back(
        profile("Demo Modpack", db::ProfileKind::Modpack, {workshop(0), workshop(1), workshop(2)}));
    profiles.push_back(profile("Demo Modpack + Vehicles", db::ProfileKind::Variant, {workshop(3)}));
    profiles.push_back(
        profile("Demo Modpack Hardcore", db::ProfileKind::Variant, {workshop(4), workshop(5)}));
    // back() is the Hardcore variant just added; after the next push_back it would be another
    // profile.
    profiles.back().extra_args = "-doLogs";
    db::OfflineProfileMod local;
    // A local mod is told by its path and display name, where workshop() fills in the id and
    // leaves the other two empty.
    local.local_path = folder.string();
    local.local_display_name = "@Demo Local Mod";
    profiles.push_back(
        profile("Demo Standalone", db::ProfileKind::Plain, {workshop(0), std::move(local)}));
    auto imported = co_await db::import_offline_profiles(db, std::move(profiles));
    if (!imported)
        seeding_log()->error("the demo profiles couldn't be seeded: {}",
                             imported.error().display());
}

// Plays one pass after another: a start event, one result for each id, then the time of the next
// pass. The parameters are taken by value because the coroutine goes on long after the call that
// made it.
boost::asio::awaitable<void> seed_task(std::vector<std::int64_t> ids,
                                       rt::Sender<RefreshFeed> events, rt::CancelToken shutdown,
                                       SeedTiming timing) {
    for (std::uint64_t pass = 0;; ++pass) {
        (void)events.send(PassStarted{ids, false});
        for (std::size_t j = 0; j < ids.size(); ++j) {
            // One server in fifty doesn't answer, and the gap moves down by one each pass:
            // positions 0, 50 and 100 in pass 0, then 49 and 99 in pass 1. Over fifty passes each
            // server is silent once.
            const std::uint64_t m = (j + pass) % 50;
            QueryOutcome o;
            if (m != 0)
                o.answer = seed_server_row(j, (j + pass) % 61);
            o.server_id = ids[j];
            o.queried_at = now_ms();
            o.status = m != 0 ? RefreshStatus::Answered : RefreshStatus::NotResponding;
            // Stays within 20 to 219 ms and differs between neighbours: j = 3 in pass 2 gives 23 +
            // 20 = 43.
            o.query_ms = static_cast<std::uint32_t>((pass + 7 * j) % 200 + 20);
            // A failed send means that no one receives any more, and it ends the task in the
            // middle of a pass.
            if (!events.send(ServerRefreshed{std::move(o)}))
                co_return;
            // Pauses after servers 500, 1000 and so on, so a long list doesn't hold the executor
            // for a whole pass.
            if ((j + 1) % 500 == 0)
                co_await sleep_for(timing.breather);
        }
        (void)events.send(NextRefreshAt{now_ms() + 5000, false});
        boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor,
                                        timing.pass_every);
        auto slept = timer.async_wait(boost::asio::use_awaitable);
        auto stopped = shutdown.cancelled();
        // Whichever finishes first ends the wait, and the other is cancelled. The result's index
        // is 0 for the timer and 1 for the shutdown, so the operands can't be swapped without
        // changing the test below. The shutdown is watched only here, between passes.
        auto race = std::move(slept) || std::move(stopped);
        auto waited = co_await std::move(race);
        if (waited.index() == 1)
            co_return;
    }
}

} // namespace tarnik::app

#pragma once
// --seed <n>: an empty store filled with n demonstration servers that
// already carry an answer (and a demo Discover directory), and the task that then plays refresh
// passes over them every 5 seconds without asking any server. Every address lies in the blocks
// reserved for documentation, so no demo server is a real host.

#include "app/src/refresh/refresh.hpp"
#include "db/src/paths.hpp"
#include "db/src/service.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarnik::app {

// 192.0.2.x, 198.51.100.x, 203.0.113.x in turn; 762 indices, 762 addresses.
std::string seed_server_address(std::uint64_t i);

struct SeedPorts {
    std::uint16_t game = 0;
    std::uint16_t query = 0;
    bool operator==(const SeedPorts&) const = default;
};
// 2302 and 2303, moved on by 100 for each round of 762 addresses.
SeedPorts seed_server_ports(std::uint64_t i);

// Mods first <= k < end: Workshop id 1559212036 + k, "Mod k", hash 7.
std::vector<OutcomeMod> seed_mod_list(std::uint64_t first, std::uint64_t end);

// The parts of the seeding step of the start-up, which the table of
// subsystems names (seed_demo_data runs them all): only an empty store gets
// the servers, and only an empty Discover cache the demo directory. Failures
// are logged; the two first-run settings are marked done in any case.
boost::asio::awaitable<void> seed_demo_servers(db::DatabaseService db, std::uint64_t count);
boost::asio::awaitable<void> seed_setup_done(db::DatabaseService db, std::uint64_t count);
// The demo account's names and own profile folders (after its groups).
boost::asio::awaitable<void> seed_demo_identity(db::DatabaseService db);
boost::asio::awaitable<void> seed_demo_directory_part(db::DatabaseService db, std::uint64_t count);

// An empty Discover cache filled with demo listings, one of each kind the
// Discover screen shows (linked to the first seeded server, moved from the
// second, the user's own, passworded with a DLC, an About with links, long
// silent), with groups, languages, wipes, reboots, the seeded Workshop ids
// as mods, and two lists. Every address is in the documentation blocks.
boost::asio::awaitable<void> seed_demo_directory(db::DatabaseService db);

// The Settings screen's part: an empty group list gets "Friends", "Night
// raids" (its own mod fix Skip and launch when ready On, with the first two
// seeded servers) and "Tournament" (the third), and a store without
// accounts a demo one, "Survivor", active, with a made-up Steam ID outside
// the range Steam has given out.
inline constexpr std::uint64_t seed_demo_steam_id = 76561201960265728u;
boost::asio::awaitable<void> seed_demo_settings(db::DatabaseService db, std::uint64_t count);

// An empty profile list gets a modpack with two variants and a standalone
// profile whose mods include a local mod folder, made beside the store
// ("Demo mods/@Demo Local Mod"); the Workshop mods are seeded ones.
boost::asio::awaitable<void> seed_demo_profiles(db::DatabaseService db, std::uint64_t count);
// The first seeded server's overlay layout of its own: two overlays.
boost::asio::awaitable<void> seed_demo_overlay(db::DatabaseService db, std::uint64_t count);

// The maintenance part, which needs the folders: three kept mod versions
// unused for a fortnight (sparse files), a crashed last session with DayZ's
// reports in a demo profile folder beside the store, and a 45-day-old log;
// only into a store that has no last session yet.
boost::asio::awaitable<void> seed_demo_maintenance(db::DatabaseService db, db::DataPaths paths);

struct SeedTiming {
    std::chrono::milliseconds pass_every{5000};
    std::chrono::milliseconds breather{5}; // after every 500 servers of a pass
};

// The refresh passes over the seeded servers, until `shutdown` or until no
// one receives the events.
boost::asio::awaitable<void> seed_task(std::vector<std::int64_t> ids,
                                       rt::Sender<RefreshFeed> events, rt::CancelToken shutdown,
                                       SeedTiming timing = {});

} // namespace tarnik::app

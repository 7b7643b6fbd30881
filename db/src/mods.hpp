#pragma once
// What the program has learnt about Workshop mods, kept between runs: the
// Web API's answers, each installed mod's hash and size, and the signing keys
// of its PBO files.

#include "db/src/error.hpp"
#include "db/src/service.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::db {

// One answer of Steam's Web API about a Workshop item.
struct WorkshopItem {
    std::int64_t workshop_id = 0;
    bool found = false; // the item exists and is visible
    std::string title;
    std::optional<std::int64_t> time_updated; // Unix seconds
    std::optional<std::int64_t> file_size;    // bytes
    std::int64_t fetched_at = 0;

    bool operator==(const WorkshopItem&) const = default;
};

// The hash and size of one installed mod as last computed.
struct ModHash {
    std::int64_t workshop_id = 0;
    std::optional<std::int64_t> installed_version;
    std::optional<std::int64_t> size;
    std::optional<std::uint32_t> hash; // absent when hashing failed
    std::int64_t computed_at = 0;
    // The mod's PBO files and key names were read and stored with the row.
    bool keys_read = false;

    bool operator==(const ModHash&) const = default;
};

// One PBO file of a mod and the signing keys it is signed for.
struct ModPbo {
    std::string pbo;
    std::vector<std::string> key_names;

    bool operator==(const ModPbo&) const = default;
};

// One mod's PBO set as read back.
struct ModPboKeys {
    std::int64_t workshop_id = 0;
    std::vector<ModPbo> pbos;

    bool operator==(const ModPboKeys&) const = default;
};

// Every stored Web API answer, in no particular order.
boost::asio::awaitable<DbResult<std::vector<WorkshopItem>>>
load_workshop_items(const DatabaseService& db);

// Inserts or overwrites each item's answer, all in one transaction.
boost::asio::awaitable<DbResult<Unit>> store_workshop_items(const DatabaseService& db,
                                                            std::vector<WorkshopItem> items);

// Every stored hash row, in no particular order. A stored hash outside the
// 32-bit range reads as no hash.
boost::asio::awaitable<DbResult<std::vector<ModHash>>> load_mod_hashes(const DatabaseService& db);

// One mod's hash row with its whole PBO set.
struct ModHashStore {
    ModHash hash;
    std::vector<ModPbo> pbos;
};

// Replaces a mod's hash row and its whole PBO set as one unit.
boost::asio::awaitable<DbResult<Unit>> store_mod_hash(const DatabaseService& db, ModHash hash,
                                                      std::vector<ModPbo> pbos);

// The same for several mods in one transaction: a scan stores what has
// finished since its last store at once, as one commit instead of one each.
boost::asio::awaitable<DbResult<Unit>> store_mod_hashes(const DatabaseService& db,
                                                        std::vector<ModHashStore> mods);

// Every mod with at least one PBO, by ascending Workshop id; PBOs and keys in
// case-insensitive order.
boost::asio::awaitable<DbResult<std::vector<ModPboKeys>>>
load_mod_pbo_keys(const DatabaseService& db);

} // namespace tarnik::db

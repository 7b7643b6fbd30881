#pragma once
// A mod's 32-bit hash, compared with the hash a DayZ server gives for the
// mod: computed from the 20-byte trailers that end its PBO files, so a mod
// of many gigabytes costs one small read per file.

#include "mods/src/installed_mods.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/result.hpp"
#include "rt/src/semaphore.hpp"

#include <boost/asio/awaitable.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::mods {

using Trailer = std::array<std::uint8_t, 20>;

struct ModHashError {
    enum class Kind { Read, TooShort, Cancelled };
    Kind kind = Kind::Read;
    std::filesystem::path path;
    std::string error; // Read: the system's error text

    static ModHashError read(std::filesystem::path p, std::string error);
    static ModHashError too_short(std::filesystem::path p);
    static ModHashError cancelled();

    std::string display() const;
    bool operator==(const ModHashError&) const = default;
};

// How many mods are hashed at once, by every scan together.
inline constexpr std::size_t hashing_permits = 4;

// The trailers of every PBO in the mod's dta, addons and bin folders.
Result<std::vector<Trailer>, ModHashError>
read_pbo_trailers(const std::filesystem::path& mod_folder);

// The hash of a set of trailers (their order doesn't count); none for none.
std::optional<std::uint32_t> mod_hash_of(std::vector<Trailer> trailers);

struct ModHashed {
    std::optional<std::uint32_t> hash; // none: the mod has no PBO
    PboList pbos;
    bool operator==(const ModHashed&) const = default;
};

// The hash and the PBO list with their keys. Blocking.
Result<ModHashed, ModHashError> hash_mod(const std::filesystem::path& mod_folder);

// One mod's hashing job: waits for a permit of `hashing` or for `cancel`,
// whichever comes first (Cancelled then, and nothing is read); with the
// permit, hashes on the blocking pool and gives the permit back when done.
// Work that has started is not cancelled.
boost::asio::awaitable<Result<ModHashed, ModHashError>>
hash_mod_job(std::filesystem::path mod_folder, rt::CancelToken cancel, rt::Semaphore hashing);

} // namespace tarnik::mods

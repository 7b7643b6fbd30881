#pragma once
// The state of one mod that a saved server or an offline profile needs, as
// the launch, the server list and the Mods screen read it.

#include <cstdint>
#include <string>

namespace tarnik::mods {

// The numbers are the states' own: they are stored and shown as such.
enum class ModStateKind : std::uint8_t {
    Ready = 0,       // installed, current, and not contradicting the server's copy
    Missing = 1,     // not among the installed mods
    OutOfDate = 2,   // the Workshop has a newer version
    Mismatch = 3,    // hashes differently from the server's copy, unsigned by its keys
    NotChecked = 4,  // installed, but its version or hash can't be judged yet
    Queued = 5,      // waiting in a download batch
    Downloading = 6, // being downloaded
};

// One needed mod, in the order of the server's or profile's list.
struct ModState {
    ModStateKind kind = ModStateKind::Missing;
    std::uint64_t bytes = 0; // Downloading: done so far
    std::uint64_t total = 0; // Downloading: all
    std::string name;        // as the server or profile gives it
    std::uint64_t workshop_id = 0;
    // A server's hash of the mod (0: none); for a profile, the valid local
    // hash (0: none).
    std::uint32_t hash = 0;

    bool operator==(const ModState&) const = default;
};

} // namespace tarnik::mods

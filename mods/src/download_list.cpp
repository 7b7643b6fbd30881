/*
 * Picks the mods a server still needs from their states, and decides by key names whether a
 * server's keys cover a mod.
 */
#include "mods/src/download_list.hpp"

#include "rt/src/text.hpp"

#include <algorithm>

namespace tarnik::mods {

// Keeps the list's order, and repeats an id that is listed twice.
std::vector<std::uint64_t> download_ids_from_states(const std::vector<ModState>& states) {
    std::vector<std::uint64_t> ids;
    for (const auto& s : states)
        if (s.kind == ModStateKind::Missing || s.kind == ModStateKind::OutOfDate)
            ids.push_back(s.workshop_id);
    return ids;
}

// Unknown states give the same empty list as nothing to download.
std::vector<std::uint64_t> ids_to_download(const std::optional<std::vector<ModState>>& states) {
    return states ? download_ids_from_states(*states) : std::vector<std::uint64_t>{};
}

std::vector<std::string> server_key_names(const std::vector<std::string>& keys) {
    std::vector<std::string> out;
    for (const auto& k : keys)
        if (!iequals_ascii(k, "a3"))
            out.push_back(k);
    return out;
}

bool keys_sign_mod(const std::vector<db::ModPbo>& pbos,
                   const std::vector<std::string>& server_keys) {
    // Filtered first, so a server listing only "a3" has no usable key and signs nothing.
    const auto usable = server_key_names(server_keys);
    if (pbos.empty() || usable.empty())
        return false;
    // One PBO without a match is enough to fail: with server key "x", PBOs signed {x, y} and {y}
    // give false.
    return std::all_of(pbos.begin(), pbos.end(), [&](const db::ModPbo& pbo) {
        return std::any_of(pbo.key_names.begin(), pbo.key_names.end(), [&](const std::string& k) {
            return std::any_of(usable.begin(), usable.end(),
                               [&](const std::string& s) { return iequals_ascii(k, s); });
        });
    });
}

} // namespace tarnik::mods

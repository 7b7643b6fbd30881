/*
 * Picks the outcomes that meet a condition and names each through a temporary index of the mods.
 */
#include "app/src/list/mod_names.hpp"

#include <unordered_map>

namespace tarnik::app {

std::vector<std::string> mod_names_matching(const std::map<std::uint64_t, std::int32_t>& outcomes,
                                            const std::vector<ModName>& mods,
                                            const std::function<bool(std::int32_t)>& condition) {
    // Points into mods instead of copying names. If an id occurs twice, emplace keeps the first
    // one's name.
    std::unordered_map<std::uint64_t, const std::string*> by_id;
    by_id.reserve(mods.size());
    for (const auto& m : mods)
        by_id.emplace(m.workshop_id, &m.name);
    std::vector<std::string> out;
    for (const auto& [id, state] : outcomes) {
        if (!condition(state))
            continue;
        const auto it = by_id.find(id);
        out.push_back(it != by_id.end() ? *it->second : std::to_string(id));
    }
    return out;
}

} // namespace tarnik::app

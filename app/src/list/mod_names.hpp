#pragma once
// The names the Mods screen's notices give the mods of an operation's
// outcome: those whose outcome a condition picks, by their installed name,
// else by their Workshop id.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tarnik::app {

struct ModName {
    std::uint64_t workshop_id = 0;
    std::string name;
};

// One text per picked entry, in ascending Workshop id order.
std::vector<std::string> mod_names_matching(const std::map<std::uint64_t, std::int32_t>& outcomes,
                                            const std::vector<ModName>& mods,
                                            const std::function<bool(std::int32_t)>& condition);

} // namespace tarnik::app

#pragma once
// Made-up content for the Servers screen: the answers of the seeded servers
// (`--seed <n>`), and the demo scenes that put the screen into a named state
// for the screen snapshots. Every demo address lies in the blocks reserved
// for documentation; no real server appears here.

#include "app/src/refresh/refresh.hpp"
#include "launch/src/fix_tasks.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

struct ListState;

// The last answer of seeded server number `n` with `players` players.
LastAnswer seed_server_row(std::uint64_t n, std::uint64_t players);

// A Workshop mod that the demo scenes show.
struct DemoMod {
    std::string name;
    std::uint64_t size = 0; // bytes
};

// "@CF", "@Dabs Framework", "@Namalsk Island", "@Namalsk Survival",
// "@BaseBuildingPlus", with their sizes.
const std::vector<DemoMod>& demo_mods();

// The fix bar of the bar scenes ("bar-mods", "bar-working", "bar-failed",
// "bar-ready", "bar-steam"), as a fix would report it; none for any other
// name.
std::optional<launch::FixTasks> demo_fix_bar(std::string_view scene, std::string_view server_name);

// The name of every demo scene (besides "select:<part of a name>").
std::vector<std::string_view> demo_scene_names();

// Puts the list into the named demo scene; whether to publish at once. A
// name that matches no scene changes nothing.
bool apply_demo_scene(ListState& state, std::string_view scene);

} // namespace tarnik::app

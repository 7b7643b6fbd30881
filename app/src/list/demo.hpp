#pragma once
// Made-up content for the Servers screen: the answers of the seeded servers
// (`--seed <n>`), and the demo scenes that put the screen into a named state
// for the screen snapshots. Every demo address lies in the blocks reserved
// for documentation; no real server appears here.

#include "app/src/refresh/refresh.hpp"
#include "ui/bridge/enums/launch_enums.hpp"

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

// One mod of the mod-fix bar.
struct FixBarItem {
    std::optional<std::uint64_t> size;
    std::string name;
    std::uint64_t id = 0; // Workshop id
    std::uint64_t done = 0;
    ui::FixItemState item_state = ui::FixItemState::Queued;
    std::int32_t detail = 0; // qualifies the state (a failure's reason)
    bool operator==(const FixBarItem&) const = default;
};

// The mod-fix bar as the mod fix reports it.
struct FixBarRecord {
    std::optional<std::uint64_t> free_bytes;
    std::optional<std::uint64_t> current_item;
    std::string server_name;
    std::vector<FixBarItem> items;
    std::string disk;
    // 0 no fix, 1 working, 2 ready, 3 failed, 4 waiting for Steam.
    std::uint32_t bar_state = 0;
    std::uint32_t steam_wait = 0;
    bool bar_flag = false;
    bool operator==(const FixBarRecord&) const = default;
};

// The fix bar of the bar scenes ("bar-mods", "bar-working", "bar-failed",
// "bar-ready", "bar-steam"); none for any other name.
std::optional<FixBarRecord> demo_fix_bar(std::string_view scene, std::string_view server_name);

// The name of every demo scene (besides "select:<part of a name>").
std::vector<std::string_view> demo_scene_names();

// Puts the list into the named demo scene; whether to publish at once. A
// name that matches no scene changes nothing.
bool apply_demo_scene(ListState& state, std::string_view scene);

} // namespace tarnik::app

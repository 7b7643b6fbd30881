#pragma once
// What the tray shows: its menu, tooltip and notification texts, worked out
// from the saved servers, the mods' state and Steam's. The tray's texts are
// fixed English texts.

#include "db/src/servers.hpp"
#include "mods/src/service.hpp"
#include "steam-install/src/steam_state.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app::tray {

// One entry of the tray's menu; an empty label is a separator.
struct TrayMenuEntry {
    std::string label;
    std::int32_t number = 0;
    bool disabled = false;
    bool operator==(const TrayMenuEntry&) const = default;
};

// The menu's numbers.
inline constexpr std::int32_t menu_open = 1;
inline constexpr std::int32_t menu_update_mods = 2;
inline constexpr std::int32_t menu_check_now = 3;
inline constexpr std::int32_t menu_start_steam = 4;
inline constexpr std::int32_t menu_quit = 5;
inline constexpr std::int32_t menu_first_play = 10;

struct TrayPlayEntry {
    std::string name;
    std::int64_t server_id = 0;
    std::optional<std::string> note;
    bool operator==(const TrayPlayEntry&) const = default;
};

struct OutdatedMod {
    std::string name;
    std::uint64_t workshop_id = 0;
    bool size_known = false;
    std::uint64_t size = 0;
    bool operator==(const OutdatedMod&) const = default;
};

struct ModUpdateSummary {
    std::vector<std::int64_t> servers; // each once, in first-seen order
    std::vector<OutdatedMod> mods;
    std::uint64_t total_bytes = 0;
};

// "today", "yesterday" or "{} days ago".
std::string days_ago_text(std::int64_t then_ms, std::int64_t now_ms);

ModUpdateSummary summarize_mod_updates(const mods::ModsSnapshot& snapshot,
                                       const std::vector<db::SavedServer>& servers);

// The three most recently played saved servers, newest first.
std::vector<TrayPlayEntry> tray_play_entries(const std::vector<db::SavedServer>& servers,
                                             const ModUpdateSummary& summary, std::int64_t now_ms);

// "Steam isn't running", "Steam is open, not signed in", "Steam signed in
// as {}" or "Steam signed in".
std::string steam_status_text(const steam_install::SteamStatus* status);

// "" without a check, "checked just now" or "checked {} min ago".
std::string check_text(std::optional<std::int64_t> checked_at, std::int64_t now_ms);

std::vector<TrayMenuEntry> build_tray_menu(const std::string& status_text,
                                           const std::vector<TrayPlayEntry>& play,
                                           const ModUpdateSummary& summary,
                                           const std::string& check, bool steam_running);

struct NotificationText {
    std::string title;
    std::string body;
    bool operator==(const NotificationText&) const = default;
};

// The mod-update notification of a check.
NotificationText mod_update_notification(const ModUpdateSummary& summary,
                                         const std::vector<db::SavedServer>& servers);
NotificationText still_running_notification();
NotificationText update_ready_notification(const std::string& version);

} // namespace tarnik::app::tray

#pragma once
// What the server list and the window's page bar tell the services that
// follow them (rt/src/news.hpp): each item reaches every follower in the
// order it was told. The writer takes `hub.news<T>()`, each follower
// `hub.follow<T>()`, so neither names the other.

#include "db/src/servers.hpp"
#include "ui/bridge/enums/shell_enums.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace tarnik::app {

// The window shows a page (written by the window's page bar; the Discover
// service and the Mods screen follow it).
struct PageShown {
    ui::Page page = ui::Page::Servers;
};

// A saved server's Discover listing asked for from the list's rows.
namespace listing_news {
// A server is launched, or its listing asked for: Discover shows its listing.
struct Focus {
    std::int64_t server_id = 0;
};
// A listing of a server not listed yet.
struct AddListing {
    std::string address; // "address:game_port"
};
// The user's own listing of a saved server.
struct EditListing {
    std::int64_t server_id = 0;
};
} // namespace listing_news
using ListingNews =
    std::variant<listing_news::Focus, listing_news::AddListing, listing_news::EditListing>;

// What the list knows that the overlay shows.
namespace overlay_news {
// The overlay's editor, opened for a scope (its kind and its target).
struct OpenEditor {
    std::int32_t kind = 0;
    std::int64_t target_id = 0;
};
// A saved server's latest ping and query times.
struct PingTimes {
    std::int64_t server_id = 0;
    std::optional<std::uint32_t> ping_ms;
    std::optional<std::uint32_t> query_ms;
};
// The offline profile a game runs for, with its own overlay switch.
struct SessionProfile {
    std::string name;
    std::int64_t id = 0;
    bool overlay = false;
    bool operator==(const SessionProfile&) const = default;
};
// DayZ runs: for a saved server (with its group), or for an offline profile.
struct SessionStarted {
    std::optional<db::SavedServer> server;
    std::optional<SessionProfile> profile;
    std::optional<std::int64_t> group_id;
};
// No game runs any more.
struct SessionEnded {};
} // namespace overlay_news
using OverlayNews = std::variant<overlay_news::OpenEditor, overlay_news::PingTimes,
                                 overlay_news::SessionStarted, overlay_news::SessionEnded>;

// A file or a pasted text given to the server import that is an offline
// profile file: its text, which the offline profiles service reads.
struct OfflineProfileFileGiven {
    std::string text;
};

} // namespace tarnik::app

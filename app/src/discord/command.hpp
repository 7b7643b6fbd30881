#pragma once
// Everything the presence service is told, each from a watch it follows:
// the account's Discord choices (the settings in force), whether DayZ runs
// and for what (the launch), and the saved servers (the list).

#include "app/src/prefs/list_prefs.hpp"
#include "app/src/services/saved_server_ref.hpp"

#include <cstdint>
#include <variant>

namespace tarnik::app::discord {

namespace presence_cmd {
struct Choices {
    DiscordChoices choices;
};
struct Game {
    bool running = false;
    // The saved server DayZ runs for; 0 or less for none (an offline
    // profile's game).
    std::int64_t target_id = 0;
};
struct Servers {
    SavedServersValue servers;
};
} // namespace presence_cmd

using PresenceCommand =
    std::variant<presence_cmd::Choices, presence_cmd::Game, presence_cmd::Servers>;

} // namespace tarnik::app::discord

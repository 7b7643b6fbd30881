#pragma once
// What the Discord presence is to show, as the presence service decides it,
// and the window port that words it (the Presence catalogue, in the user's
// language) and hands it to the presence thread.

#include "app/src/discord/presence_state.hpp"
#include "rt/src/channel.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tarnik::app::discord {

struct PresencePost {
    // The launched saved server while DayZ runs; none otherwise.
    std::optional<std::string> server_name;
    std::string address_line; // "address:game_port"
    std::int64_t players = 0;
    rt::Sender<PresenceState> sender;
    std::int64_t started_at = 0; // Unix seconds
    bool show_playing = false;   // name the server
    bool show_server = false;    // its address and players
};

class PresenceWindow {
public:
    virtual ~PresenceWindow() = default;
    // Words the presence and sends it to the thread the post names.
    virtual void presence(PresencePost post) = 0;
};

} // namespace tarnik::app::discord

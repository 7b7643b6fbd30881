#pragma once
// The Discord presence in the window's words (the Presence catalogue, in
// the user's language). Interface thread.

#include "app/src/discord/presence_state.hpp"
#include "app/src/list/list_window.hpp"

namespace tarnik::app {

// Without a server: being in the program. With one: "Playing on {}" and
// the server's name as the picture's text only when the user lets it be
// named, and its address and players only when the user shows the server.
discord::PresenceState compose_presence(const PresencePost& post);

} // namespace tarnik::app

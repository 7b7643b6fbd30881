#pragma once
// The Discord presence in the window's words (the Presence catalogue, in
// the user's language). Interface thread.

#include "app/src/discord/presence_post.hpp"

namespace tarnik::app::discord {

// Without a server: being in the program. With one: "Playing on {}" and
// the server's name as the picture's text only when the user lets it be
// named, and its address and players only when the user shows the server.
PresenceState compose_presence(const PresencePost& post);

} // namespace tarnik::app::discord

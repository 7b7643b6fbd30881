#pragma once
// What the user's Discord presence shows, as the list decides it: nothing
// while presence is off; otherwise being in the program, or playing on the
// launched saved server (its name, address, players and the game's start).
// The window words it from the Presence catalogue and hands it to the
// presence thread.

#include "app/src/prefs/list_prefs.hpp"

namespace tarnik::app {

struct ListState;

// The account's Discord choices in force: starts the presence thread when
// they turn presence on (and none runs), then publishes; clears it and lets
// go of it when they turn it off.
void apply_discord_settings(ListState& state, DiscordChoices choices);

// The launch entered or left the running phase (the launch has stamped
// the start on entering it): the presence follows.
void presence_on_phase_change(ListState& state);

void publish_presence(ListState& state);

} // namespace tarnik::app

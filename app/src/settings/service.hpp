#pragma once
// The settings service: one long-lived task behind the Settings screen. It
// keeps every typed setting in memory, applies each change the screen sends,
// stores it, publishes the settings in force after every change (the
// settings watch, which the services that depend on them follow), and posts
// the screen's values back. It reads the settings again at each switch of
// the active account and after a setup's import that took its settings.

#include "app/src/settings/command.hpp"
#include "app/src/settings/state.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/awaitable.hpp>

namespace tarnik::rt {
class Runtime;
}

namespace tarnik::app {

// Handles one command to its end. Whatever waits runs in tasks.
void settings_dispatch(SettingsState& state, SettingsCommand command);

// The task body: takes commands one at a time until `stop` is cancelled or
// every sender has gone (the state holds one of its own, so in the program
// it is the stop that ends it).
boost::asio::awaitable<void>
settings_service(SettingsState state, rt::Receiver<SettingsCommand> commands, rt::CancelToken stop);

// Runs the service on a strand of its own, ending on the shutdown token.
// `init.task_executor` defaults to the runtime's workers.
void spawn_settings_service(rt::Runtime& runtime, SettingsStateInit init,
                            rt::Receiver<SettingsCommand> commands);

} // namespace tarnik::app

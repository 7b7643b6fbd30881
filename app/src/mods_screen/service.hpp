#pragma once
// The Mods screen service: the one task behind the Mods screen. It owns the
// screen's state, answers the window's callbacks, the list's messages, the
// snapshot run and its own tasks' results, follows the mods service's
// snapshots (at most one rebuild per 150 ms), and posts the view.

#include "app/src/mods_screen/state.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/awaitable.hpp>

namespace tarnik::app {

inline constexpr std::chrono::milliseconds mods_screen_tick{150};

// Ends when every sender of `commands` has gone.
boost::asio::awaitable<void> mods_screen_service(ModsScreenState state,
                                                 rt::Receiver<ModsCommand> commands);

// Turns the list's messages into the screen's commands, until either side
// has gone.
boost::asio::awaitable<void> forward_list_to_mods_screen(rt::Receiver<ToModsScreen> from,
                                                         rt::Sender<ModsCommand> to);

} // namespace tarnik::app

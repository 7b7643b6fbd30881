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

} // namespace tarnik::app

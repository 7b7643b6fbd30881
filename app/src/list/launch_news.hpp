#pragma once
// How the list follows the launch service: each new value of its watch
// and each item of its news become the list's own commands, in order with
// the rest. The program's start subscribes with these; the tests' launch
// side (app/tests/support/launch_side.hpp) does what the subscription does.

#include "app/src/list_inbox/command.hpp"
#include "app/src/services/launch_view.hpp"

#include <vector>

namespace tarnik::app {

// Defined in app/src/launch/news.hpp.
struct LaunchNews;

// The list's command for a new value of the launch's watch.
ListCommand list_follows_launch(LaunchView view);

// The list's commands for one item of the launch's news: none for what
// only another follower takes (a cancelled Mods screen download).
std::vector<ListCommand> list_commands_of(const LaunchNews& news);

} // namespace tarnik::app

#pragma once
// Sending one command to the server list service from another file.
//
// The list's command is a variant of variants with some fifty messages.
// Moving one into the channel makes the compiler generate its move for
// every message, which costs seconds in each file that does it; this
// function does it once, in its own file. A caller only converts its
// message into the parameter, which is made in place.

#include "app/src/list/command.hpp"
#include "rt/src/channel.hpp"

namespace tarnik::app {

// Queues `command` for the list service: false when the service has gone
// or `to` is empty, as rt::Sender::send.
bool send_list_command(const rt::Sender<ListCommand>& to, ListCommand command);

} // namespace tarnik::app

#pragma once
// Sending one command to the server list service from another file, and
// reading the list's queue from outside the service.
//
// The list's command is a variant of variants with some fifty messages.
// Moving one into the channel makes the compiler generate its move for
// every message, which costs seconds in each file that does it; this
// function does it once, in its own file. A caller only converts its
// message into the parameter, which is made in place.

#include "app/src/list/command.hpp"
#include "rt/src/channel.hpp"

#include <optional>
#include <vector>

namespace tarnik::app {

// Queues `command` for the list service: false when the service has gone
// or `to` is empty, as rt::Sender::send.
bool send_list_command(const rt::Sender<ListCommand>& to, ListCommand command);

// The next queued command without waiting; none when the queue is empty.
// For code that reads what was sent to the list (the tests), out of line
// for the same reason.
std::optional<ListCommand> try_receive_list_command(rt::Receiver<ListCommand>& from);
// Every command queued now, in order, without waiting.
std::vector<ListCommand> take_list_commands(rt::Receiver<ListCommand>& from);

} // namespace tarnik::app

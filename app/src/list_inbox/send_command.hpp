#pragma once
// Sending one command to the server list service from another file, and
// reading the list's queue from outside the service.
//
// A caller only converts its message into the parameter; the channel's
// code for the list's command is compiled here, once.

#include "app/src/list_inbox/command.hpp"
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

/*
 * Wraps the list service's command channel: one function queues a command, the others take queued
 * ones without waiting.
 */
#include "app/src/list_inbox/send_command.hpp"

namespace tarnik::app {

bool send_list_command(const rt::Sender<ListCommand>& to, ListCommand command) {
    return to.send(std::move(command));
}

std::optional<ListCommand> try_receive_list_command(rt::Receiver<ListCommand>& from) {
    return from.try_receive();
}

std::vector<ListCommand> take_list_commands(rt::Receiver<ListCommand>& from) {
    std::vector<ListCommand> taken;
    // Ends at the first empty try_receive, so commands sent during the loop may be included.
    while (auto c = from.try_receive())
        taken.push_back(std::move(*c));
    return taken;
}

} // namespace tarnik::app

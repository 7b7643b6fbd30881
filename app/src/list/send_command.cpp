/*
 * Moves one command into the list's channel and reports whether it was taken.
 */
#include "app/src/list/send_command.hpp"

namespace tarnik::app {

bool send_list_command(const rt::Sender<ListCommand>& to, ListCommand command) {
    return to.send(std::move(command));
}

} // namespace tarnik::app

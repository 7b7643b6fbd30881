#pragma once
// The list's dialogs and panels: the one request type of the Dialog
// command, the panels, the list notices that clear themselves, and
// the requests that belong to no single dialog (cancelling, the launch's
// question, its links, the overlay editor).

#include "app/src/list/dialog_requests.hpp"
#include "rt/src/channel.hpp"
#include "ui/bridge/enums/servers_enums.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::app {

struct ListState;

// The panels of the Servers screen and the kinds of the list notice, as the
// window knows them.
using ui::OutcomeKind;
using ui::ServerPanel;

// Runs one message of the dialogs on the list service's task; true to
// publish at once (after ShowSavedServer, ServerAdded, EditSaved and
// ServerRemoved).
bool dialog_dispatch(ListState& state, DialogRequest& request);

void post_open_panel(const ListState& state, ServerPanel panel);
// Shows the notice and clears it 4 seconds later unless a newer one
// replaced it.
void show_list_notice(ListState& state, OutcomeKind kind, std::string text);

// How long a list notice stays.
inline constexpr std::chrono::seconds notice_lifetime{4};

} // namespace tarnik::app

#pragma once
// What the list does when the settings are read again (an account switch,
// an import): the view, the rows' clicks, the account's initial and its
// play times follow them. The other services follow the settings watch
// themselves.

#include "app/src/list/state.hpp"
#include "db/src/settings.hpp"

namespace tarnik::app {

void apply_settings(ListState& state, const db::Settings& settings);

std::optional<std::int64_t> active_account_id(const ListState& state);

} // namespace tarnik::app

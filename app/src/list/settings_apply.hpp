#pragma once
// What the list does when new settings arrive: the view and the launch
// preferences follow the active account, and the services that depend on
// the settings get a copy.

#include "app/src/list/state.hpp"
#include "db/src/settings.hpp"

namespace tarnik::app {

void apply_settings(ListState& state, const db::Settings& settings);

std::optional<std::int64_t> active_account_id(const ListState& state);

} // namespace tarnik::app

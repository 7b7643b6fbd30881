#pragma once
// The Settings screen's values, built from the service's state after every
// change and on every `Loaded`.

#include "app/src/settings/state.hpp"
#include "app/src/settings/window.hpp"

#include <cstdint>

namespace tarnik::app {

// Every shown value for the current scope at the moment `now_ms` (Unix ms,
// for the region sample and the age of the backup space). Reads the
// environment for the system's locale; touches no file.
SettingsView build_settings_view(const SettingsState& state, std::int64_t now_ms);

} // namespace tarnik::app

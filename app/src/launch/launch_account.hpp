#pragma once
// The account's part of a launch, made where the launch starts from the
// settings in force and their account (the settings watch's value), and
// the DayZ profiles folders from the services' handles.

#include "app/src/services/settings_in_force.hpp"
#include "app/src/services/shared_services.hpp"
#include "launch/src/pipeline.hpp"

namespace tarnik::app {

// The account's player, launch options, extra arguments, mod fix and
// launch-when-ready choices; a launch without settings in force gets the
// defaults and no player.
launch::LaunchAccount launch_account_of(const SettingsInForce* in_force);

// Where DayZ's profiles are.
launch::ProfilePaths launch_profiles_of(const SharedServices& services);

} // namespace tarnik::app

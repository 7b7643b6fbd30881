/*
 * Builds the parts of a launch's input that depend on the current settings and services rather
 * than on the chosen server. The settings go through build_launch_prefs first, and its result is
 * then copied field by field.
 */
#include "app/src/launch/launch_account.hpp"

#include "app/src/prefs/list_prefs.hpp"

namespace tarnik::app {

namespace {

// The mod-fix behaviour as the store numbers it (0 ask, 1 fix
// automatically, 2 never) from the list's choice (0 fix automatically,
// 1 ask, 2 never).
std::uint8_t stored_behaviour(std::int32_t choice) {
    // Swaps 0 and 1: choice 1 gives 0, choice 0 gives 1, and anything else, 2 or a stray 7, gives
    // 2.
    return choice == 1 ? 0 : choice == 0 ? 1 : 2;
}

} // namespace

launch::LaunchAccount launch_account_of(const SettingsInForce* in_force) {
    // Must stay a named local: the reference below may bind to it for the rest of the function.
    const db::Settings none;
    const auto& settings = in_force ? in_force->settings : none;
    const auto prefs =
        build_launch_prefs(settings, in_force ? in_force->account_id() : std::nullopt);
    launch::LaunchAccount a;
    if (in_force && in_force->account) {
        const auto& account = *in_force->account;
        a.id = account.id;
        a.player = launch::LaunchPlayer{account.default_name.value_or(""), account.profile_path,
                                        account.steam_id};
    }
    a.extra_arguments = prefs.extra_args;
    a.options.no_splash = prefs.options.no_splash;
    a.options.no_benchmark = prefs.options.no_benchmark;
    a.options.script_debug = prefs.options.script_debug;
    a.options.window = prefs.options.window;
    // A mode of 2 leaves no_pause as LaunchAccount starts it; 1 makes it true, any other value
    // false.
    if (prefs.options.no_pause_mode != 2)
        a.options.no_pause = prefs.options.no_pause_mode == 1;
    a.mod_fix = stored_behaviour(prefs.mod_fix_choice);
    a.auto_launch = prefs.auto_launch;
    return a;
}

launch::ProfilePaths launch_profiles_of(const SharedServices& services) {
    launch::ProfilePaths p;
    p.profiles = services.profiles.folder;
    p.previous_root = services.profiles.second;
    return p;
}

} // namespace tarnik::app

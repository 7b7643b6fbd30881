/*
 * Keeps one static table that ties each subsystem's name to the functions that start it, put its
 * screen back for a picture, show a snapshot token and fill in demonstration data. Callers walk
 * the table and call through the function pointers, so a row's place decides when its turn comes.
 * A row that leaves a pointer out holds null there, and a reader has to test it before the call,
 * as seed_demo_data does.
 */
#include "app/src/startup/subsystems.hpp"

#include "app/src/startup/seeding.hpp"
#include "app/src/startup/service_starts.hpp"
#include "app/src/startup/snapshot_runner.hpp"
#include "db/src/service.hpp"

namespace tarnik::app {

const std::vector<Subsystem>& subsystems() {
    // One line each, in the order the services start. The installed-mods
    // check and the start-up task start after the table (program.cpp), as
    // they are handed the others' ends.
    static const std::vector<Subsystem> table = {
        {.name = "list",
         .start = start_list,
         .snapshot_reset = servers_snapshot_reset,
         .snapshot_token = servers_snapshot_token,
         .seed = seed_demo_servers},
        {.name = "launch", .start = start_launch_service},
        {.name = "discord", .start = start_discord},
        {.name = "tray",
         .start = start_tray,
         .snapshot_reset = tray_snapshot_reset,
         .snapshot_token = tray_snapshot_token},
        {.name = "backup",
         .start = start_backup,
         .snapshot_reset = backup_snapshot_reset,
         .snapshot_token = backup_snapshot_token},
        {.name = "setup",
         .start = start_setup,
         .snapshot_reset = setup_snapshot_reset,
         .snapshot_token = setup_snapshot_token,
         .seed = seed_setup_done},
        {.name = "updates",
         .start = start_updates,
         .snapshot_reset = about_snapshot_reset,
         .snapshot_token = about_snapshot_token},
        {.name = "help",
         .start = start_help,
         .snapshot_reset = help_snapshot_reset,
         .snapshot_token = help_snapshot_token},
        {.name = "overlay",
         .start = start_overlay,
         .snapshot_reset = overlay_snapshot_reset,
         .snapshot_token = overlay_snapshot_token,
         .seed = seed_demo_overlay},
        {.name = "offline",
         .start = start_offline,
         .snapshot_reset = offline_snapshot_reset,
         .snapshot_token = offline_snapshot_token,
         .seed = seed_demo_profiles},
        {.name = "accounts",
         .start = start_accounts,
         .snapshot_reset = accounts_snapshot_reset,
         .snapshot_token = accounts_snapshot_token},
        {.name = "mods screen",
         .start = start_mods_screen,
         .snapshot_reset = mods_snapshot_reset,
         .snapshot_token = mods_snapshot_token},
        {.name = "settings",
         .start = start_settings,
         .snapshot_reset = settings_snapshot_reset,
         .snapshot_token = settings_snapshot_token,
         .seed = seed_demo_settings},
        {.name = "discover",
         .start = start_discover,
         .snapshot_reset = discover_snapshot_reset,
         .snapshot_token = discover_snapshot_token,
         .seed = seed_demo_directory_part},
        {.name = "maintenance",
         .start = start_maintenance,
         .snapshot_reset = maintenance_snapshot_reset,
         .snapshot_token = maintenance_snapshot_token},
    };
    // The table is built on the first call and lives until the program ends, so a reference to a
    // row stays good even across a co_await.
    return table;
}

// Runs the seeds one after another: a part begins only once the one before has finished. An
// exception from a part ends the loop and leaves the later parts unrun. The handle is taken by
// value, so the coroutine's own copy outlives each wait.
boost::asio::awaitable<void> seed_demo_data(db::DatabaseService db, std::uint64_t count) {
    // Of the first three rows only "list" has a seed; "launch" and "discord" are passed over.
    for (const auto& part : subsystems())
        if (part.seed) {
            // Made before the co_await: see HACKING.md.
            auto step = part.seed(db, count);
            co_await std::move(step);
        }
}

} // namespace tarnik::app

// The backup service's demo states for the snapshot run: the export panel,
// an import preview (with and without passwords to open) and the two
// refusals, with fixed values and no store.

#include "app/src/backup/state.hpp"
#include "rt/src/log.hpp"

namespace tarnik::app {

namespace {

// `passwords` changes only the number of secrets, 4 or 0; the rest of the preview is the same in
// both states.
BackupPreviewView demo_preview(bool passwords) {
    BackupPreviewView v;
    v.file_name = "night-owl-setup-2025-03-05.tnk";
    v.app_version = "4.0.4";
    v.saved_on = "5 Mar 2025";
    v.saved_for = "Night Owl";
    v.servers = 12;
    v.servers_known = 3;
    v.names = 5;
    v.names_new = 2;
    v.profiles = 4;
    v.overlays = 2;
    v.secrets = passwords ? 4 : 0;
    ui::LaunchValueRowView args;
    args.owner = "Night Owl's PvP";
    args.text = "-nosplash -connect=203.0.113.9";
    // Repeats just the refused part of the text above: -nosplash is in the arguments but not among
    // the refused words.
    args.refused_words = "-connect=203.0.113.9";
    args.kind = static_cast<std::int32_t>(ui::LaunchValueKind::ServerArguments);
    args.refused = true;
    ui::LaunchValueRowView folder;
    folder.owner = "Chernarus PvE";
    folder.text = "/home/nightowl/DayZ mods/@MyMap";
    folder.kind = static_cast<std::int32_t>(ui::LaunchValueKind::LocalModFolder);
    v.launch_values = {args, folder};
    // Has to be kept equal to the number of rows above by hand, because the window takes the count
    // separately from the rows.
    v.launch_value_count = 2;
    return v;
}

} // namespace

void backup_demo_state(BackupServiceState& s, const std::string& name) {
    if (name == "export") {
        s.window.post([](BackupWindow& w) {
            w.account_name("Night Owl");
            w.export_counts(12, 5, 4, 2);
        });
    } else if (name == "preview" || name == "passphrase") {
        // Worked out here and captured by value, so the posted function doesn't depend on `name`
        // still being alive when it runs.
        const bool passphrase = name == "passphrase";
        s.window.post([passphrase](BackupWindow& w) {
            w.account_name("Night Owl");
            w.import_preview(demo_preview(passphrase));
            // Has to follow import_preview, which resets the problem to None; the other way round
            // the Wrong message would be lost.
            if (passphrase)
                w.passphrase_problem(ui::PassphraseProblem::Wrong);
        });
    } else if (name == "refused-damaged") {
        s.window.post([](BackupWindow& w) {
            w.refusal("night-owl-setup-2025-03-05.tnk", ui::SetupRefusalKind::Damaged, "");
        });
    } else if (name == "refused-newer") {
        s.window.post([](BackupWindow& w) {
            w.refusal("night-owl-setup-2026-01-10.tnk", ui::SetupRefusalKind::Newer, "4.2.0");
        });
    } else {
        // An unknown name only logs a warning; nothing is posted, so the window stays as it was.
        tarnik::log::get("tarnik::backup")->warn("no backup demo state is named {}", name);
    }
}

} // namespace tarnik::app

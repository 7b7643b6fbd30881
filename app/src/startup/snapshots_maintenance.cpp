/*
 * Shows the Maintenance page in a chosen state by overwriting what its globals hold, and
 * afterwards puts the old values back. maintenance_snapshot_token opens the page, has keep_posted
 * copy the current values into the one shared MaintSaved, and then posts the fixtures for its
 * token through the post_ helpers. maintenance_snapshot_reset writes the copy back and empties it,
 * which lets the next token take a new one. A value that a token changes therefore has to be both
 * saved in keep_posted and restored in the reset, or it leaks into later pictures.
 */
#include "app/src/startup/snapshot_runner.hpp"
#include "ui/bridge/list_view_bridge.hpp"
#include "ui/bridge/maintenance_bridge.hpp"
#include "ui/bridge/tasks_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/words/mc.hpp"

#include <array>
#include <optional>
#include <vector>

// The Maintenance page's part of a snapshot run: `maintenance:<state>`
// shows the page with the storage row, the last session or the
// installed-mods check in one of their states, and `clean-panel`,
// `clean-panel:freeing` and `move:<phase>` open its dialogs over it. Each
// posts fixture values into the page's globals, as the services' posts
// would; what the services had posted is kept first and put back by the
// next picture's reset.

namespace tarnik::app {

namespace {

using ui::MaintenanceBridge;

// The page's values from before the first fixture, held as copies so that later posts can't change
// them. `lines` is the crash's error text and `disk` the text for the disk the files are on. The
// defaults for `check` and `libraries_reading` count when there was no Mc global to read.
struct MaintSaved {
    ui::StorageState storage_state = ui::StorageState::NotMeasured;
    int places_done = 0;
    QString total;
    int checked_at = 0;
    std::vector<ui::CleanRowRecord> rows;
    bool freeing = false;
    ui::SessionState session = ui::SessionState::None;
    bool dismissed = false;
    ui::SessionDay day = ui::SessionDay::Today;
    QString date, start, end, server, mod, lines;
    int seconds = 0;
    bool report = false;
    ui::MoveState move = ui::MoveState::None;
    QString new_place, new_place_free;
    ui::CheckPhase check = ui::CheckPhase::NotStarted;
    int libraries_reading = 0;
    QString data_folder, log_folder, disk, files_size, install_id;
};

// Empty means that no fixtures stand and the reset has nothing to restore.
std::optional<MaintSaved>& maint_saved() {
    static std::optional<MaintSaved> s;
    return s;
}

void keep_posted(MaintenanceBridge& m, ui::Mc* mc) {
    // Only the first token of a picture saves. A second one would find fixtures in the globals,
    // and saving those would lose the real values.
    if (maint_saved())
        return;
    // Everything is read before the first post further down, as those posts overwrite five of the
    // same fields.
    MaintSaved s;
    s.storage_state = m.storage_state();
    s.places_done = m.storage_places_done();
    s.total = m.storage_total();
    s.checked_at = m.storage_checked_at();
    s.rows = m.clean_rows().records();
    s.freeing = m.freeing();
    s.session = m.session_state();
    s.dismissed = m.crash_dismissed();
    s.day = m.session_day();
    s.date = m.session_date();
    s.start = m.session_start_time();
    s.end = m.session_end_time();
    s.server = m.session_server();
    s.mod = m.crash_mod();
    s.lines = m.crash_error();
    s.seconds = m.session_seconds();
    s.report = m.crash_report_exists();
    s.move = m.move_state();
    s.new_place = m.new_place();
    s.new_place_free = m.new_place_free();
    s.data_folder = m.data_folder();
    s.log_folder = m.log_folder();
    s.disk = m.files_disk_text();
    s.files_size = m.files_size_text();
    s.install_id = m.install_id();
    if (mc) {
        s.check = mc->check_phase();
        s.libraries_reading = mc->libraries_reading();
    }
    maint_saved() = std::move(s);
    // A snapshot run configures no maintenance service: the folders, their
    // size and the Install ID as it would post them.
    m.post_data_folder(QStringLiteral("/home/player/.local/share/tarnik"));
    m.post_log_folder(QStringLiteral("/home/player/.local/share/tarnik/logs"));
    m.post_files_disk_text(QStringLiteral("/home/player"));
    m.post_files_size_text(QStringLiteral("2.9 GB"));
    m.post_install_id(QStringLiteral("3F2A-9C41-7B0E"));
}

// The total is typed in, not added up, so it has to follow the rows: 1.1 GB, 312 MB and 48 MB come
// to about 1.46 GB, shown as 1.5 GB.
void post_freeable(MaintenanceBridge& m, int clock) {
    m.clean_rows().replace(
        std::vector<ui::CleanRowRecord>{{"1.1 GB", 0}, {"312 MB", 1}, {"48 MB", 2}});
    m.post_storage_total(QStringLiteral("1.5 GB"));
    // A little behind the page's clock, so that the check looks recent but not new;
    // `maintenance:clean` uses the clock itself.
    m.post_storage_checked_at(clock - 180);
    m.post_storage_state(ui::StorageState::Freeable);
}

// Posts the details first and the state last, so that a new state never stands over an older
// session's details. The times have to agree with each other: 21:34 to 21:46 is the 12 * 60
// seconds posted.
void post_session(MaintenanceBridge& m, ui::SessionState state, bool dismissed) {
    m.post_session_day(ui::SessionDay::Today);
    m.post_session_date(QStringLiteral("19 Dec"));
    m.post_session_start_time(QStringLiteral("21:34"));
    m.post_session_end_time(QStringLiteral("21:46"));
    m.post_session_seconds(12 * 60);
    m.post_session_server(QStringLiteral("Chernarus Survival #3"));
    // Only a crash has a mod, an error and a report. For other states they are posted empty or
    // false, which clears what an earlier post may have left.
    const bool crashed = state == ui::SessionState::Crashed;
    m.post_crash_mod(crashed ? QStringLiteral("@CF") : QString());
    m.post_crash_error(crashed ? QStringLiteral("NULL pointer to instance\n"
                                                "Class: 'CF_ModStorage'\n"
                                                "Function: 'OnStoreLoad'")
                               : QString());
    m.post_crash_report_exists(crashed);
    m.post_crash_dismissed(dismissed);
    m.post_session_state(state);
}

// The move's task as the service posts it; a snapshot run has no move of
// its own, so the next picture's reset takes the row away again.
ui::TaskView snapshot_move_task(ui::TaskPhase phase) {
    // The id depends on the kind alone, so a view with phase None reaches the same task that a
    // Working one put up. That is how the reset removes it.
    ui::TaskView t;
    t.id = ui::task_id_of(ui::TaskKind::DataFolderMove);
    t.kind = ui::TaskKind::DataFolderMove;
    t.phase = phase;
    if (phase != ui::TaskPhase::None) {
        // The three numbers belong together: 1.2 of 2.9 billion bytes is 41 percent, and 2.9 GB is
        // also the files' size that keep_posted posts.
        t.percent = 41;
        t.bytes_done = 1'200'000'000;
        t.bytes_total = 2'900'000'000;
    }
    return t;
}

void post_move(MaintenanceBridge& m, ui::TasksBridge* tasks, ui::MoveState state) {
    m.post_new_place(QStringLiteral("/mnt/games/Tarnik"));
    m.post_new_place_free(QStringLiteral("412 GB"));
    // Only a move under way has a task; the confirm and stopped dialogs do without one.
    if (state == ui::MoveState::Moving && tasks)
        tasks->post_task(snapshot_move_task(ui::TaskPhase::Working));
    m.post_move_state(state);
}

// The names offered to the rest of the run. They are kept apart from the branches in
// maintenance_snapshot_token, so a new state needs an entry here, a branch there and a new array
// size.
constexpr std::array<std::string_view, 13> maint_tokens = {
    "maintenance:measuring", "maintenance:freeable", "maintenance:clean",
    "maintenance:crash",     "maintenance:no-start", "maintenance:dismissed",
    "maintenance:checking",  "maintenance:no-steam", "clean-panel",
    "clean-panel:freeing",   "move:confirm",         "move:moving",
    "move:stopped"};

} // namespace

// The views point at string literals, so they stay valid after the returned vector is copied or
// gone.
std::vector<std::string_view> maintenance_snapshot_names() {
    return {maint_tokens.begin(), maint_tokens.end()};
}

void maintenance_snapshot_reset(SnapshotRunner&, ui::MainWindow& main) {
    auto* m = main.global<MaintenanceBridge>();
    auto& saved = maint_saved();
    // If the page's global is absent the saved values are kept, not dropped, and a later reset can
    // still restore them.
    if (!m || !saved)
        return;
    // Moving out of the optional doesn't empty it; the reset() below does, and without it
    // keep_posted would skip its next save.
    const MaintSaved s = std::move(*saved);
    saved.reset();
    m->set_clean_panel_open(false);
    m->post_data_folder(s.data_folder);
    m->post_log_folder(s.log_folder);
    m->post_files_disk_text(s.disk);
    m->post_files_size_text(s.files_size);
    m->post_install_id(s.install_id);
    m->post_move_state(s.move);
    m->post_new_place(s.new_place);
    m->post_new_place_free(s.new_place_free);
    // Posted whichever token was shown, as nothing records whether a move's task was among the
    // fixtures.
    if (auto* tasks = main.global<ui::TasksBridge>())
        tasks->post_task(snapshot_move_task(ui::TaskPhase::None));
    m->post_freeing(s.freeing);
    m->clean_rows().replace(s.rows);
    m->post_storage_places_done(s.places_done);
    m->post_storage_total(s.total);
    m->post_storage_checked_at(s.checked_at);
    // As when the fixtures went up, the storage state follows its details, and the session state
    // further down follows its own.
    m->post_storage_state(s.storage_state);
    m->post_session_day(s.day);
    m->post_session_date(s.date);
    m->post_session_start_time(s.start);
    m->post_session_end_time(s.end);
    m->post_session_seconds(s.seconds);
    m->post_session_server(s.server);
    m->post_crash_mod(s.mod);
    m->post_crash_error(s.lines);
    m->post_crash_report_exists(s.report);
    m->post_crash_dismissed(s.dismissed);
    m->post_session_state(s.session);
    if (auto* mc = main.global<ui::Mc>()) {
        mc->post_libraries_reading(s.libraries_reading);
        mc->post_check_phase(s.check);
    }
}

bool maintenance_snapshot_token(SnapshotRunner&, ui::MainWindow& main, const std::string& token) {
    const std::string_view t = token;
    // The two prefixes claim whole families of tokens. One with no branch below still returns
    // true: the page opens with the folder fixtures and no state of its own.
    const bool ours = t.rfind("maintenance:", 0) == 0 || t == "clean-panel" ||
                      t == "clean-panel:freeing" || t.rfind("move:", 0) == 0;
    if (!ours)
        return false;
    main.go_to_page(static_cast<int>(ui::Page::Maintenance));
    auto* m = main.global<MaintenanceBridge>();
    if (!m)
        return true;
    auto* mc = main.global<ui::Mc>();
    // Has to come before any branch posts, or the fixtures would be saved as the page's own
    // values.
    keep_posted(*m, mc);
    auto* clock_bridge = main.global<ui::ListViewBridge>();
    // Check times are set relative to the clock the lists use, with 0 standing in when that global
    // is absent.
    const int clock = clock_bridge ? clock_bridge->clock() : 0;
    if (t == "maintenance:measuring") {
        m->post_storage_places_done(2);
        m->post_storage_state(ui::StorageState::Measuring);
    } else if (t == "maintenance:freeable") {
        post_freeable(*m, clock);
    } else if (t == "maintenance:clean") {
        // The list is emptied as well as the total, so that no rows from an earlier measurement
        // stay under a clean state.
        m->clean_rows().replace(std::vector<ui::CleanRowRecord>{});
        m->post_storage_total(QStringLiteral("0 B"));
        m->post_storage_checked_at(clock);
        m->post_storage_state(ui::StorageState::AllClean);
    } else if (t == "maintenance:crash") {
        post_session(*m, ui::SessionState::Crashed, false);
    } else if (t == "maintenance:no-start") {
        post_session(*m, ui::SessionState::DidNotStart, false);
    } else if (t == "maintenance:dismissed") {
        post_session(*m, ui::SessionState::Crashed, true);
    } else if (t == "maintenance:checking" && mc) {
        // The count is posted before the phase that shows it. Without an Mc global both check
        // tokens match no branch, and the page is left as it is.
        mc->post_libraries_reading(2);
        mc->post_check_phase(ui::CheckPhase::Checking);
    } else if (t == "maintenance:no-steam" && mc) {
        mc->post_check_phase(ui::CheckPhase::SteamMissing);
    } else if (t == "clean-panel" || t == "clean-panel:freeing") {
        post_freeable(*m, clock);
        // Posted for both tokens, so plain `clean-panel` also clears a freeing flag that was
        // already set. The panel opens last, over rows that are in place.
        m->post_freeing(t == "clean-panel:freeing");
        m->set_clean_panel_open(true);
    } else if (t == "move:confirm") {
        post_move(*m, main.global<ui::TasksBridge>(), ui::MoveState::Confirm);
    } else if (t == "move:moving") {
        post_move(*m, main.global<ui::TasksBridge>(), ui::MoveState::Moving);
    } else if (t == "move:stopped") {
        post_move(*m, main.global<ui::TasksBridge>(), ui::MoveState::StoppedOrFailed);
    }
    return true;
}

} // namespace tarnik::app

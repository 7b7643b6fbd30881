/*
 * Turns each command into changes of one MaintenanceState, posts to the two windows and new
 * detached tasks. maintenance_dispatch picks the handler by the command's type, and the screen's
 * actions arrive as Do and go on to act. Configure has to come first, since it brings the database
 * and paths that the storage, move and session handlers check for before they do anything. Long
 * work runs in a circuit: a handler starts a task and hands it the command sender, and answers
 * such as SpaceFreed or MoveEnded come back through the dispatch. The freeing and moving flags
 * stay set until those answers arrive.
 */
#include "app/src/maintenance/service.hpp"

#include "app/src/maintenance/tasks.hpp"
#include "app/src/view/display.hpp"
#include "db/src/paths.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/serve.hpp"
#include "rt/src/text.hpp"

#include <algorithm>

namespace tarnik::app {

namespace fs = std::filesystem;
namespace asio = boost::asio;
using namespace maintenance_cmd;

namespace {

const std::shared_ptr<spdlog::logger>& service_log() {
    static const auto log = tarnik::log::get("tarnik::maintenance");
    return log;
}

// Without an executor the coroutine is dropped before it has run at all, since an asio awaitable
// starts lazily, and the start isn't counted.
void start_task(MaintenanceState& s, std::string name, asio::awaitable<void> task) {
    if (!s.executor)
        return;
    // The count must come before the spawn, which moves the name away.
    ++s.started_tasks[name];
    rt::spawn_detached(s.executor, std::move(name), std::move(task));
}

// A missing hook falls back to the real time, so a test replaces just the hooks it cares about;
// clock_of does the same for the clock that tasks wait on.
std::int64_t now_ms(const MaintenanceState& s) {
    return s.hooks.now_ms ? s.hooks.now_ms() : db::now_unix_ms();
}

std::shared_ptr<rt::Clock> clock_of(const MaintenanceState& s) {
    return s.hooks.clock ? s.hooks.clock : rt::system_clock();
}

fs::path logs_folder(const db::DataPaths& p) {
    return p.state / "logs";
}

// The session's own profile folder, else the configured one.
std::optional<fs::path> crash_folder(const MaintenanceState& s) {
    if (s.last_session && s.last_session->profile_path)
        return fs::path(*s.last_session->profile_path);
    return s.profile_folder;
}

// The kind travels to the window as a plain number. The text is left empty for kinds that carry no
// figure, such as ErrorCopied, and holds the byte size for SpaceFreed.
void toast(MaintenanceState& s, ui::ToastKind kind, std::string text = {}) {
    show_toast(s.app, static_cast<std::int32_t>(kind), std::move(text));
}

void open_folder(MaintenanceState& s, fs::path path) {
    start_task(s, "open_folder",
               maintenance::open_folder_task(s.hooks.open_folder, std::move(path)));
}

void copy_text(MaintenanceState& s, std::string text) {
    s.app.post([t = std::move(text)](AppWindow& w) mutable { w.copy_to_clipboard(std::move(t)); });
}

// Takes the new settings over by moving them out of the command, then restarts the tasks that
// depend on them. Without a command sender the settings are still stored, but no task is started,
// as none could answer.
void configure(MaintenanceState& s, Configure& c) {
    s.database = std::move(c.db);
    s.libraries = std::move(c.libraries);
    s.backups_folder = std::move(c.backups_folder);
    s.profile_folder = std::move(c.profile_folder);
    s.paths = std::move(c.paths);
    s.mods = std::move(c.mods);
    s.data_from_command_line = c.data_from_command_line;
    if (!s.commands)
        return;
    // The old tasks are cancelled before the token is replaced. In the other order the old token
    // would be lost, and the tasks of the earlier Configure would go on beside the new ones.
    if (s.files_task_stop)
        s.files_task_stop->cancel();
    // A child of the shutdown token, so the two tasks started with it end either with the program
    // or at the next Configure, whichever comes first.
    s.files_task_stop = rt::shutdown_token().child();
    start_task(s, "maintenance_files_task",
               maintenance::files_task(logs_folder(*s.paths), s.paths->data, s.window, *s.commands,
                                       clock_of(s), s.hooks.session_every, *s.files_task_stop));
    start_task(s, "install_id_task",
               maintenance::install_id_task(*s.database, *s.commands, clock_of(s),
                                            s.hooks.install_id_every, s.hooks.install_id_reads,
                                            *s.files_task_stop));
    // Finishes what move_files began before the restart. The folder must be chosen by the same
    // rule as the note's place there: with --data the note went beside the new place, which is now
    // the data folder in use, and otherwise beside the usual folder.
    if (s.hooks.finish_move) {
        // The note of a move made with --data lies beside the folder in use.
        std::optional<fs::path> note_folder =
            s.data_from_command_line
                ? std::optional<fs::path>(s.paths->data)
                : (s.hooks.usual_data_folder ? s.hooks.usual_data_folder() : std::nullopt);
        if (note_folder) {
            auto finish = s.hooks.finish_move;
            auto folder = *note_folder;
            auto job = [finish, folder] { finish(folder); };
            // The job is passed as a parameter and not captured: a coroutine keeps its parameters
            // in its own frame, while a capture would live in the temporary lambda, which is gone
            // by the time the task runs.
            start_task(s, "finish_data_folder_move", [](decltype(job) j) -> asio::awaitable<void> {
                (void)co_await rt::spawn_blocking(std::move(j));
            }(std::move(job)));
        }
    }
}

// Reports place 1 itself, so the window shows progress before the task gets going; the later
// places come from the task. The task works on copies of the inputs, so a Configure that arrives
// meanwhile doesn't change a measurement under way.
void measure(MaintenanceState& s) {
    if (!s.database || !s.paths || !s.commands)
        return;
    (void)s.commands->send(StorageProgress{1});
    MeasureInput in{*s.database, s.libraries, logs_folder(*s.paths), s.paths->takeover,
                    s.hooks.now_ms};
    start_task(s, "measure_storage",
               maintenance::measure_task(std::move(in), *s.commands, clock_of(s),
                                         s.hooks.least_measuring));
}

// Keeps the findings for a later free_space and shows their sums by kind. With sums of 0, 500 and
// 20 bytes the total is 520, the state is Freeable, and there are two rows, for kinds 1 and 2.
void measured(MaintenanceState& s, const StorageFindings& f) {
    s.findings = f;
    auto sum = [](const auto& list) {
        std::uint64_t total = 0;
        for (const auto& item : list)
            total += item.size;
        return total;
    };
    // The order is fixed: the index of a sum is cast to ui::CleanKind below, so backups, leftover
    // folders and old files must stand in the order of that enum's values.
    const std::uint64_t sums[] = {sum(f.backups), sum(f.leftover_folders), sum(f.old_files)};
    const std::uint64_t total = sums[0] + sums[1] + sums[2];
    std::vector<CleanRowView> rows;
    // A kind with nothing to free gets no row, so an all-clean result posts an empty list.
    for (int k = 0; k < 3; ++k)
        if (sums[k] != 0)
            rows.push_back({format_byte_size(sums[k]), static_cast<ui::CleanKind>(k)});
    const auto state = total == 0 ? ui::StorageState::AllClean : ui::StorageState::Freeable;
    s.window.post([state, text = format_byte_size(total),
                   rows = std::move(rows)](MaintenanceWindow& w) mutable {
        w.storage_result(state, std::move(text), std::move(rows));
    });
}

void free_space(MaintenanceState& s) {
    if (!s.database || !s.paths || !s.commands)
        return;
    // The flag is set here and cleared in space_freed, so a second press in between is logged and
    // dropped instead of deleting from the same findings twice.
    if (s.freeing) {
        service_log()->info("freeing space is already under way");
        return;
    }
    s.freeing = true;
    s.window.post([](MaintenanceWindow& w) { w.freeing(true); });
    // The task gets its own copy of the findings and folders. It runs while the service handles
    // further commands, and those may replace the state's values.
    FreeInput in;
    in.db = *s.database;
    in.mods = s.mods;
    in.findings = s.findings;
    in.data_folder = s.paths->data;
    in.logs = logs_folder(*s.paths);
    in.takeover = s.paths->takeover;
    in.libraries = s.libraries;
    in.now_ms = s.hooks.now_ms;
    start_task(s, "free_space",
               maintenance::free_task(std::move(in), s.hooks.dayz_running, *s.commands));
}

// Closes the circuit that free_space opened. The stored findings still name what was just deleted,
// so a new measurement is started to replace them.
void space_freed(MaintenanceState& s, std::uint64_t bytes) {
    s.freeing = false;
    s.window.post([](MaintenanceWindow& w) {
        w.freeing(false);
        w.clean_panel_closed();
    });
    toast(s, ui::ToastKind::SpaceFreed, format_byte_size(bytes));
    measure(s);
    // The status bar's "files use" follows what was freed.
    if (s.paths && s.commands)
        start_task(s, "files_size", maintenance::files_size_task(s.paths->data, *s.commands));
}

void load_last_session(MaintenanceState& s) {
    if (!s.database || !s.commands)
        return;
    start_task(s, "last_session_task",
               maintenance::last_session_task(s.profile_folder, *s.database, s.window, s.app,
                                              *s.commands, s.hooks.now_ms));
}

// Both windows drop the notice at once, without waiting for the task that records it in the
// database.
void dismiss_crash(MaintenanceState& s) {
    if (!s.database)
        return;
    s.window.post([](MaintenanceWindow& w) { w.crash_dismissed(); });
    s.app.post([](AppWindow& w) { w.crash_dismissed(); });
    start_task(s, "dismiss_crash", maintenance::dismiss_crash_task(*s.database));
}

// No folder in the command means that nothing was picked, and the state stays as it was. A refused
// place also leaves an earlier accepted one standing; an accepted one is stored for move_files and
// then previewed.
void new_place_chosen(MaintenanceState& s, NewPlaceChosen& c) {
    if (!c.folder || !s.paths)
        return;
    auto place = new_place_for(*c.folder, s.paths->data);
    if (refuse_new_place(place, s.paths->data)) {
        toast(s, ui::ToastKind::MoveInsideDataFolder);
        return;
    }
    // Copied here before the next line moves it into the preview task.
    s.new_place = place;
    start_task(s, "move_preview", maintenance::move_preview_task(std::move(place), s.window));
}

// Starts the move to the place last accepted by new_place_chosen. The task gets copies of all it
// needs, plus the shared stop flag, which is how StopMove reaches it while it runs.
void move_files(MaintenanceState& s) {
    if (!s.database || !s.paths || !s.new_place || !s.commands)
        return;
    if (s.moving) {
        service_log()->info("the data folder is already being moved");
        return;
    }
    s.moving = true;
    // StopMove sets the flag even when no move runs, so a leftover true would stop this move at
    // its start.
    s.stop_flag->store(false);
    s.window.post([](MaintenanceWindow& w) { w.move_state(ui::MoveState::Moving); });
    MoveInput in;
    in.db = *s.database;
    in.paths = *s.paths;
    in.new_place = *s.new_place;
    in.stop = s.stop_flag;
    // The size comes from the last FilesSize command and is 0 until one has arrived; the floor of
    // 1 keeps the total from being zero.
    in.total = std::max<std::uint64_t>(s.files_size, 1);
    const auto usual = s.hooks.usual_data_folder ? s.hooks.usual_data_folder() : std::nullopt;
    // With --data the next start looks beside the folder it is given, so the note goes with the
    // new place; the same holds when there is no usual folder. Otherwise the next start looks
    // beside the usual one. configure reads it back by this rule.
    in.note =
        db::data_location_note_path(s.data_from_command_line || !usual ? *s.new_place : *usual);
    auto window = s.window;
    // Captures the window handle and not the state, which belongs to the service's own task. The
    // pacer sits behind a shared_ptr because std::function may be copied, and the copies must
    // share one time of the last post. Each move makes a new pacer.
    in.progress = [window, pacer = std::make_shared<MoveProgressPacer>()](std::uint64_t copied,
                                                                          std::uint64_t total) {
        if (!pacer->due(copied, total, std::chrono::steady_clock::now()))
            return;
        auto [text, percent] = move_progress_words(copied, total);
        window.post([text = std::move(text), percent](MaintenanceWindow& w) mutable {
            w.move_progress(std::move(text), percent);
        });
    };
    auto relaunch = s.hooks.relaunch;
    // Stays empty in a normal start, and then the relaunch names no folder on the command line.
    std::optional<fs::path> named;
    if (s.data_from_command_line)
        named = *s.new_place;
    in.relaunch = [relaunch, named]() -> Result<void, std::string> {
        if (!relaunch)
            return err(std::string("no restart is possible here"));
        return relaunch(named);
    };
    start_task(s, "move_data_folder", maintenance::move_task(std::move(in), *s.commands));
}

// The flag is cleared on both outcomes. After an error the program stays open and new_place is
// kept, so the move can be tried again; after a success the window is told to quit.
void move_ended(MaintenanceState& s, const MoveEnded& e) {
    s.moving = false;
    if (e.error) {
        service_log()->warn("the move stopped: {}", *e.error);
        s.window.post([](MaintenanceWindow& w) { w.move_state(ui::MoveState::StoppedOrFailed); });
        return;
    }
    service_log()->info("the data folder is moved; restarting");
    s.app.post([](AppWindow& w) { w.quit(); });
}

void act(MaintenanceState& s, Act a) {
    switch (a) {
    case Act::PageOpened:
        // The first measurement waits for a Configure: if the page opens before the database and
        // paths are there, the flag stays false and the next opening tries again. Later openings
        // load just the last session.
        if (!s.measured_once && s.database && s.paths) {
            s.measured_once = true;
            measure(s);
        }
        load_last_session(s);
        break;
    case Act::DismissCrash:
        dismiss_crash(s);
        break;
    case Act::MeasureStorage:
        measure(s);
        break;
    case Act::FreeSpace:
        free_space(s);
        break;
    case Act::LoadLastSession:
        load_last_session(s);
        break;
    case Act::OpenCrashReport:
        if (s.crash_findings.report)
            open_folder(s, *s.crash_findings.report);
        break;
    case Act::CopyCrashError: {
        // Joins the lines with a line break between them and none at the end: "a" and "b" become
        // "a", a break, "b".
        std::string text;
        for (std::size_t i = 0; i < s.crash_findings.lines.size(); ++i)
            text += (i ? "\n" : "") + s.crash_findings.lines[i];
        copy_text(s, std::move(text));
        toast(s, ui::ToastKind::ErrorCopied);
        break;
    }
    case Act::OpenCrashFolder:
        if (auto folder = crash_folder(s))
            open_folder(s, *folder);
        break;
    case Act::OpenLogFolder:
        if (s.paths)
            open_folder(s, logs_folder(*s.paths));
        break;
    case Act::OpenDataFolder:
        if (s.paths)
            open_folder(s, s.paths->data);
        break;
    case Act::CopyLatestLog:
        if (s.paths && s.database)
            start_task(s, "copy_latest_log",
                       maintenance::copy_latest_log_task(logs_folder(*s.paths), *s.database,
                                                         s.hooks.extra_secrets, s.app));
        break;
    case Act::SaveSupportFile:
        if (s.paths && s.database)
            start_task(s, "save_support_file",
                       maintenance::save_support_file_task(
                           s.hooks.dialogs, s.paths->state, crash_folder(s), *s.database,
                           s.hooks.extra_secrets, s.app,
                           maintenance::support_file_name(now_ms(s))));
        break;
    case Act::CopyInstallId:
        // Until the ID is known there is nothing to copy, nor to say was.
        if (!s.install_id)
            break;
        copy_text(s, install_id_shown(*s.install_id));
        toast(s, ui::ToastKind::InstallIdCopied);
        break;
    case Act::ChooseNewPlace:
        if (s.commands)
            start_task(s, "pick_new_place",
                       maintenance::pick_place_task(s.hooks.dialogs, *s.commands));
        break;
    case Act::MoveFiles:
        move_files(s);
        break;
    case Act::StopMove:
        // Only asks for the stop. The moving flag stays set until the task answers with MoveEnded,
        // so no second move can start while the first is winding down.
        s.stop_flag->store(true);
        break;
    }
}

// Holds the state by value, so the handler and the state it changes move into the serving loop as
// one.
struct MaintenanceService {
    MaintenanceState state;
    void handle(MaintenanceCommand c) { maintenance_dispatch(state, std::move(c)); }
};

} // namespace

MaintenanceState make_maintenance_state(MaintenanceInit init) {
    MaintenanceState s;
    s.window = std::move(init.window);
    s.app = std::move(init.app);
    s.commands = std::move(init.commands);
    s.executor = std::move(init.executor);
    s.hooks = std::move(init.hooks);
    return s;
}

// The dash is written just before a further character, so a short digest never ends in one: "0123"
// stays as it is, and "012345" becomes "0123-45".
std::string install_id_shown(std::string_view digest) {
    std::string out;
    for (std::size_t i = 0; i < 12 && i < digest.size(); ++i) {
        if (i && i % 4 == 0)
            out.push_back('-');
        out.push_back(digest[i]);
    }
    return out;
}

// With reports at 0, 20 and 40 ms, the first passes because there is no earlier one, the second is
// held back and the third passes. A report at 45 ms that reaches the total passes too, despite the
// gap of 5 ms, so the window isn't left short of the end.
bool MoveProgressPacer::due(std::uint64_t copied, std::uint64_t total,
                            std::chrono::steady_clock::time_point now) {
    // The exception holds once: further reports at the total are paced like the others.
    if (copied >= total && !reached_total_) {
        reached_total_ = true;
        last_ = now;
        return true;
    }
    if (last_ && now - *last_ < gap)
        return false;
    last_ = now;
    return true;
}

// For 1 of 3 bytes the percent is 100 / 3, cut to 33. A total of 0 counts as 1, which avoids a
// division by zero, and a copy that outgrew its estimated total still shows 100.
std::pair<std::string, std::int32_t> move_progress_words(std::uint64_t copied,
                                                         std::uint64_t total) {
    total = std::max<std::uint64_t>(total, 1);
    // Multiplied before the division, which would otherwise cut to 0 for an unfinished copy, and
    // in 128 bits, so that the factor of 100 can't wrap around.
    unsigned __int128 product = static_cast<unsigned __int128>(copied) * 100;
    const std::uint64_t p = product > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(product);
    const auto percent = static_cast<std::int32_t>(std::min<std::uint64_t>(p / total, 100));
    return {format_byte_size(copied) + " of " + format_byte_size(total), percent};
}

void maintenance_dispatch(MaintenanceState& s, MaintenanceCommand command) {
    if (auto* c = std::get_if<Configure>(&command)) {
        configure(s, *c);
    } else if (auto* d = std::get_if<Do>(&command)) {
        act(s, d->act);
    } else if (auto* p = std::get_if<StorageProgress>(&command)) {
        const auto place = p->place;
        s.window.post([place](MaintenanceWindow& w) { w.storage_progress(place); });
    } else if (auto* m = std::get_if<StorageMeasured>(&command)) {
        // An answer without findings keeps the earlier ones, and the window gets no new result.
        if (m->findings)
            measured(s, *m->findings);
    } else if (auto* f = std::get_if<SpaceFreed>(&command)) {
        space_freed(s, f->bytes);
    } else if (auto* n = std::get_if<NewPlaceChosen>(&command)) {
        new_place_chosen(s, *n);
    } else if (auto* e = std::get_if<MoveEnded>(&command)) {
        move_ended(s, *e);
    } else if (auto* fs_ = std::get_if<FilesSize>(&command)) {
        // Kept as a number besides being shown, since move_files takes it as the expected total of
        // a copy.
        s.files_size = fs_->bytes;
        s.window.post([text = format_byte_size(fs_->bytes)](MaintenanceWindow& w) mutable {
            w.files_size(std::move(text));
        });
    } else if (auto* id = std::get_if<InstallIdReady>(&command)) {
        // The whole digest is stored; just the window and the clipboard get the short form.
        s.install_id = id->digest;
        s.window.post([shown = install_id_shown(id->digest)](MaintenanceWindow& w) mutable {
            w.install_id(std::move(shown));
        });
    } else if (auto* l = std::get_if<LastSessionLoaded>(&command)) {
        // Missing findings leave the known ones in place, while the session is replaced in either
        // case, even by none.
        if (l->findings)
            s.crash_findings = *l->findings;
        s.last_session = l->session;
    }
}

void spawn_maintenance_service(rt::Runtime& runtime, MaintenanceState state,
                               rt::Receiver<MaintenanceCommand> commands) {
    rt::spawn_serve(runtime, "maintenance_service", std::move(commands),
                    MaintenanceService{std::move(state)});
}

} // namespace tarnik::app

// The offline profiles service's tasks: the store's reads and writes, the
// mods service's feed and reload, the file and folder choosers and the
// desktop's file manager. Each owns copies of what it needs, never touches
// the service's state and answers, when it answers, with a command.

#include "app/src/files/nearest_dir.hpp"
#include "app/src/offline/profile_file.hpp"
#include "app/src/offline/service.hpp"
#include "db/src/identity.hpp"
#include "mods/src/service.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"
#include "steam-install/src/start.hpp"

#include <boost/asio/co_spawn.hpp>

#include <chrono>
#include <ctime>

namespace tarnik::app {

namespace asio = boost::asio;

namespace {

using namespace offline_cmd;
using db::OfflineProfile;

// The logger is looked up once, on the first call, and kept for the process. A static local's
// initialisation is thread-safe, so tasks on different pool threads can make that first call
// together.
const std::shared_ptr<spdlog::logger>& tasks_log() {
    static const auto log = tarnik::log::get("tarnik::offline");
    return log;
}

// Each goes to show_toast with one text: the profile's name for the first two, the chosen file's
// name for the third.
constexpr std::int32_t toast_profile_saved = 15;
constexpr std::int32_t toast_profile_imported = 16;
constexpr std::int32_t toast_profile_file_saved = 17;

// The open and the save chooser share this filter and extension, so a file saved here is matched
// when it is opened again. Change them for both or for neither.
constexpr const char* profile_file_filter = "Tarnik";
constexpr const char* profile_file_extension = "tnk";

// Drops the result of the send: a task that ends with its answer has nothing left to do when the
// service no longer receives. The installed mods feed calls to.send itself, because there a failed
// send has to end its loop.
void send(const rt::Sender<OfflineCommand>& to, OfflineCommand command) {
    (void)to.send(std::move(command));
}

// The re-read that follows a write. On a failed read it sends nothing and gives false, so the
// service keeps the profiles it last received. The parameters are taken by value because the
// coroutine's frame must own them across the co_await.
asio::awaitable<bool> load_profiles_into(db::DatabaseService db, rt::Sender<OfflineCommand> to,
                                         std::optional<std::int64_t> select) {
    auto profiles = co_await db::load_offline_profiles(db);
    if (!profiles)
        co_return false;
    send(to, ProfilesLoaded{select, std::move(*profiles)});
    co_return true;
}

// Two independent reads, answered by two commands, with the profiles first. A failure of the first
// is logged and the player names are still read; a failure of the second sends nothing.
asio::awaitable<void> read_offline_profiles_task(db::DatabaseService db,
                                                 rt::Sender<OfflineCommand> to,
                                                 std::optional<std::int64_t> select) {
    auto profiles = co_await db::load_offline_profiles(db);
    if (profiles)
        send(to, ProfilesLoaded{select, std::move(*profiles)});
    else
        tasks_log()->error("the offline profiles couldn't be read: {}", profiles.error().display());
    auto names = co_await db::load_player_names(db);
    if (names)
        send(to, PlayerNamesLoaded{std::move(*names)});
}

// Answers with Saved or SaveFailed, so the service learns how the save ended. Unlike the
// favourite, delete and import tasks it doesn't read the list again itself.
asio::awaitable<void> save_offline_profile_task(db::DatabaseService db,
                                                rt::Sender<OfflineCommand> to, AppPosts app,
                                                OfflineProfile profile) {
    // Copied before the profile is moved into the store call, since the toast needs the name
    // afterwards.
    auto name = profile.name;
    auto saved = co_await db::save_offline_profile(db, std::move(profile));
    if (!saved) {
        tasks_log()->warn("the profile couldn't be saved: {}", saved.error().display());
        send(to, Plain{Act::SaveFailed});
        co_return;
    }
    show_toast(app, toast_profile_saved, std::move(name));
    // Carries the value the store returned for the saved profile.
    send(to, Plain{Act::Saved, *saved});
}

// The profiles are read again whether or not the write succeeded, so the list ends up showing what
// the store holds and not what was asked for. The empty selection asks for no particular profile.
asio::awaitable<void> set_favourite_task(db::DatabaseService db, rt::Sender<OfflineCommand> to,
                                         std::int64_t id, bool favourite) {
    auto set = co_await db::set_offline_profile_favourite(db, id, favourite);
    if (!set)
        tasks_log()->warn("the favourite couldn't be saved: {}", set.error().display());
    const std::optional<std::int64_t> none;
    (void)co_await load_profiles_into(db, to, none);
}

// Like the favourite's task, it reads the list again after a failure too: a profile that couldn't
// be deleted is then still in the rows that are sent.
asio::awaitable<void> delete_offline_profile_task(db::DatabaseService db,
                                                  rt::Sender<OfflineCommand> to, std::int64_t id) {
    auto deleted = co_await db::delete_offline_profile(db, id);
    if (!deleted)
        tasks_log()->error("the profile couldn't be deleted: {}", deleted.error().display());
    const std::optional<std::int64_t> none;
    (void)co_await load_profiles_into(db, to, none);
}

asio::awaitable<void> import_offline_profiles_task(db::DatabaseService db,
                                                   rt::Sender<OfflineCommand> to, AppPosts app,
                                                   std::vector<OfflineProfile> profiles) {
    // Taken before the vector is moved away. Only the first profile's name reaches the toast,
    // however many were imported, and an empty list gives an empty name.
    std::string name = profiles.empty() ? std::string() : profiles.front().name;
    auto ids = co_await db::import_offline_profiles(db, std::move(profiles));
    if (!ids) {
        tasks_log()->error("the profile couldn't be imported: {}", ids.error().display());
        co_return;
    }
    show_toast(app, toast_profile_imported, std::move(name));
    // The first imported profile is the one to show: ids 7, 8 and 9 select 7. With no ids the
    // optional stays empty and the list is read again without a selection.
    std::optional<std::int64_t> first;
    if (!ids->empty())
        first = ids->front();
    (void)co_await load_profiles_into(db, to, first);
}

// Holds the link through its own shared_ptr, so it outlives the co_await whatever happens to the
// state's pointer. A failure is only logged; no command answers.
asio::awaitable<void> reload_profile_mod_lists_task(std::shared_ptr<ModsLink> mods) {
    auto reloaded = co_await mods->reload_mod_lists();
    if (!reloaded)
        tasks_log()->warn("the mods pipeline couldn't reload the profiles' lists: {}",
                          reloaded.error());
}

// Runs for as long as both ends live: it sends the current snapshot at once, then one map after
// each change. It ends when the service stops receiving or when changed() gives false.
asio::awaitable<void> installed_mods_feed_task(rt::WatchReceiver<mods::SnapshotPtr> snapshots,
                                               rt::Sender<OfflineCommand> to) {
    // Marks the first value as seen, so that changed() below waits for a later snapshot instead of
    // reporting this one again.
    auto current = snapshots.borrow_and_mark_seen();
    for (;;) {
        // A null snapshot still sends an empty map, so the service gets a first answer even before
        // there are rows.
        auto installed = current ? installed_mods_of(*current) : offline::InstalledModMap{};
        if (!to.send(InstalledModsChanged{std::move(installed)}))
            co_return;
        const bool changed = co_await snapshots.changed();
        if (!changed)
            co_return;
        current = snapshots.borrow();
    }
}

// Always answers, also on a cancel, with an empty folder. `what` goes back with the answer because
// both choosers share this one command and the service must tell them apart.
asio::awaitable<void> choose_folder_task(std::shared_ptr<FileDialogs> dialogs,
                                         rt::Sender<OfflineCommand> to, FolderChosen::For what,
                                         std::filesystem::path profiles_folder) {
    // Runs on a blocking thread while the chooser is open, so it captures copies and shares
    // ownership of the dialogs.
    auto pick = [dialogs, what, profiles_folder]() -> std::optional<std::filesystem::path> {
        if (!dialogs)
            return std::nullopt;
        if (what == FolderChosen::For::LocalMod)
            return dialogs->pick_folder("A mod folder", std::nullopt);
        std::error_code ec;
        std::optional<std::filesystem::path> start;
        // The error_code overload doesn't throw, so a folder that is missing or can't be examined
        // just leaves the chooser without a starting place.
        if (!profiles_folder.empty() && std::filesystem::is_directory(profiles_folder, ec))
            start = profiles_folder;
        return dialogs->pick_folder("The profile's DayZ profile folder", start);
    };
    auto picked = co_await rt::spawn_blocking(std::move(pick));
    std::optional<std::filesystem::path> folder;
    // `picked` has two layers: the outer says whether the blocking call ran, the inner whether a
    // folder was chosen. A call that didn't run is passed on as a cancel.
    if (picked)
        folder = std::move(*picked);
    send(to, FolderChosen{what, std::move(folder)});
}

asio::awaitable<void> open_profile_file_task(std::shared_ptr<FileDialogs> dialogs,
                                             rt::Sender<OfflineCommand> to) {
    auto pick = [dialogs]() -> std::optional<std::filesystem::path> {
        if (!dialogs)
            return std::nullopt;
        return dialogs->open_file(profile_file_filter, {profile_file_extension});
    };
    auto picked = co_await rt::spawn_blocking(std::move(pick));
    // Both layers are tested before **picked below: the blocking call must have run and a file
    // must have been chosen.
    if (!picked || !*picked)
        co_return; // cancelled: nothing is answered
    // A second blocking step, as reading the file must not hold up the pool either.
    auto read = [file = **picked] { return offline::read_offline_profile_file(file); };
    auto profiles = co_await rt::spawn_blocking(std::move(read));
    ProfileFileRead answer;
    // Three outcomes in one answer: the call didn't run (a general text), the reader refused the
    // file (its own error), or the profiles. The order matters, because *profiles may only be read
    // once the outer result is known to hold.
    if (!profiles)
        answer.error = "the file couldn't be read";
    else if (!*profiles)
        answer.error = profiles->error();
    else
        answer.profiles = std::move(*profiles).value();
    send(to, std::move(answer));
}

// A profile file's text given to the server import.
asio::awaitable<void> read_profile_text_task(std::string text, rt::Sender<OfflineCommand> to) {
    // A file of up to 5 MiB is parsed off the runtime's threads.
    auto parse = [text = std::move(text)] { return offline::parse_offline_profile_file(text); };
    auto parsed = co_await rt::spawn_blocking(std::move(parse));
    ProfileFileRead read;
    if (!parsed)
        read.error = "the file couldn't be read";
    else if (!*parsed)
        read.error = parsed->error();
    else
        read.profiles = std::move(*parsed).value();
    send(to, std::move(read));
}

// Sends no command: the outcome goes straight to the window and the toast, which is why its
// starter doesn't ask for a command sender.
asio::awaitable<void> save_profile_file_task(std::shared_ptr<FileDialogs> dialogs,
                                             OfflinePosts window, AppPosts app,
                                             std::string proposed_name, std::string text,
                                             bool from_panel) {
    auto pick = [dialogs, proposed_name]() -> std::optional<std::filesystem::path> {
        if (!dialogs)
            return std::nullopt;
        return dialogs->save_file(profile_file_filter, profile_file_extension, proposed_name);
    };
    auto picked = co_await rt::spawn_blocking(std::move(pick));
    // A cancel and a blocking call that failed are treated alike. The panel has to hear of both,
    // or its Save would stay waiting.
    if (!picked || !*picked) {
        if (from_panel)
            window.post([](OfflineWindow& w) { w.share_place_not_chosen(); });
        co_return;
    }
    // Posted before the write starts, so the panel doesn't wait for the disk.
    if (from_panel)
        window.post([](OfflineWindow& w) { w.panel_closed(); });
    const auto file = **picked;
    auto write = [file, text = std::move(text)] {
        return offline::write_offline_profile_file(file, text);
    };
    auto written = co_await rt::spawn_blocking(std::move(write));
    if (!written || !*written) {
        // written->error() exists only when the blocking call itself ran; otherwise the fixed text
        // stands in for it.
        tasks_log()->warn("the profile file couldn't be saved: {}",
                          written ? written->error() : std::string("background task failed"));
        co_return;
    }
    // A native file name is plain bytes and needn't be valid UTF-8, so it is converted before it
    // is shown as text.
    show_toast(app, toast_profile_file_saved, utf8_lossy(file.filename().native()));
}

asio::awaitable<void> open_folder_task(OfflineHooks hooks, std::filesystem::path folder) {
    auto work = [hooks, folder] {
        if (!hooks.open_folder)
            return;
        // The folder asked for may not exist yet, so an existing directory near it is opened
        // instead; when there is none, nothing happens.
        const auto shown = nearest_existing_dir(folder);
        if (!shown)
            return;
        if (auto r = hooks.open_folder(*shown); !r)
            tasks_log()->warn("{} couldn't be opened: {}", shown->string(), r.error());
    };
    (void)co_await rt::spawn_blocking(std::move(work));
}

// Uses localtime_r, which fills the caller's tm, because localtime shares one static buffer
// between threads. "09:05" takes five characters and a terminator, which fits the eight bytes.
std::string local_hh_mm() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char out[8] = {};
    std::strftime(out, sizeof out, "%H:%M", &tm);
    return out;
}

} // namespace

// Leaves `dialogs` null, so with these hooks alone each chooser ends as a cancel until the caller
// sets one.
OfflineHooks default_offline_hooks() {
    OfflineHooks h;
    h.open_folder = [](const std::filesystem::path& p) {
        return steam_install::open_in_desktop(p);
    };
    h.now_ms = [] { return db::now_unix_ms(); };
    h.local_time = local_hh_mm;
    return h;
}

// The one way the starters below launch a task. An awaitable does nothing until it is spawned, so
// without an executor the task is destroyed unrun and isn't counted.
void start_offline_task(OfflineState& s, std::string name, asio::awaitable<void> task) {
    if (!s.executor)
        return;
    // Counted before the spawn, since the name is moved away on the next line.
    ++s.started_tasks[name];
    rt::spawn_detached(s.executor, std::move(name), std::move(task));
}

void read_all_profiles(OfflineState& s, std::optional<std::int64_t> select) {
    // Both are optional and are dereferenced for the task's copies, so the check must come first.
    // The other store starters keep the same rule: with either one absent they do nothing.
    if (!s.database || !s.commands)
        return;
    start_offline_task(s, "read_offline_profiles_task",
                       read_offline_profiles_task(*s.database, *s.commands, select));
}

void save_selected_copy(OfflineState& s, OfflineProfile profile) {
    if (!s.database || !s.commands)
        return;
    start_offline_task(
        s, "save_offline_profile_task",
        save_offline_profile_task(*s.database, *s.commands, s.app, std::move(profile)));
}

void start_favourite_task(OfflineState& s, std::int64_t id, bool favourite) {
    if (!s.database || !s.commands)
        return;
    start_offline_task(s, "set_favourite_task",
                       set_favourite_task(*s.database, *s.commands, id, favourite));
}

void start_delete_task(OfflineState& s, std::int64_t id) {
    if (!s.database || !s.commands)
        return;
    start_offline_task(s, "delete_offline_profile_task",
                       delete_offline_profile_task(*s.database, *s.commands, id));
}

void start_import_task(OfflineState& s, std::vector<OfflineProfile> profiles) {
    if (!s.database || !s.commands)
        return;
    start_offline_task(
        s, "import_offline_profiles_task",
        import_offline_profiles_task(*s.database, *s.commands, s.app, std::move(profiles)));
}

void start_mod_lists_reload(OfflineState& s) {
    if (s.mods)
        start_offline_task(s, "reload_profile_mod_lists_task",
                           reload_profile_mod_lists_task(s.mods));
}

// Needs the mods link, its service and a command sender. Each call subscribes anew and starts
// another feed, so one call per service is enough.
void start_installed_mods_feed(OfflineState& s) {
    auto service = s.mods ? s.mods->mods_service() : nullptr;
    if (!service || !s.commands)
        return;
    start_offline_task(s, "installed_mods_feed_task",
                       installed_mods_feed_task(service->subscribe(), *s.commands));
}

void start_folder_chooser(OfflineState& s, FolderChosen::For what) {
    if (!s.commands)
        return;
    // The two purposes run the same coroutine under different names, so started_tasks counts them
    // separately.
    start_offline_task(s,
                       what == FolderChosen::For::LocalMod ? "choose_mod_folder_task"
                                                           : "choose_profile_folder_task",
                       choose_folder_task(s.hooks.dialogs, *s.commands, what, s.profiles_folder));
}

void start_open_profile_file(OfflineState& s) {
    if (!s.commands)
        return;
    start_offline_task(s, "open_profile_file",
                       open_profile_file_task(s.hooks.dialogs, *s.commands));
}

void start_read_profile_text(OfflineState& s, std::string text) {
    if (!s.commands)
        return;
    start_offline_task(s, "read_profile_text",
                       read_profile_text_task(std::move(text), *s.commands));
}

void start_save_profile_file(OfflineState& s, std::string proposed_name, std::string text,
                             bool from_panel) {
    start_offline_task(s, "save_profile_file",
                       save_profile_file_task(s.hooks.dialogs, s.window, s.app,
                                              std::move(proposed_name), std::move(text),
                                              from_panel));
}

void start_open_folder(OfflineState& s, std::filesystem::path folder) {
    start_offline_task(s, "open_profile_folder_task", open_folder_task(s.hooks, std::move(folder)));
}

// Also called by the feed task away from the service, so it reads only the snapshot it is given
// and no shared state.
offline::InstalledModMap installed_mods_of(const mods::ModsSnapshot& snapshot) {
    offline::InstalledModMap out;
    for (const auto& row : snapshot.rows) {
        if (!row)
            continue;
        offline::InstalledModInfo info;
        info.name = row->name;
        info.installed = row->installed;
        info.size = row->installed_size;
        // A negative size is skipped, as the cast to unsigned would turn -1 into
        // 18446744073709551615. Without a usable size, other_size keeps its default.
        if (row->workshop_size && *row->workshop_size >= 0)
            info.other_size = static_cast<std::uint64_t>(*row->workshop_size);
        // A status other than these two leaves both flags false.
        info.out_of_date = row->status == ui::ModStatus::OutOfDate;
        info.not_checked = row->status == ui::ModStatus::NotChecked;
        // emplace doesn't overwrite: if two rows share a workshop_id, the first one stays.
        out.emplace(row->workshop_id, std::move(info));
    }
    return out;
}

} // namespace tarnik::app

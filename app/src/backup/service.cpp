/*
 * Handles the Backup screen's commands against one BackupServiceState and starts the long work as
 * detached tasks. backup_dispatch is the way in: it hands a command to `handle`, or queues it in
 * `waiting` while `busy` is set. A preview, an import and the clearing of old scratch copies set
 * `busy`; they report back by a command of their own, which clears it and lets the queue go on.
 * Between a preview and its import the file is held in `pending`, together with the duty to remove
 * its scratch folder. The window is reached through posted closures that own what they show.
 */
#include "app/src/backup/service.hpp"

#include "app/src/backup/setup_secrets.hpp"
#include "app/src/backup/tasks.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/serve.hpp"

#include <algorithm>
#include <limits>

namespace tarnik::app {

namespace asio = boost::asio;

namespace {

using namespace backup_cmd;

// Without an executor the task is dropped unrun. The name is counted before it is moved into the
// spawn.
void start_task(BackupServiceState& s, std::string name, asio::awaitable<void> task) {
    if (!s.executor)
        return;
    ++s.started_tasks[name];
    rt::spawn_detached(s.executor, std::move(name), std::move(task));
}

void post_account(BackupServiceState& s) {
    std::string name = s.account ? s.account->display_name : std::string();
    s.window.post(
        [name = std::move(name)](BackupWindow& w) mutable { w.account_name(std::move(name)); });
}

void post_problem(BackupServiceState& s, ui::PassphraseProblem problem) {
    s.window.post([problem](BackupWindow& w) { w.passphrase_problem(problem); });
}

void remove_scratch(const BackupServiceState& s, const backup::SetupPreview& preview) {
    if (s.paths)
        backup::remove_scratch_folder(*s.paths, preview.scratch);
}

// A list's length as the export panel shows it.
std::int32_t length32(std::int64_t n) {
    // -3 gives 0 and 3000000000 gives 2147483647.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(n, 0, std::numeric_limits<std::int32_t>::max()));
}

// The store's count of overlay layouts, signed: 0 when it doesn't fit.
std::int32_t signed32(std::int64_t n) {
    // 3000000000 gives 0 here, where length32 would give the maximum; -3 stays -3.
    return n < std::numeric_limits<std::int32_t>::min() ||
                   n > std::numeric_limits<std::int32_t>::max()
               ? 0
               : static_cast<std::int32_t>(n);
}

// Leaves `busy` alone, so later commands don't wait for the export to end. An export asked for
// during a preview or import does wait, in backup_dispatch.
void start_export(BackupServiceState& s, Export& c) {
    if (!s.db || !s.paths) {
        // The export panel stays open: Save can be pressed again.
        tarnik::log::get("tarnik::backup")
            ->warn("the setup can't be exported before the store has opened");
        return;
    }
    // The length matters just where passwords are to be sealed; otherwise a short or empty
    // passphrase is ignored.
    if (c.passwords && !backup::passphrase_is_long_enough(c.passphrase)) {
        post_problem(s, ui::PassphraseProblem::TooShort);
        return;
    }
    const std::string account_name = s.account ? s.account->display_name : std::string();
    auto proposed = s.hooks.proposed_name ? s.hooks.proposed_name(account_name)
                                          : backup::export_file_name_now(account_name);
    // The panel stays until a place is chosen: a chooser cancelled, or one
    // that couldn't be shown, leaves it as it was, passphrase and all.
    backup::ExportRequest request;
    request.paths = *s.paths;
    request.account_name = account_name;
    request.steam_id = s.account ? s.account->steam_id : 0;
    // Moved out only when passwords are exported; else the request keeps its default.
    if (c.passwords)
        request.passphrase = std::move(c.passphrase);
    start_task(s, "export_setup",
               export_setup_task(s.hooks.dialogs, *s.db, s.window, s.app, std::move(proposed),
                                 std::move(request)));
}

BackupPreviewView preview_view(const backup::SetupPreview& p) {
    BackupPreviewView v;
    v.file_name = p.file_name;
    v.app_version = p.app_version;
    v.saved_on = p.created;
    v.saved_for = p.account;
    v.servers = shown_count(p.counts.servers);
    v.servers_known = shown_count(p.counts.servers_already_saved);
    v.names = shown_count(p.counts.player_names);
    v.names_new = shown_count(p.counts.new_player_names);
    v.profiles = shown_count(p.counts.offline_profiles);
    v.profiles_known = shown_count(p.counts.offline_profiles_already_here);
    v.overlays = shown_count(p.counts.overlay_items_brought);
    v.overlays_known = shown_count(p.counts.overlay_items_already_here);
    v.secrets = shown_count(p.counts.export_secrets);
    for (const auto& note : p.launch_values) {
        ui::LaunchValueRowView row;
        row.owner = note.value.owner;
        row.text = note.value.text;
        // A space goes before each word but the first: two words "a" and "b" become "a b".
        for (const auto& word : note.refused_words)
            row.refused_words += (row.refused_words.empty() ? "" : " ") + word;
        // The row carries the enumerator's number, so reordering Kind changes what the window
        // receives.
        row.kind = static_cast<std::int32_t>(note.value.kind);
        row.refused = note.refused;
        v.launch_values.push_back(std::move(row));
    }
    v.launch_value_count = shown_count(p.launch_values_total);
    return v;
}

void previewed(BackupServiceState& s, backup::SetupPreview preview) {
    // The preview it replaces is discarded as after an import.
    if (s.pending)
        remove_scratch(s, *s.pending);
    auto view = preview_view(preview);
    s.pending = std::move(preview);
    s.window.post(
        [view = std::move(view)](BackupWindow& w) mutable { w.import_preview(std::move(view)); });
}

void file_chosen(BackupServiceState& s, ImportFileChosen& c) {
    if (!c.name || !s.db || !s.paths || !s.commands)
        return; // cancelled, or nothing to preview against
    if (c.problem != ImportFileChosen::Problem::None) {
        // Not read at all: why, rather than a preview of no bytes.
        const auto kind = c.problem == ImportFileChosen::Problem::TooLarge
                              ? backup::RefusalKind::TooLarge
                              : backup::RefusalKind::Unreadable;
        post_refusal(s.window, backup::SetupRefusal{std::move(*c.name), {}, kind});
        return;
    }
    // Set before the task starts; the PreviewEnded command clears it. Later commands queue up
    // meanwhile.
    s.busy = true;
    start_task(s, "preview_setup_file",
               preview_task(std::move(*c.name), std::move(c.bytes), *s.paths, *s.db,
                            s.hooks.preview, s.window, *s.commands));
}

void import(BackupServiceState& s, Import& c) {
    if (!s.db) {
        // Without a store the preview can't be imported, so it is given up along with its scratch
        // folder.
        drop_pending_preview(s);
        return;
    }
    if (!s.pending || !s.paths || !s.commands)
        return;
    // From here the task holds the preview, and with it the path of the scratch folder.
    // ImportEnded can hand a preview back through `keep`.
    auto preview = std::make_shared<backup::SetupPreview>(std::move(*s.pending));
    // A moved-from optional still holds a value; without the reset the service would go on acting
    // as if a file were pending.
    s.pending.reset();
    const auto& p = c.parts;
    // Filled by position: the six flags have to follow the field order of db::SetupImportChoices.
    const db::SetupImportChoices choices{p.servers,  p.names,    p.profiles,
                                         p.overlays, p.settings, p.passwords};
    const auto account = s.account ? std::optional<std::int64_t>(s.account->id) : std::nullopt;
    s.busy = true;
    start_task(s, "import_setup",
               import_task(*s.db, std::move(preview), choices, std::move(c.passphrase), account,
                           *s.paths, s.window, s.app, s.imports, *s.commands));
}

// A command that has to wait for the running preview or import.
bool waits(const BackupCommand& c) {
    // The three endings must get through, for they are what clears `busy`; queued, they would wait
    // for themselves. Counted passes too, as it just updates the window.
    return !std::holds_alternative<PreviewEnded>(c) && !std::holds_alternative<ImportEnded>(c) &&
           !std::holds_alternative<Counted>(c) && !std::holds_alternative<ScratchCleared>(c);
}

// Scratch copies a crash left behind hold a whole setup, passwords sealed
// or not: they go before this run makes any, and what comes meanwhile waits.
void clear_left_scratch(BackupServiceState& s) {
    // Runs once per service: the flag is set with the first context that brings folders, while a
    // context without them leaves the next one to try.
    if (s.scratch_cleared || !s.paths || !s.commands || !s.executor)
        return;
    s.scratch_cleared = true;
    s.busy = true;
    start_task(s, "clear_backup_scratch", clear_scratch_task(*s.paths, *s.commands));
}

void handle(BackupServiceState& s, BackupCommand& command) {
    if (auto* ctx = std::get_if<Context>(&command)) {
        s.account = std::move(ctx->account);
        s.paths = std::move(ctx->folders);
        s.db = std::move(ctx->db);
        post_account(s);
        // Needs the folders stored above; it may set `busy`, and then what follows is queued.
        clear_left_scratch(s);
    } else if (std::holds_alternative<ScratchCleared>(command)) {
        s.busy = false;
    } else if (auto* a = std::get_if<AccountChanged>(&command)) {
        s.account = std::move(a->account);
        post_account(s);
    } else if (std::holds_alternative<Summarise>(command)) {
        if (s.db && s.commands)
            start_task(s, "count_export_task", count_task(*s.db, *s.commands));
    } else if (auto* counted = std::get_if<Counted>(&command)) {
        const auto servers = length32(counted->servers), names = length32(counted->names),
                   profiles = length32(counted->profiles), overlays = signed32(counted->overlays);
        s.window.post(
            [=](BackupWindow& w) { w.export_counts(servers, names, profiles, overlays); });
    } else if (auto* e = std::get_if<Export>(&command)) {
        start_export(s, *e);
    } else if (std::holds_alternative<ChooseImportFile>(command)) {
        if (s.commands)
            start_task(s, "pick_setup_file", pick_setup_file(s.hooks.dialogs, *s.commands));
    } else if (auto* chosen = std::get_if<ImportFileChosen>(&command)) {
        file_chosen(s, *chosen);
    } else if (auto* ended = std::get_if<PreviewEnded>(&command)) {
        s.busy = false;
        // A preview that ended without one leaves the file previewed earlier in place.
        if (ended->preview)
            previewed(s, std::move(*ended->preview));
    } else if (auto* i = std::get_if<Import>(&command)) {
        import(s, *i);
    } else if (auto* done = std::get_if<ImportEnded>(&command)) {
        s.busy = false;
        // Nothing was previewed meanwhile: the files chosen since waited.
        if (done->keep)
            s.pending = std::move(*done->keep);
    } else if (auto* demo = std::get_if<ShowDemo>(&command)) {
        backup_demo_state(s, demo->name);
    }
}

} // namespace

// Too large and too small both give the maximum: 3000000000 and -3000000000 become 2147483647,
// while -1 stays -1.
std::int32_t shown_count(std::int64_t n) {
    return n < std::numeric_limits<std::int32_t>::min() ||
                   n > std::numeric_limits<std::int32_t>::max()
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(n);
}

BackupServiceState make_backup_state(BackupInit init) {
    BackupServiceState s;
    s.window = std::move(init.window);
    s.app = std::move(init.app);
    s.commands = std::move(init.commands);
    s.imports = std::move(init.imports);
    s.executor = std::move(init.executor);
    s.hooks = std::move(init.hooks);
    return s;
}

// Say a preview runs and Import, then Summarise arrive: both are queued. PreviewEnded is handled
// at once and clears `busy`; the loop then takes Import, which sets `busy` again, so Summarise
// stays queued until ImportEnded.
void backup_dispatch(BackupServiceState& s, BackupCommand command) {
    if (s.busy && waits(command)) {
        s.waiting.push_back(std::move(command));
        return;
    }
    handle(s, command);
    while (!s.busy && !s.waiting.empty()) {
        auto next = std::move(s.waiting.front());
        s.waiting.pop_front();
        handle(s, next);
    }
}

// A second call finds nothing pending and does nothing.
void drop_pending_preview(BackupServiceState& s) {
    if (s.pending)
        remove_scratch(s, *s.pending);
    s.pending.reset();
}

namespace {

// The service's shape (rt/src/serve.hpp): its state and how one command is
// handled. A previewed file that still waits when the service ends takes
// its scratch folder with it.
struct BackupService {
    explicit BackupService(BackupServiceState s) : state(std::move(s)) {}
    // Moving an optional leaves it engaged, so the source is emptied by hand; otherwise its
    // destructor would treat the moved preview as its own to remove.
    BackupService(BackupService&& o) noexcept : state(std::move(o.state)) {
        o.state.pending.reset();
    }
    ~BackupService() { drop_pending_preview(state); }

    BackupServiceState state;
    void handle(BackupCommand command) { backup_dispatch(state, std::move(command)); }
};

} // namespace

void spawn_backup_service(rt::Runtime& runtime, BackupServiceState state,
                          rt::Receiver<BackupCommand> commands) {
    // The temporary made here is destroyed soon after; the move constructor above makes sure it
    // takes no scratch folder with it.
    rt::spawn_serve(runtime, "backup_service", std::move(commands),
                    BackupService{std::move(state)});
}

} // namespace tarnik::app

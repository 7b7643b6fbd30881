#include "app/src/backup/service.hpp"

#include "app/src/backup/export.hpp"
#include "app/src/backup/import.hpp"
#include "app/src/backup/setup_secrets.hpp"
#include "app/src/files/chosen_file.hpp"
#include "db/src/servers.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"

#include <algorithm>
#include <limits>

namespace tarnik::app {

namespace asio = boost::asio;

namespace {

using namespace backup_cmd;

const std::shared_ptr<spdlog::logger>& logger() {
    static const auto log = tarnik::log::get("tarnik::backup");
    return log;
}

constexpr std::int32_t toast_exported = 8;
constexpr std::int32_t toast_export_failed = 9;
constexpr std::int32_t toast_setup_imported = 10;

constexpr const char* setup_filter = "Tarnik setup";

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

void post_idle(BackupServiceState& s) {
    s.window.post([](BackupWindow& w) { w.idle(); });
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
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(n, 0, std::numeric_limits<std::int32_t>::max()));
}

// The store's count of overlay layouts, signed: 0 when it doesn't fit.
std::int32_t signed32(std::int64_t n) {
    return n < std::numeric_limits<std::int32_t>::min() ||
                   n > std::numeric_limits<std::int32_t>::max()
               ? 0
               : static_cast<std::int32_t>(n);
}

asio::awaitable<void> summarise(BackupServiceState& s) {
    if (!s.db)
        co_return;
    auto summary = co_await backup::summarise_export(*s.db);
    const auto servers = length32(summary.servers), names = length32(summary.names),
               profiles = length32(summary.profiles), overlays = signed32(summary.overlays);
    s.window.post([=](BackupWindow& w) { w.export_counts(servers, names, profiles, overlays); });
}

asio::awaitable<void> export_setup_task(std::shared_ptr<FileDialogs> dialogs,
                                        db::DatabaseService db, AppPosts app, std::string proposed,
                                        backup::ExportRequest request) {
    auto pick = [dialogs, proposed]() -> std::optional<std::filesystem::path> {
        if (!dialogs)
            return std::nullopt;
        return dialogs->save_file(setup_filter, "tnk", proposed);
    };
    auto picked = co_await rt::spawn_blocking(std::move(pick));
    if (!picked || !*picked)
        co_return; // cancelled: nothing is logged or shown
    request.target = std::move(**picked);
    auto exported = co_await backup::export_setup_file(db, std::move(request));
    if (exported)
        show_toast(app, toast_exported, exported->file_name);
    else
        show_toast(app, toast_export_failed, std::string());
}

void start_export(BackupServiceState& s, Export& c) {
    if (c.passwords && !backup::passphrase_is_long_enough(c.passphrase)) {
        post_problem(s, ui::PassphraseProblem::TooShort);
        return;
    }
    if (!s.db || !s.paths)
        return;
    const std::string account_name = s.account ? s.account->display_name : std::string();
    auto proposed = s.hooks.proposed_name ? s.hooks.proposed_name(account_name)
                                          : backup::export_file_name_now(account_name);
    post_idle(s);
    backup::ExportRequest request;
    request.paths = *s.paths;
    request.account_name = account_name;
    request.steam_id = s.account ? s.account->steam_id : 0;
    if (c.passwords)
        request.passphrase = std::move(c.passphrase);
    start_task(
        s, "export_setup",
        export_setup_task(s.hooks.dialogs, *s.db, s.app, std::move(proposed), std::move(request)));
}

asio::awaitable<void> pick_setup_file(std::shared_ptr<FileDialogs> dialogs,
                                      rt::Sender<BackupCommand> to) {
    auto pick = [dialogs]() -> std::optional<std::filesystem::path> {
        if (!dialogs)
            return std::nullopt;
        return dialogs->open_file(setup_filter, {"tnk", "zip"});
    };
    auto picked = co_await rt::spawn_blocking(std::move(pick));
    if (!picked || !*picked) {
        (void)to.send(ImportFileChosen{});
        co_return;
    }
    const auto file = **picked;
    auto read = [file] {
        return read_chosen_file(file, backup::max_setup_file_bytes, std::chrono::minutes(2));
    };
    auto bytes = co_await rt::spawn_blocking(std::move(read));
    ImportFileChosen chosen;
    // The name only: the full path goes no further.
    chosen.name = utf8_lossy(file.filename().native());
    if (!bytes || !*bytes)
        logger()->warn("the chosen setup file couldn't be read: {}",
                       bytes ? bytes->error() : std::string("background task failed"));
    else
        chosen.bytes = std::move(*bytes).value();
    (void)to.send(std::move(chosen));
}

void refused(BackupServiceState& s, backup::SetupRefusal refusal) {
    logger()->info("a setup file was refused file={} why={}", refusal.file_name,
                   static_cast<std::uint32_t>(refusal.kind));
    s.window.post([r = std::move(refusal)](BackupWindow& w) mutable {
        w.refusal(std::move(r.file_name), static_cast<ui::SetupRefusalKind>(r.kind),
                  std::move(r.detail));
    });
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
    v.overlays = shown_count(p.counts.overlay_items);
    v.secrets = shown_count(p.counts.export_secrets);
    for (const auto& note : p.launch_values) {
        ui::LaunchValueRowView row;
        row.owner = note.value.owner;
        row.text = note.value.text;
        for (const auto& word : note.refused_words)
            row.refused_words += (row.refused_words.empty() ? "" : " ") + word;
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

asio::awaitable<void> file_chosen(BackupServiceState& s, ImportFileChosen& c) {
    if (!c.name)
        co_return; // cancelled: the screen stays as it was
    if (!s.db || !s.paths)
        co_return;
    auto name = std::move(*c.name);
    auto bytes = std::move(c.bytes);
    auto answer = co_await backup::preview_setup_file(std::move(name), std::move(bytes), *s.paths,
                                                      *s.db, s.hooks.preview);
    if (auto* refusal = std::get_if<backup::SetupRefusal>(&answer))
        refused(s, std::move(*refusal));
    else
        previewed(s, std::get<backup::SetupPreview>(std::move(answer)));
}

asio::awaitable<void> import(BackupServiceState& s, Import& c) {
    if (!s.db) {
        if (s.pending)
            remove_scratch(s, *s.pending);
        s.pending.reset();
        co_return;
    }
    if (!s.pending)
        co_return;
    auto preview = std::move(*s.pending);
    s.pending.reset();

    // The passwords open before anything changes: a passphrase that
    // doesn't open them keeps the preview for another try.
    std::vector<db::ExportedPassword> carried;
    if (c.choices.servers && c.choices.passwords && preview.counts.export_secrets > 0) {
        auto database = preview.database;
        auto passphrase = std::move(c.passphrase);
        auto opened =
            co_await backup::open_setup_passwords(std::move(database), std::move(passphrase));
        if (!opened) {
            const auto kind = opened.error().kind;
            if (kind == backup::ImportFailure::Kind::Database) {
                refused(s,
                        backup::SetupRefusal{preview.file_name, {}, backup::RefusalKind::Damaged});
                remove_scratch(s, preview);
                co_return;
            }
            s.pending = std::move(preview);
            post_problem(s, kind == backup::ImportFailure::Kind::NeedsPassphrase
                                ? ui::PassphraseProblem::Needed
                                : ui::PassphraseProblem::Wrong);
            co_return;
        }
        carried = std::move(*opened);
    }

    post_idle(s);
    const auto account = s.account ? std::optional<std::int64_t>(s.account->id) : std::nullopt;
    auto imported =
        co_await backup::import_setup_file(*s.db, preview, c.choices, account, std::move(carried));
    if (!imported) {
        refused(s, backup::SetupRefusal{preview.file_name, {}, backup::RefusalKind::Damaged});
    } else {
        auto servers = co_await db::load_saved_servers(*s.db);
        std::vector<db::SavedServer> added;
        if (servers)
            for (auto& server : *servers)
                if (std::find(imported->added_servers.begin(), imported->added_servers.end(),
                              server.id) != imported->added_servers.end())
                    added.push_back(std::move(server));
        if (s.list)
            (void)s.list->send(cmd::ServersImported{std::move(added), c.choices.settings});
        show_toast(s.app, toast_setup_imported, imported->summary);
    }
    remove_scratch(s, preview);
}

} // namespace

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
    s.list = std::move(init.list);
    s.executor = std::move(init.executor);
    s.hooks = std::move(init.hooks);
    return s;
}

asio::awaitable<void> handle_backup_command(BackupServiceState& s, BackupCommand command) {
    if (auto* ctx = std::get_if<Context>(&command)) {
        s.account = std::move(ctx->account);
        s.paths = std::move(ctx->folders);
        s.db = std::move(ctx->db);
        post_account(s);
    } else if (auto* a = std::get_if<AccountChanged>(&command)) {
        s.account = std::move(a->account);
        post_account(s);
    } else if (std::holds_alternative<Summarise>(command)) {
        co_await summarise(s);
    } else if (auto* e = std::get_if<Export>(&command)) {
        start_export(s, *e);
    } else if (std::holds_alternative<ChooseImportFile>(command)) {
        if (s.commands)
            start_task(s, "pick_setup_file", pick_setup_file(s.hooks.dialogs, *s.commands));
    } else if (auto* chosen = std::get_if<ImportFileChosen>(&command)) {
        co_await file_chosen(s, *chosen);
    } else if (auto* i = std::get_if<Import>(&command)) {
        co_await import(s, *i);
    } else if (auto* demo = std::get_if<ShowDemo>(&command)) {
        backup_demo_state(s, demo->name);
    }
}

asio::awaitable<void> backup_service(BackupServiceState state,
                                     rt::Receiver<BackupCommand> commands) {
    for (;;) {
        auto command = co_await commands.receive();
        if (!command)
            break;
        co_await handle_backup_command(state, std::move(*command));
    }
    if (state.pending)
        remove_scratch(state, *state.pending);
}

asio::awaitable<void> forward_list_to_backup(rt::Receiver<ToBackup> from,
                                             rt::Sender<BackupCommand> to) {
    for (;;) {
        auto message = co_await from.receive();
        if (!message)
            co_return;
        auto command = std::visit(
            [](auto& m) -> BackupCommand {
                using T = std::decay_t<decltype(m)>;
                if constexpr (std::is_same_v<T, to_backup::Startup>)
                    return Context{std::move(m.account), std::move(m.folders), std::move(m.db)};
                else
                    return AccountChanged{std::move(m.account)};
            },
            *message);
        if (!to.send(std::move(command)))
            co_return;
    }
}

} // namespace tarnik::app

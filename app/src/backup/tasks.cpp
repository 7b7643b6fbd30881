// The backup service's tasks: the counts, the export with its save dialog,
// the open dialog, the preview and the import.

#include "app/src/backup/tasks.hpp"

#include "app/src/backup/import.hpp"
#include "app/src/backup/service.hpp"
#include "app/src/files/chosen_file.hpp"
#include "db/src/servers.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"

#include <algorithm>

namespace tarnik::app {

namespace asio = boost::asio;

namespace {

using namespace backup_cmd;

// The static is initialised on the first call, not during static initialisation, and C++ makes
// that step thread-safe, so a task on whichever thread may ask first.
const std::shared_ptr<spdlog::logger>& tasks_log() {
    static const auto log = tarnik::log::get("tarnik::backup");
    return log;
}

constexpr std::int32_t toast_exported = 8;
constexpr std::int32_t toast_export_failed = 9;
constexpr std::int32_t toast_setup_imported = 10;

constexpr const char* setup_filter = "Tarnik setup";

} // namespace

// post_refusal turns one enum into the other with a plain cast, so the two must number their kinds
// alike. A kind that gets a different number on one side stops the build here instead of showing
// the wrong reason; a kind added to both needs its own pair in this list.
static_assert(static_cast<int>(backup::RefusalKind::NotSetupFile) ==
                  static_cast<int>(ui::SetupRefusalKind::NotSetupFile) &&
              static_cast<int>(backup::RefusalKind::Damaged) ==
                  static_cast<int>(ui::SetupRefusalKind::Damaged) &&
              static_cast<int>(backup::RefusalKind::Newer) ==
                  static_cast<int>(ui::SetupRefusalKind::Newer) &&
              static_cast<int>(backup::RefusalKind::NotWritten) ==
                  static_cast<int>(ui::SetupRefusalKind::NotWritten) &&
              static_cast<int>(backup::RefusalKind::TooLarge) ==
                  static_cast<int>(ui::SetupRefusalKind::TooLarge) &&
              static_cast<int>(backup::RefusalKind::Unreadable) ==
                  static_cast<int>(ui::SetupRefusalKind::Unreadable));

// The log line has to come before the post, which moves the refusal away. The detail goes to the
// window but isn't logged.
void post_refusal(const BackupPosts& window, backup::SetupRefusal refusal) {
    tasks_log()->info("a setup file was refused file={} why={}", refusal.file_name,
                      static_cast<std::uint32_t>(refusal.kind));
    // The lambda is mutable because it moves the strings out of its own capture, so it can deliver
    // them a single time.
    window.post([r = std::move(refusal)](BackupWindow& w) mutable {
        w.refusal(std::move(r.file_name), static_cast<ui::SetupRefusalKind>(r.kind),
                  std::move(r.detail));
    });
}

asio::awaitable<void> count_task(db::DatabaseService db, rt::Sender<BackupCommand> to) {
    auto summary = co_await backup::summarise_export(db);
    (void)to.send(Counted{summary.servers, summary.names, summary.profiles, summary.overlays});
}

// The parameters are taken by value because they live in the coroutine's frame across each
// co_await, where a reference could outlive its owner. This task sends no command back: its
// outcome reaches the user through the window posts and the toast.
asio::awaitable<void> export_setup_task(std::shared_ptr<FileDialogs> dialogs,
                                        db::DatabaseService db, BackupPosts window, AppPosts app,
                                        std::string proposed, backup::ExportRequest request) {
    // The job holds its own copies of the dialogs and the proposed name. Without dialogs it
    // returns no path, which is then handled just like a cancelled dialog.
    auto pick = [dialogs, proposed]() -> std::optional<std::filesystem::path> {
        if (!dialogs)
            return std::nullopt;
        return dialogs->save_file(setup_filter, "tnk", proposed);
    };
    auto picked = co_await rt::spawn_blocking(std::move(pick));
    // There are two layers to test: the outer one is empty when the blocking job itself gave no
    // result, the inner one when it ran but no path was chosen. Dereferencing twice is valid only
    // after both tests.
    if (!picked || !*picked) {
        // Cancelled (nothing is logged or shown), or no chooser could be
        // shown (its notice says so): the panel stays for another Save.
        window.post([](BackupWindow& w) { w.export_place_not_chosen(); });
        co_return;
    }
    // A place: the panel closes as the file is written.
    auto name = utf8_lossy((*picked)->filename().native());
    // Closing the panel and showing the task go in one post, so no other post can come between
    // them.
    window.post([name = std::move(name)](BackupWindow& w) {
        w.idle();
        w.task(backup_task(name));
    });
    // This empties the path in picked, so the display name had to be taken from it above.
    request.target = std::move(**picked);
    auto exported = co_await backup::export_setup_file(db, std::move(request));
    // This is posted before the result is looked at, so a failed export ends its task as well;
    // otherwise it would stay shown as working.
    window.post([](BackupWindow& w) { w.task(backup_task({})); });
    if (exported)
        show_toast(app, toast_exported, exported->file_name);
    else
        show_toast(app, toast_export_failed, std::string());
}

// The outcome of the clearing isn't examined: ScratchCleared says that the attempt is over, not
// that the folders are gone.
asio::awaitable<void> clear_scratch_task(db::DataPaths paths, rt::Sender<BackupCommand> to) {
    auto clear = [paths = std::move(paths)] { backup::clear_scratch_folders(paths); };
    co_await rt::spawn_blocking(std::move(clear));
    (void)to.send(ScratchCleared{});
}

// Each way out sends one ImportFileChosen: an empty one when no file was picked, the name with a
// problem when the read failed, or the name with the bytes.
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
    // A copy of the path, used by both the read job and the name below.
    const auto file = **picked;
    auto read = [file] {
        return read_chosen_file(file, backup::max_setup_file_bytes, std::chrono::minutes(2));
    };
    auto bytes = co_await rt::spawn_blocking(std::move(read));
    ImportFileChosen chosen;
    // The name only: the full path goes no further.
    chosen.name = utf8_lossy(file.filename().native());
    // As with the dialog, the outer layer is empty when the job gave no result, and the inner one
    // carries read_chosen_file's own error. Both end up as one text in why.
    if (!bytes || !*bytes) {
        const auto why = bytes ? bytes->error() : std::string("background task failed");
        tasks_log()->warn("the chosen setup file couldn't be read: {}", why);
        // The problem is told from the start of the error text, so this wording must stay in step
        // with the message read_chosen_file gives. Any other text, "background task failed"
        // included, counts as Unreadable.
        chosen.problem = why.starts_with("the file is larger than")
                             ? ImportFileChosen::Problem::TooLarge
                             : ImportFileChosen::Problem::Unreadable;
    } else {
        chosen.bytes = std::move(*bytes).value();
    }
    (void)to.send(std::move(chosen));
}

// PreviewEnded is sent for a refusal too, with its preview left unset, so the service learns that
// the task is over either way. The refusal is posted before that command goes.
asio::awaitable<void> preview_task(std::string name, std::string bytes, db::DataPaths paths,
                                   db::DatabaseService db, backup::PreviewOptions options,
                                   BackupPosts window, rt::Sender<BackupCommand> to) {
    auto answer = co_await backup::preview_setup_file(std::move(name), std::move(bytes),
                                                      std::move(paths), db, std::move(options));
    PreviewEnded ended;
    if (auto* refusal = std::get_if<backup::SetupRefusal>(&answer))
        post_refusal(window, std::move(*refusal));
    else
        ended.preview = std::make_shared<backup::SetupPreview>(
            std::get<backup::SetupPreview>(std::move(answer)));
    (void)to.send(std::move(ended));
}

// The import, step by step: the passwords open first, so that a wrong
// passphrase changes nothing and keeps the file for another try; then the
// merge, the keyring, the list's new servers and the notice. The scratch
// folder goes unless the file is kept.
asio::awaitable<void> import_task(db::DatabaseService db,
                                  std::shared_ptr<backup::SetupPreview> preview,
                                  db::SetupImportChoices choices, std::string passphrase,
                                  std::optional<std::int64_t> account, db::DataPaths paths,
                                  BackupPosts window, AppPosts app,
                                  std::optional<rt::NewsSender<SetupImported>> imports,
                                  rt::Sender<BackupCommand> to) {
    // Stays empty when the passwords aren't wanted or the file has none, and the import then runs
    // without them.
    std::vector<db::ExportedPassword> carried;
    // Passwords are opened only along with the servers. With export_secrets at 0 this block is
    // skipped even if both choices are on, and the passphrase is never looked at.
    if (choices.servers && choices.passwords && preview->counts.export_secrets > 0) {
        // A copy is handed over so that the preview stays whole: it goes back in ImportEnded after
        // a wrong passphrase, and the merge below reads it.
        auto database = preview->database;
        auto opened =
            co_await backup::open_setup_passwords(std::move(database), std::move(passphrase));
        if (!opened) {
            // Only a passphrase that is missing or doesn't fit waits for
            // another: a file whose sealed passwords are damaged, or sealed
            // in a way this version doesn't read, is refused as it is.
            const auto& failure = opened.error();
            using Failure = backup::ImportFailure::Kind;
            using Secrets = backup::SecretsError::Kind;
            // The secrets kind is consulted only when the failure is of kind Passphrase.
            const bool asks = failure.kind == Failure::NeedsPassphrase ||
                              (failure.kind == Failure::Passphrase &&
                               failure.secrets.kind == Secrets::WrongPassphrase);
            if (asks) {
                const auto problem = failure.kind == Failure::NeedsPassphrase
                                         ? ui::PassphraseProblem::Needed
                                         : ui::PassphraseProblem::Wrong;
                // The panel is still open here, as idle is posted further down, so the problem can
                // be shown in it. The scratch folder is left in place because the preview travels
                // back for another try, and nothing may use preview after that move.
                window.post([problem](BackupWindow& w) { w.passphrase_problem(problem); });
                (void)to.send(ImportEnded{std::move(preview)});
                co_return;
            }
            // A Crypto failure is put down to this side and shown as NotWritten; the remaining
            // kinds are put down to the file and shown as Damaged.
            const bool ours =
                failure.kind == Failure::Passphrase && failure.secrets.kind == Secrets::Crypto;
            post_refusal(window, backup::SetupRefusal{preview->file_name,
                                                      {},
                                                      ours ? backup::RefusalKind::NotWritten
                                                           : backup::RefusalKind::Damaged});
            // The file isn't kept after this refusal, so its folder goes and ImportEnded carries
            // no preview.
            backup::remove_scratch_folder(paths, preview->scratch);
            (void)to.send(ImportEnded{});
            co_return;
        }
        carried = std::move(*opened);
    }

    // From here on the import can't stop for a passphrase, so the panel may close. The name is
    // copied, which leaves the posted function independent of the preview.
    window.post([name = preview->file_name](BackupWindow& w) {
        w.idle();
        w.task(backup_task(name));
    });
    auto imported =
        co_await backup::import_setup_file(db, *preview, choices, account, std::move(carried));
    if (!imported) {
        // The file read fine in its preview: what failed is this PC's side
        // (the store, the disk), which import_setup_file has logged.
        post_refusal(window,
                     backup::SetupRefusal{preview->file_name, {}, backup::RefusalKind::NotWritten});
    } else {
        // The import reports ids, while the news carries whole servers, so the saved list is read
        // again and filtered by id. If that read fails, added stays empty, but the news and the
        // toast still go out.
        auto servers = co_await db::load_saved_servers(db);
        std::vector<db::SavedServer> added;
        if (servers)
            for (auto& server : *servers)
                if (std::find(imported->added_servers.begin(), imported->added_servers.end(),
                              server.id) != imported->added_servers.end())
                    added.push_back(std::move(server));
        if (imports)
            (void)imports->send(SetupImported{std::move(added), choices.settings});
        show_toast(app, toast_setup_imported, imported->summary);
    }
    // Reached after a failed import as well as a good one. The job owns copies of the paths and
    // the folder, and ImportEnded is sent after it has finished.
    auto remove = [paths, scratch = preview->scratch] {
        backup::remove_scratch_folder(paths, scratch);
    };
    co_await rt::spawn_blocking(std::move(remove));
    // Only an import that began its task ends it: one that stopped for its
    // passphrase never showed, and an export may still be under way.
    window.post([](BackupWindow& w) { w.task(backup_task({})); });
    (void)to.send(ImportEnded{});
}

ui::TaskView backup_task(std::string name) {
    ui::TaskView t;
    t.id = static_cast<std::int32_t>(ui::TaskKind::Backup);
    t.kind = ui::TaskKind::Backup;
    // An empty name leaves the phase at its default, which is how a task is reported as ended. The
    // id is the same in both cases, so the ending matches the task that was shown as working.
    if (!name.empty()) {
        t.phase = ui::TaskPhase::Working;
        t.name = std::move(name);
    }
    return t;
}

} // namespace tarnik::app

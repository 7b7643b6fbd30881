/*
 * Turns the bytes of a chosen file into a preview or a refusal. run_preview does the steps in
 * order: read the archive, find the manifest and a database, put that database into a scratch
 * folder (converting an older one first), clean its texts, inspect it, then count it against the
 * store. File and archive work is handed to rt::spawn_blocking and awaited. The steps share one
 * Preview, whose `scratch` tells preview_setup_file whether a refusal has a folder to remove.
 */
#include "app/src/backup/preview.hpp"

#include "app/src/files/file_write.hpp"
#include "db/src/schema.hpp"
#include "db/src/setup_check.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace tarnik::app::backup {

namespace asio = boost::asio;

namespace {

std::shared_ptr<spdlog::logger> preview_log() {
    static const auto l = log::get("tarnik::backup");
    return l;
}

// Writes an entry's bytes into the scratch folder, for this user only.
Result<void, std::string> write_scratch_file(const std::filesystem::path& file,
                                             const std::string& bytes) {
    return replace_file(file, bytes, 0600);
}

// One run's inputs and progress, kept in the frame of preview_setup_file. `scratch` is empty until
// the folder has been made.
struct Preview {
    std::string file_name;
    std::string bytes;
    db::DataPaths paths;
    db::DatabaseService db;
    PreviewOptions options;
    std::filesystem::path scratch;

    SetupRefusal refuse(RefusalKind kind, std::string detail = {}) const {
        return SetupRefusal{file_name, std::move(detail), kind};
    }
    // The reason goes to the log alone; the refusal returned carries just the kind and the file's
    // name.
    SetupRefusal damaged(std::string_view what, const std::string& why) const {
        preview_log()->warn("{}: {}", what, why);
        return refuse(RefusalKind::Damaged);
    }
};

asio::awaitable<PreviewAnswer> run_preview(Preview& p) {
    auto rules = setup_file_read_rules();
    // The archive's bytes are borrowed, not copied, so `p.bytes` must stay untouched until the
    // task has been awaited.
    auto read = [&bytes = p.bytes, rules] { return archive::read_zip_archive(bytes, rules); };
    auto archive = co_await rt::spawn_blocking(std::move(read));
    if (!archive)
        co_return p.damaged("the setup file couldn't be read", "background task failed");
    if (!*archive)
        co_return p.refuse(archive_error_is_damage(archive->error()) ? RefusalKind::Damaged
                                                                     : RefusalKind::NotSetupFile);
    // The manifest view and the entry pointers below refer into this vector; it has to live across
    // the awaits that write the entries out.
    const auto entries = std::move(*archive).value();
    std::optional<std::string_view> manifest;
    if (const auto* m = find_entry(entries, manifest_entry))
        manifest = m->data;
    // A missing manifest is no refusal: the facts then stay empty and the database decides.
    const auto facts = read_manifest(manifest);

    const auto* current = find_entry(entries, database_entry);
    // With both databases in the archive the current one wins and the older is ignored.
    const auto* previous = current ? nullptr : find_entry(entries, previous_database_entry);
    if (!current && !previous)
        co_return p.refuse(RefusalKind::NotSetupFile);
    // Format 1, or no readable number, goes on; 2 is refused before a folder is made. An archive
    // holding just the older database isn't held to this number.
    if (current && facts.format_version && *facts.format_version >= 2)
        co_return p.refuse(RefusalKind::Newer, facts.app_version);

    auto make = [paths = p.paths] { return make_scratch_folder(paths); };
    auto made = co_await rt::spawn_blocking(std::move(make));
    if (!made || !*made)
        co_return p.damaged("the import's scratch folder couldn't be made",
                            made ? made->error() : "background task failed");
    // Stored at once: a refusal from here on is what makes preview_setup_file remove the folder.
    p.scratch = made->value();
    // The name comes from the constant, not from the archive's entry, which may differ in case.
    const auto database = p.scratch / std::string(database_entry);

    if (current) {
        auto write = [database, current] { return write_scratch_file(database, current->data); };
        auto written = co_await rt::spawn_blocking(std::move(write));
        if (!written || !*written)
            co_return p.damaged("the setup file's database couldn't be taken out",
                                written ? written->error() : "background task failed");
    } else {
        if (!p.options.convert_previous)
            co_return p.damaged("the Tarnik 3 setup file couldn't be read",
                                "this build doesn't read Tarnik 3 setup files");
        // A folder of its own keeps the older database apart from the converted one, which is
        // expected as `database` one level up.
        const auto three = p.scratch / "three";
        auto write = [three, previous]() -> Result<void, std::string> {
            if (::mkdir(three.c_str(), 0700) != 0)
                return err(std::string(std::strerror(errno)));
            return write_scratch_file(three / std::string(previous_database_entry), previous->data);
        };
        auto written = co_await rt::spawn_blocking(std::move(write));
        if (!written || !*written)
            co_return p.damaged("the Tarnik 3 setup file couldn't be read",
                                written ? written->error() : "background task failed");
        auto previous_db = three / std::string(previous_database_entry);
        auto scratch = p.scratch;
        auto converted =
            co_await p.options.convert_previous(std::move(previous_db), std::move(scratch));
        if (!converted)
            co_return p.damaged("the Tarnik 3 setup file couldn't be read", converted.error());
    }

    const auto limit = p.options.check_time_limit;
    // The file's texts are cleaned where they enter, in this copy of ours:
    // what is counted and imported below is what client.db can hold.
    auto clean = [database, limit] { return db::clean_setup_texts(database, limit); };
    auto cleaned = co_await rt::spawn_blocking(std::move(clean));
    if (!cleaned || !*cleaned)
        co_return p.damaged("the setup file's database couldn't be read",
                            cleaned ? cleaned->error().display() : "background task failed");
    if (**cleaned > 0)
        preview_log()->info("texts of the setup file were cleaned (zero bytes, bytes that aren't "
                            "UTF-8) values={}",
                            **cleaned);
    auto inspect = [database, limit] { return db::inspect_setup_database(database, limit); };
    auto inspected = co_await rt::spawn_blocking(std::move(inspect));
    if (!inspected || !*inspected)
        co_return p.damaged("the setup file's database couldn't be read",
                            inspected ? inspected->error().display() : "background task failed");
    auto counts = co_await db::preview_setup_file(p.db, database);
    if (!counts)
        co_return p.damaged("the setup file's database couldn't be read", counts.error().display());
    // The number of schema steps serves as the newest version this build knows: with 12 steps,
    // user_version 12 passes and 13 is refused. This catches a newer database whose manifest is
    // absent or still says format 1.
    if (counts->user_version > static_cast<std::int64_t>(db::schema_steps().size()))
        co_return p.refuse(RefusalKind::Newer, facts.app_version);

    SetupPreview preview;
    preview.file_name = p.file_name;
    preview.database = database;
    preview.scratch = p.scratch;
    preview.app_version = facts.app_version;
    preview.created = facts.created;
    preview.account = facts.account;
    preview.counts = *counts;
    preview.launch_values = note_launch_values((*inspected)->launch_values);
    preview.launch_values_total = (*inspected)->launch_values_total;
    co_return preview;
}

} // namespace

asio::awaitable<PreviewAnswer> preview_setup_file(std::string file_name, std::string bytes,
                                                  db::DataPaths paths, db::DatabaseService db,
                                                  PreviewOptions options) {
    Preview p{std::move(file_name), std::move(bytes),   std::move(paths),
              std::move(db),        std::move(options), {}};
    auto answer = co_await run_preview(p);
    // The archive's bytes are no longer needed while the scratch folder goes.
    p.bytes = std::string();
    // A preview keeps its folder; a refusal before the folder was made has none to remove.
    if (std::holds_alternative<SetupRefusal>(answer) && !p.scratch.empty()) {
        auto remove = [paths = p.paths, scratch = p.scratch] {
            remove_scratch_folder(paths, scratch);
        };
        // Awaited, so the refusal is handed out after the removal has been tried; its outcome
        // doesn't change the answer.
        co_await rt::spawn_blocking(std::move(remove));
    }
    co_return answer;
}

} // namespace tarnik::app::backup

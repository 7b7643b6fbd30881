/*
 * Builds a setup file in stages: seal the passwords if there is a passphrase, copy the database in
 * memory, describe the copy in a manifest, then write both as an archive that replaces the target.
 * The first stage that fails ends the export with its error text. Sealing and writing run as
 * blocking jobs away from the coroutine, so their results come in two layers: whether the job ran,
 * and what its work returned. A separate summary counts what an export would hold without writing
 * anything.
 */
#include "app/src/backup/export.hpp"

#include "app/src/archive/zip_writer.hpp"
#include "app/src/backup/setup_file.hpp"
#include "app/src/backup/setup_secrets.hpp"
#include "app/src/files/file_write.hpp"
#include "db/src/identity.hpp"
#include "db/src/offline.hpp"
#include "db/src/overlay.hpp"
#include "db/src/passwords.hpp"
#include "db/src/servers.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"

#include <memory>

namespace tarnik::app::backup {

namespace asio = boost::asio;

namespace {

std::shared_ptr<spdlog::logger> export_log() {
    static const auto l = log::get("tarnik::backup");
    return l;
}

// Used when a blocking job itself failed, so there is no error from its work to pass on.
const std::string job_failed = "background task failed";

// Left empty when there is no passphrase: no values and no key go into the copy.
struct Sealed {
    std::vector<db::ExportedPassword> values;
    std::optional<db::ExportSecretKey> key;
};

asio::awaitable<Result<Sealed, std::string>> seal(std::string passphrase,
                                                  std::vector<db::ExportedPassword> passwords) {
    // The job owns the passphrase and the passwords by move, so it refers to nothing in the
    // coroutine's frame. Deriving the key is slow by design, which is why this runs as a blocking
    // job.
    auto work = [passphrase = std::move(passphrase),
                 passwords = std::move(passwords)]() -> Result<Sealed, std::string> {
        auto sealer = SecretSealer::make(passphrase);
        if (!sealer)
            return err(sealer.error().display());
        auto sealed = seal_passwords(*sealer, passwords);
        if (!sealed)
            return err(sealed.error().display());
        // The key row goes with the values, since they were sealed by this same sealer.
        return Sealed{std::move(*sealed), sealer->key_row()};
    };
    auto r = co_await rt::spawn_blocking(std::move(work));
    if (!r)
        co_return err(job_failed);
    co_return std::move(*r);
}

Result<void, std::string> write_setup_file(const std::filesystem::path& target,
                                           std::string_view database, const std::string& manifest,
                                           bool credentials) {
    // The entries are views of the caller's manifest and database bytes, which must outlive the
    // write. The manifest comes first in the archive.
    const archive::ZipWriteEntry entries[] = {{manifest_entry, manifest},
                                              {database_entry, database}};
    auto write = [&](int fd) -> Result<void, std::string> {
        auto w = archive::write_stored_zip(fd, entries);
        if (!w)
            return err(w.error().display());
        return {};
    };
    // Sealed passwords are still the user's own: the file stays theirs alone.
    return replace_file_with(target, write, credentials ? 0600 : 0644);
}

// Takes the request by reference, so the caller must keep it alive until this coroutine ends;
// export_setup_file does so by awaiting it with the request in its own frame.
asio::awaitable<Result<ExportReport, std::string>> run_export(db::DatabaseService db,
                                                              ExportRequest& r) {
    Sealed sealed;
    if (r.passphrase) {
        // A short passphrase ends the export before any password is loaded, rather than writing a
        // file without them.
        if (!passphrase_is_long_enough(*r.passphrase))
            co_return err(SecretsError{SecretsError::Kind::ShortPassphrase}.display());
        auto passwords = co_await db::load_stored_passwords(db);
        auto passphrase = *r.passphrase;
        auto s = co_await seal(std::move(passphrase), std::move(passwords));
        if (!s)
            co_return err(std::move(s).error());
        sealed = std::move(*s);
    }

    // The copy is made in memory and goes straight into the archive: no
    // scratch file is written and read back.
    auto values = std::move(sealed.values);
    auto key = std::move(sealed.key);
    auto made = co_await db::copy_setup_database(db, std::move(values), std::move(key));
    if (!made)
        co_return err(made.error().display());
    // Shared so that the write job can hold the copy without duplicating the database bytes, while
    // the counts stay readable here for the report.
    auto copy = std::make_shared<db::SetupCopy>(std::move(made).value());

    const auto manifest =
        manifest_text(manifest_for(copy->counts, r.account_name, r.steam_id, db::now_unix_ms()));
    // Decided by what the copy holds, not by whether a passphrase was given: a passphrase with no
    // passwords to seal gives 0 secrets and mode 0644.
    const bool credentials = copy->counts.export_secrets > 0;
    auto write = [target = r.target, copy, manifest, credentials] {
        return write_setup_file(target, copy->bytes, manifest, credentials);
    };
    auto written = co_await rt::spawn_blocking(std::move(write));
    if (!written)
        co_return err(job_failed);
    if (!*written)
        co_return err(written->error());
    // A file name on Linux is plain bytes and needn't be valid UTF-8, hence the lossy conversion
    // for display.
    ExportReport report{utf8_lossy(r.target.filename().native()), copy->counts};
    co_return report;
}

} // namespace

asio::awaitable<Result<ExportReport, std::string>> export_setup_file(db::DatabaseService db,
                                                                     ExportRequest request) {
    auto r = co_await run_export(db, request);
    if (r)
        export_log()->info("the setup was exported servers={} profiles={} passwords={}",
                           r->counts.servers, r->counts.offline_profiles, r->counts.export_secrets);
    else
        export_log()->warn("the setup couldn't be exported: {}", r.error());
    co_return r;
}

asio::awaitable<ExportSummary> summarise_export(db::DatabaseService db) {
    ExportSummary out;
    // Takes results of two shapes: a 64-bit count is used as it is, and a loaded list gives its
    // size. The `if constexpr` is needed because an integer has no size() and the other branch
    // wouldn't compile for it.
    auto counted = [](const char* what, auto r) -> std::int64_t {
        if (!r) {
            export_log()->warn("the {} for the export couldn't be counted: {}", what,
                               r.error().display());
            return 0;
        }
        if constexpr (std::is_same_v<std::decay_t<decltype(*r)>, std::int64_t>)
            return *r;
        else
            return static_cast<std::int64_t>(r->size());
    };
    // The four reads run one after another, and a failed one doesn't stop the rest: if the names
    // can't be read, the profiles and overlays are still counted.
    auto servers = co_await db::load_saved_servers(db);
    out.servers = counted("saved servers", std::move(servers));
    auto names = co_await db::load_player_names(db);
    out.names = counted("player names", std::move(names));
    auto profiles = co_await db::load_offline_profiles(db);
    out.profiles = counted("offline profiles", std::move(profiles));
    auto overlays = co_await db::count_overlay_items(db);
    out.overlays = counted("overlay layouts", std::move(overlays));
    co_return out;
}

} // namespace tarnik::app::backup

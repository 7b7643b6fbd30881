/*
 * Opens the sealed passwords of a setup file, then merges the chosen parts of that file into the
 * store. The two coroutines are meant to run in order: what open_setup_passwords returns is the
 * `carried` argument of import_setup_file. A refusal from the first comes before any write; once
 * the merge has succeeded, a password that can't be kept is reported but no longer fails the
 * import.
 */
#include "app/src/backup/import.hpp"

#include "db/src/passwords.hpp"
#include "db/src/setup_check.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"

#include <fmt/format.h>

namespace tarnik::app::backup {

namespace asio = boost::asio;

namespace {

std::shared_ptr<spdlog::logger> import_log() {
    static const auto l = log::get("tarnik::backup");
    return l;
}

ImportFailure database_failure(std::string text) {
    return ImportFailure{ImportFailure::Kind::Database, {}, std::move(text)};
}

// A negative count reads as 0; cast directly, -1 would become 18446744073709551615.
std::uint64_t count(std::int64_t n) {
    return n < 0 ? 0 : static_cast<std::uint64_t>(n);
}

} // namespace

std::string ImportFailure::display() const {
    switch (kind) {
    case Kind::NeedsPassphrase:
        return "the file's passwords need the passphrase they were saved with";
    case Kind::Passphrase:
        return secrets.display();
    case Kind::Database:
        return text;
    }
    return text;
}

// import_summary(3, 1, 0, -2) gives "3 servers, 1 name, 0 offline profiles, 0 overlay layouts".
std::string import_summary(std::int64_t servers, std::int64_t names, std::int64_t profiles,
                           std::int64_t overlays) {
    return fmt::format("{}, {}, {}, {}", count_phrase(count(servers), "server", "servers"),
                       count_phrase(count(names), "name", "names"),
                       count_phrase(count(profiles), "offline profile", "offline profiles"),
                       count_phrase(count(overlays), "overlay layout", "overlay layouts"));
}

asio::awaitable<Result<std::vector<db::ExportedPassword>, ImportFailure>>
open_setup_passwords(std::filesystem::path database, std::optional<std::string> passphrase) {
    auto work = [database = std::move(database), passphrase = std::move(passphrase)]()
        -> Result<std::vector<db::ExportedPassword>, ImportFailure> {
        auto secrets = db::read_sealed_secrets(database);
        if (!secrets)
            return err(database_failure(secrets.error().display()));
        // Tested before the passphrase, so a file with nothing sealed is not refused for lacking
        // one.
        if (secrets->sealed.empty())
            return std::vector<db::ExportedPassword>{};
        // An empty passphrase counts as none given: the answer is a request for one, not a failed
        // opening.
        if (!passphrase || passphrase->empty())
            return err(ImportFailure{ImportFailure::Kind::NeedsPassphrase, {}, {}});
        auto opened = open_sealed_secrets(*passphrase, *secrets);
        if (!opened)
            return err(ImportFailure{ImportFailure::Kind::Passphrase, opened.error(), {}});
        return std::move(*opened);
    };
    auto r = co_await rt::spawn_blocking(std::move(work));
    // Two layers of failure: `r` says whether the task ran, `*r` holds the result of the work
    // itself.
    if (!r)
        co_return err(database_failure("background task failed"));
    if (!*r)
        import_log()->info("the setup wasn't imported: {}", r->error().display());
    co_return std::move(*r);
}

asio::awaitable<Result<ImportReport, ImportFailure>>
import_setup_file(db::DatabaseService db, const SetupPreview& preview,
                  db::SetupImportChoices choices, std::optional<std::int64_t> account,
                  std::vector<db::ExportedPassword> carried) {
    // Passwords go with their servers: leaving out either part drops them here, before the merge
    // sees them.
    if (!choices.servers || !choices.passwords)
        carried.clear();
    auto database = preview.database;
    auto merged = co_await db::merge_setup_database(db, std::move(database), choices, account,
                                                    std::move(carried));
    if (!merged) {
        import_log()->error("the setup couldn't be imported: {}", merged.error().display());
        co_return err(database_failure(merged.error().display()));
    }

    ImportReport report;
    // The ids come from the merge's answer, so the keyring step has to follow it.
    for (auto& p : merged->passwords) {
        const auto id = p.server_id;
        auto password = std::move(p.password);
        auto kept = co_await db::remember_server_password(db, id, std::move(password));
        // A true value counts as not protected, the same as an error; false alone is success.
        if (!kept || *kept) {
            import_log()->warn(
                "an imported password couldn't be protected: {} server={}",
                kept ? std::string("no keyring could hold it") : kept.error().display(), id);
            report.unprotected_passwords.push_back(id);
        }
    }
    report.servers = merged->servers;
    report.names = merged->player_names;
    report.profiles = merged->offline_profiles;
    report.overlays = merged->overlay_items;
    report.added_servers = std::move(merged->new_server_ids);
    report.summary = import_summary(report.servers, report.names, report.profiles, report.overlays);
    import_log()->info("a setup was imported servers={} names={} profiles={} overlays={}",
                       report.servers, report.names, report.profiles, report.overlays);
    co_return report;
}

} // namespace tarnik::app::backup

#pragma once
// Importing a previewed setup file: the carried passwords are opened with
// the file's passphrase before anything is written (a passphrase that
// doesn't open them all refuses the whole import), then the chosen parts
// are merged into client.db in one transaction and the passwords go into
// the desktop keyring. The scratch folder is left to the caller
// (remove_scratch_folder), which keeps the preview for another try of the
// passphrase.

#include "app/src/backup/setup_file.hpp"
#include "app/src/backup/setup_secrets.hpp"
#include "db/src/backup.hpp"
#include "db/src/service.hpp"
#include "rt/src/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app::backup {

struct ImportReport {
    std::int64_t servers = 0;
    std::int64_t names = 0;
    std::int64_t profiles = 0;
    std::int64_t overlays = 0;
    std::vector<std::int64_t> added_servers; // the new ids, in the order added
    // Servers whose password couldn't be put into the keyring: each was
    // warned about; the server stays imported.
    std::vector<std::int64_t> unprotected_passwords;
    // "3 servers, 1 name, 2 offline profiles, 1 overlay layout"
    std::string summary;
};

struct ImportFailure {
    enum class Kind {
        NeedsPassphrase, // the file's passwords were chosen, but no passphrase given
        Passphrase,      // the passphrase or the sealed values didn't open (`secrets`)
        Database,        // reading the file or the merge failed (`text`)
    };
    Kind kind = Kind::Database;
    SecretsError secrets;
    std::string text;

    std::string display() const;
};

// The file's sealed passwords, opened with its passphrase, before anything
// is written: all or none. A file without any needs no passphrase. Logs
// why they didn't open (target tarnik::backup).
boost::asio::awaitable<Result<std::vector<db::ExportedPassword>, ImportFailure>>
open_setup_passwords(std::filesystem::path database, std::optional<std::string> passphrase);

// Merges the chosen parts in one transaction and puts the `carried`
// passwords (opened, by the file's server ids) of the servers it added into
// the keyring. Logs "a setup was imported" with the counts, or why it
// wasn't (target tarnik::backup).
boost::asio::awaitable<Result<ImportReport, ImportFailure>>
import_setup_file(db::DatabaseService db, const SetupPreview& preview,
                  db::SetupImportChoices choices, std::optional<std::int64_t> account,
                  std::vector<db::ExportedPassword> carried);

// The notice's text: the four counts as phrases joined by ", ".
std::string import_summary(std::int64_t servers, std::int64_t names, std::int64_t profiles,
                           std::int64_t overlays);

} // namespace tarnik::app::backup

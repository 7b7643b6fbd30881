#pragma once
// Exporting the setup to a file the user chose: a consistent copy of
// client.db without caches, secrets or this PC's paths, the server passwords
// only sealed with a passphrase, and a manifest, written as a setup file
// beside the target and renamed over it. The file chooser and the notice
// are the backup service's; this is the work between them, run from its
// export task.

#include "db/src/backup.hpp"
#include "db/src/paths.hpp"
#include "db/src/service.hpp"
#include "rt/src/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tarnik::app::backup {

struct ExportRequest {
    std::filesystem::path target; // the chosen file
    db::DataPaths paths;          // the program's folders
    std::string account_name;     // the active account's display name; "" without one
    std::uint64_t steam_id = 0;   // 0 without an account
    // Server passwords travel only sealed with a passphrase of at least 8
    // characters; without one the file holds none.
    std::optional<std::string> passphrase;
};

struct ExportReport {
    std::string file_name; // the target's last component as text
    db::SetupContents counts;
};

// Collects the passwords (with a passphrase), copies and prepares the
// database in memory and writes the setup file from there. Logs "the setup
// was exported" or "the setup couldn't be exported: {error}" (target
// tarnik::backup); the error is the failing step's own text.
boost::asio::awaitable<Result<ExportReport, std::string>> export_setup_file(db::DatabaseService db,
                                                                            ExportRequest request);

// What an export would hold, for the export panel. A count that can't be
// read is 0 and logged.
struct ExportSummary {
    std::int64_t servers = 0;
    std::int64_t names = 0;
    std::int64_t profiles = 0;
    std::int64_t overlays = 0;

    bool operator==(const ExportSummary&) const = default;
};
boost::asio::awaitable<ExportSummary> summarise_export(db::DatabaseService db);

} // namespace tarnik::app::backup

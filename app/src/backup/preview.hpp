#pragma once
// Looking at a chosen setup file before anything of the user's setup is
// touched: is it a setup file this version can import, what does it hold
// against the user's own database, and what would it pass to DayZ. Its
// database is taken out of the archive into a scratch folder, checked on a
// connection of its own, then counted by the store. The answer is a
// preview, which keeps the scratch folder for the import, or a refusal,
// which leaves no scratch folder behind.

#include "app/src/backup/setup_file.hpp"
#include "db/src/paths.hpp"
#include "db/src/service.hpp"
#include "rt/src/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>

namespace tarnik::app::backup {

// Turns the previous major version's database (`previous`, inside the
// scratch folder) into "setup.db" in the scratch folder, touching neither
// the user's database nor the desktop keyring. The takeover supplies it.
using ConvertPreviousSetup = std::function<boost::asio::awaitable<Result<void, std::string>>(
    std::filesystem::path previous, std::filesystem::path scratch)>;

struct PreviewOptions {
    // Reading Tarnik 3 setup files; without it they are refused as damaged.
    ConvertPreviousSetup convert_previous;
    std::chrono::milliseconds check_time_limit = std::chrono::seconds(30);
};

using PreviewAnswer = std::variant<SetupPreview, SetupRefusal>;

// `bytes` is the whole chosen file, `file_name` its name as shown. Every
// refusal other than "not a setup file" and "newer" is logged at warn
// (target tarnik::backup) with its reason.
boost::asio::awaitable<PreviewAnswer> preview_setup_file(std::string file_name, std::string bytes,
                                                         db::DataPaths paths,
                                                         db::DatabaseService db,
                                                         PreviewOptions options = {});

} // namespace tarnik::app::backup

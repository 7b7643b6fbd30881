#pragma once
// A setup database from a file someone else made is looked at on a
// read-only connection of its own before the store attaches it: its pages
// must be sound, every table the import reads must be a table (a view could
// run anything, or never end), and the look has a time limit. What it
// brings to DayZ's command line and mod folders is listed on the way, and
// the import reads its sealed passwords the same way.

#include "db/src/backup.hpp"
#include "db/src/error.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::db {

// One value of a setup file that a launch would pass to DayZ.
struct SetupLaunchValue {
    enum class Kind {
        ServerArguments,  // a saved server's extra launch arguments
        ProfileArguments, // an offline profile's extra launch arguments
        AccountArguments, // the launch settings' extra arguments
        LocalModFolder,   // a local mod folder of an offline profile
    };
    Kind kind = Kind::ServerArguments;
    std::string owner; // the server's or profile's name; empty for the settings
    std::string text;  // cut to max_outside_text_bytes

    bool operator==(const SetupLaunchValue&) const = default;
};

inline constexpr std::size_t max_listed_launch_values = 200;

struct SetupFileFacts {
    // The first max_listed_launch_values, servers first, then profiles,
    // their mod folders and the settings.
    std::vector<SetupLaunchValue> launch_values;
    std::int64_t launch_values_total = 0;

    bool operator==(const SetupFileFacts&) const = default;
};

// Blocking. Fails with the reason the file can't be taken: not a sound
// SQLite file, a name the import reads that isn't a table, or the look
// taking longer than `time_limit`.
DbResult<SetupFileFacts> inspect_setup_database(const std::filesystem::path& file,
                                                std::chrono::milliseconds time_limit);

// Blocking, on the caller's own copy of a setup database (the preview's
// scratch copy), which it changes: in every table the import reads, a text
// with zero bytes loses them and one that isn't UTF-8 has each bad sequence
// replaced, so that what reaches client.db is text the store can hold. A
// row whose cleaned text its table refuses (it meets another row's key)
// goes. The file's triggers are dropped first: nothing of its own runs.
// Gives how many values were cleaned.
DbResult<std::uint64_t> clean_setup_texts(const std::filesystem::path& file,
                                          std::chrono::milliseconds time_limit);

// What `export_secret` and `export_secret_key` hold (a file without them
// holds no passwords). Blocking, on a read-only connection of its own.
struct SealedSecrets {
    std::optional<ExportSecretKey> key;
    std::vector<ExportedPassword> sealed; // kind "server_password" only
};
DbResult<SealedSecrets> read_sealed_secrets(const std::filesystem::path& file);

} // namespace tarnik::db

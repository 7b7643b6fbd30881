#pragma once
// The maintenance service's one message: what the Maintenance screen's
// callbacks, the crash notice, the start-up task and the service's own
// tasks send it.

#include "app/src/crashreport/crash_report.hpp"
#include "app/src/maintenance/storage.hpp"
#include "db/src/paths.hpp"
#include "db/src/service.hpp"
#include "db/src/session.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::mods {
class ModsService;
}

namespace tarnik::app {

namespace maintenance_cmd {

// From the start-up task once the database is open.
struct Configure {
    db::DataPaths paths;
    std::vector<std::filesystem::path> libraries;
    std::filesystem::path backups_folder;
    std::optional<std::filesystem::path> profile_folder;
    db::DatabaseService db;
    // Kept versions go through it, under its lock; none without Steam.
    std::shared_ptr<mods::ModsService> mods;
    // The folders were named with --data: a move restarts with the new one
    // named the same way, and its note lies beside the new place.
    bool data_from_command_line = false;
};
// The screen's callbacks, in their order.
enum class Act {
    PageOpened,
    DismissCrash,
    MeasureStorage,
    FreeSpace,
    LoadLastSession,
    OpenCrashReport,
    CopyCrashError,
    OpenCrashFolder,
    OpenLogFolder,
    CopyLatestLog,
    SaveSupportFile,
    CopyInstallId,
    OpenDataFolder,
    ChooseNewPlace,
    MoveFiles,
    StopMove,
};
struct Do {
    Act act;
};

// The tasks' answers.
struct StorageProgress {
    std::int32_t place = 1;
};
struct StorageMeasured {
    std::shared_ptr<const StorageFindings> findings;
};
struct SpaceFreed {
    std::uint64_t bytes = 0;
};
struct NewPlaceChosen {
    std::optional<std::filesystem::path> folder;
};
// Success, or the error's text.
struct MoveEnded {
    std::optional<std::string> error;
};
struct FilesSize {
    std::uint64_t bytes = 0;
};
struct InstallIdReady {
    std::string digest;
};
struct LastSessionLoaded {
    std::shared_ptr<const CrashFindings> findings;
    db::LastSession session;
};

} // namespace maintenance_cmd

using MaintenanceCommand =
    std::variant<maintenance_cmd::Configure, maintenance_cmd::Do, maintenance_cmd::StorageProgress,
                 maintenance_cmd::StorageMeasured, maintenance_cmd::SpaceFreed,
                 maintenance_cmd::NewPlaceChosen, maintenance_cmd::MoveEnded,
                 maintenance_cmd::FilesSize, maintenance_cmd::InstallIdReady,
                 maintenance_cmd::LastSessionLoaded>;

} // namespace tarnik::app

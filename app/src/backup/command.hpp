#pragma once
// The backup service's one message: what the Backup screen's callbacks,
// the server list service, the snapshot run and the service's own tasks
// send it.

#include "db/src/accounts.hpp"
#include "db/src/paths.hpp"
#include "db/src/service.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace tarnik::app::backup {
struct SetupPreview;
}

namespace tarnik::app {

namespace backup_cmd {

// The start-up's results: the active account, the folders and the store.
struct Context {
    std::optional<db::SteamAccount> account;
    std::optional<db::DataPaths> folders;
    std::optional<db::DatabaseService> db;
};
struct AccountChanged {
    db::SteamAccount account;
};
// Counts what an export would hold, for the export panel.
struct Summarise {};
// Saves the setup to a file the user chooses; the server passwords go
// only with a passphrase of 8 characters or more.
struct Export {
    bool passwords = false;
    std::string passphrase;
};
struct ChooseImportFile {};
// The chosen file's name and bytes; none when the chooser was cancelled.
// A file that couldn't be read comes with why, and no bytes.
struct ImportFileChosen {
    enum class Problem {
        None,
        TooLarge,   // larger than any setup file can be
        Unreadable, // a link, no regular file, a stalled or failed read
    };
    std::optional<std::string> name;
    std::string bytes;
    Problem problem = Problem::None;
};
// The parts of a setup file to import.
struct ImportParts {
    bool servers = false;
    bool names = false;
    bool profiles = false;
    bool overlays = false;
    bool settings = false;
    bool passwords = false;
};
// Imports the previewed file's chosen parts; the passphrase opens its
// passwords.
struct Import {
    ImportParts parts;
    std::string passphrase;
};
// A demo state of the snapshot run, by name.
struct ShowDemo {
    std::string name;
};

// The service's own tasks' answers: what an export would hold; a preview
// that ended (with the previewed file, or none when it was refused); an
// import that ended (with its file back when its passwords didn't open, to
// wait for another passphrase).
struct Counted {
    std::int64_t servers = 0;
    std::int64_t names = 0;
    std::int64_t profiles = 0;
    std::int64_t overlays = 0;
};
struct PreviewEnded {
    std::shared_ptr<backup::SetupPreview> preview;
};
struct ImportEnded {
    std::shared_ptr<backup::SetupPreview> keep;
};
// The scratch folders an earlier run left behind are gone.
struct ScratchCleared {};

} // namespace backup_cmd

using BackupCommand =
    std::variant<backup_cmd::Context, backup_cmd::AccountChanged, backup_cmd::Summarise,
                 backup_cmd::Export, backup_cmd::ChooseImportFile, backup_cmd::ImportFileChosen,
                 backup_cmd::Import, backup_cmd::ShowDemo, backup_cmd::Counted,
                 backup_cmd::PreviewEnded, backup_cmd::ImportEnded, backup_cmd::ScratchCleared>;

} // namespace tarnik::app

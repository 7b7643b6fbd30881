#pragma once
// The backup service's one message: what the Backup screen's callbacks,
// the server list service, the snapshot run and the service's own tasks
// send it.

#include "db/src/accounts.hpp"
#include "db/src/backup.hpp"
#include "db/src/paths.hpp"
#include "db/src/service.hpp"

#include <optional>
#include <string>
#include <variant>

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
struct ImportFileChosen {
    std::optional<std::string> name;
    std::string bytes;
};
// Imports the previewed file's chosen parts; the passphrase opens its
// passwords.
struct Import {
    db::SetupImportChoices choices;
    std::string passphrase;
};
// A demo state of the snapshot run, by name.
struct ShowDemo {
    std::string name;
};

} // namespace backup_cmd

using BackupCommand =
    std::variant<backup_cmd::Context, backup_cmd::AccountChanged, backup_cmd::Summarise,
                 backup_cmd::Export, backup_cmd::ChooseImportFile, backup_cmd::ImportFileChosen,
                 backup_cmd::Import, backup_cmd::ShowDemo>;

} // namespace tarnik::app

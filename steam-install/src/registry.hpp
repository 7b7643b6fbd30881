#pragma once
// The one write the program makes into Steam's files: the account Steam
// signs in with next, the AutoLoginUser line of <home>/.steam/registry.vdf.

#include "rt/src/result.hpp"
#include "rt/src/unique_fd.hpp"
#include "steam-install/src/install.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tarnik::steam_install {

// The file's text with its AutoLoginUser line set to the account; none when
// the file has no such line.
std::optional<std::string> with_auto_login_user(std::string_view registry, std::string_view name);

// How many copies of registry.vdf the backup folder keeps, newest first.
inline constexpr std::size_t registry_backups_kept = 5;

// What a write into Steam's files has put in place but not yet flushed to
// disk: the files it wrote, the folders whose entries it changed, and the
// backup folder whose oldest copies go once the new copy is on disk.
// Dropped unflushed, the files are still in place; only a crash of the
// system before the disk caught up could tell.
class RegistryFlush {
public:
    void add(rt::UniqueFd file, std::filesystem::path folder);
    void trim_backups_in(std::filesystem::path folder);
    // Flushes each file, then each folder, then trims the backups (only
    // when every flush went well); the first failure. Blocking file work.
    std::error_code flush();

private:
    std::vector<rt::UniqueFd> files_;
    std::vector<std::filesystem::path> folders_;
    std::filesystem::path backups_;
};

// Sets AutoLoginUser. The file is replaced whole through a temporary file
// beside it renamed over it, so any reader (Steam starting) finds the old
// file or the new one, never a part, and a full disk, which fails the write
// before the rename, leaves the old file as it was. A name with a control
// character is refused: it would add lines to the file. With a backup
// folder, the bytes as read are first copied there as
// "registry.vdf-<UTC time>" (owner-only); a copy that can't be written
// writes nothing.
//
// The flush to disk is left to the caller (RegistryFlush): it waits on
// whatever else the file system has to write first, tens of milliseconds
// on a busy disk, and a Steam that is to start signed in as the account
// needs only the renamed file, so a caller that starts Steam does so before
// it flushes. File systems that write a renamed file's data before the
// rename (ext4, btrfs) keep the old file or the new one whole through a
// crash in between; others may find the new one empty, and the copy
// unwritten. Blocking file work: runs on the blocking pool.
Result<RegistryFlush, std::string>
write_auto_login_user(const std::optional<SteamInstall>& install, std::string_view account_name,
                      const std::filesystem::path& backup_folder = {});

// write_auto_login_user and its flush at once.
Result<void, std::string> set_auto_login_user(const std::optional<SteamInstall>& install,
                                              std::string_view account_name,
                                              const std::filesystem::path& backup_folder = {});

// Copies `bytes` into `folder` as "registry.vdf-<UTC time>" (0600, flushed
// with its folder) and keeps only the newest five copies; the copy's path.
Result<std::filesystem::path, std::string> back_up_registry(const std::filesystem::path& folder,
                                                            std::string_view bytes);

} // namespace tarnik::steam_install

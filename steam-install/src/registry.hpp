#pragma once
// The one write the program makes into Steam's files: the account Steam
// signs in with next, the AutoLoginUser line of <home>/.steam/registry.vdf.

#include "rt/src/result.hpp"
#include "steam-install/src/install.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::steam_install {

// The file's text with its AutoLoginUser line set to the account; none when
// the file has no such line.
std::optional<std::string> with_auto_login_user(std::string_view registry, std::string_view name);

// How many copies of registry.vdf the backup folder keeps, newest first.
inline constexpr std::size_t registry_backups_kept = 5;

// Sets AutoLoginUser. The file is replaced whole through a temporary file
// beside it, so a crash or a full disk leaves the old file as it was. A
// name with a control character is refused: it would add lines to the file.
// With a backup folder, the bytes as read are first copied there as
// "registry.vdf-<UTC time>" (owner-only, synced), the oldest copies beyond
// the newest five removed; a copy that can't be made writes nothing.
// Blocking file work: runs on the blocking pool.
Result<void, std::string> set_auto_login_user(const std::optional<SteamInstall>& install,
                                              std::string_view account_name,
                                              const std::filesystem::path& backup_folder = {});

// Copies `bytes` into `folder` as "registry.vdf-<UTC time>" (0600, synced
// with its folder) and keeps only the newest five copies; the copy's path.
Result<std::filesystem::path, std::string> back_up_registry(const std::filesystem::path& folder,
                                                            std::string_view bytes);

} // namespace tarnik::steam_install

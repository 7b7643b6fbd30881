#pragma once
// The one write the program makes into Steam's files: the account Steam
// signs in with next, the AutoLoginUser line of <home>/.steam/registry.vdf.

#include "rt/src/result.hpp"
#include "steam-install/src/install.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tarnik::steam_install {

// The file's text with its AutoLoginUser line set to the account; none when
// the file has no such line.
std::optional<std::string> with_auto_login_user(std::string_view registry, std::string_view name);

// Sets AutoLoginUser. The file is replaced whole through a temporary file
// beside it, so a crash or a full disk leaves the old file as it was. A
// name with a control character is refused: it would add lines to the file.
// Blocking file work: runs on the blocking pool.
Result<void, std::string> set_auto_login_user(const std::optional<SteamInstall>& install,
                                              std::string_view account_name);

} // namespace tarnik::steam_install

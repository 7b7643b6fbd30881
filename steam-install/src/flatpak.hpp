#pragma once
// Which host folders a Flatpak Steam's sandbox may see, from Flatpak's
// application metadata and override files.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::steam_install {

// The "filesystems" value of a key file's [Context] group, if any.
std::optional<std::string> context_filesystems(std::string_view key_file);

// Applies a "filesystems" value to the list: each folder it names is moved
// to the end, or removed for a "!" entry. Flatpak's words for the desktop's
// standard folders and parts of the host system are left out.
void apply_filesystems(std::vector<std::filesystem::path>& list, std::string_view value,
                       const std::filesystem::path& home);

// The Flatpak Steam's host folders besides its data folder. `xdg_data_home`
// is XDG_DATA_HOME when set; `system_root` is "/" outside tests.
std::vector<std::filesystem::path>
flatpak_extra_roots(const std::filesystem::path& home,
                    const std::optional<std::filesystem::path>& xdg_data_home,
                    const std::filesystem::path& system_root);

} // namespace tarnik::steam_install

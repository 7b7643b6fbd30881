/*
 * Works out which host folders a sandboxed Steam may see by reading Flatpak's key files.
 * flatpak_extra_roots takes its base list from the first installation whose metadata can be read,
 * the user's before the system's, and then lays the override files over it. For each file,
 * context_filesystems pulls out one value and apply_filesystems edits the running list with it, so
 * a file applied later wins over an earlier one.
 */
#include "steam-install/src/flatpak.hpp"

#include "rt/src/text.hpp"
#include "steam-install/src/bounded_read.hpp"
#include "steam-install/src/install.hpp"
#include "steam-install/src/paths.hpp"

#include <algorithm>

namespace tarnik::steam_install {

namespace fs = std::filesystem;

std::optional<std::string> context_filesystems(std::string_view key_file) {
    bool in_context = false;
    while (!key_file.empty()) {
        auto end = key_file.find('\n');
        auto line = trim_unicode_space(key_file.substr(0, end));
        // Without a newline the rest must become empty: npos + 1 wraps to 0, so substr would give
        // the same text again and the loop would never end.
        key_file = end == std::string_view::npos ? std::string_view() : key_file.substr(end + 1);
        if (line.starts_with('[')) {
            // Any other group header switches this off again, so the same key in another group is
            // ignored.
            in_context = line == "[Context]";
            continue;
        }
        constexpr std::string_view key = "filesystems=";
        if (in_context && line.starts_with(key))
            return std::string(line.substr(key.size()));
    }
    return std::nullopt;
}

void apply_filesystems(std::vector<fs::path>& list, std::string_view value, const fs::path& home) {
    while (!value.empty()) {
        auto end = value.find(';');
        auto piece = trim_unicode_space(value.substr(0, end));
        value = end == std::string_view::npos ? std::string_view() : value.substr(end + 1);
        if (piece.empty())
            continue;
        const bool removal = piece.starts_with('!');
        if (removal)
            piece.remove_prefix(1);
        // At most one mode is cut off, since access rights don't matter here: "!~/Games/:ro"
        // becomes a removal of "~/Games/", and the loop below then drops the slash.
        for (std::string_view mode : {":ro", ":rw", ":create"})
            if (piece.ends_with(mode)) {
                piece.remove_suffix(mode.size());
                break;
            }
        while (piece.ends_with('/'))
            piece.remove_suffix(1);

        fs::path folder;
        if (piece == "home" || piece == "~")
            folder = home;
        else if (piece == "host")
            folder = "/";
        else if (piece.starts_with("~/"))
            folder = home / std::string(piece.substr(2));
        else if (piece.starts_with('/'))
            folder = std::string(piece);
        else
            continue; // xdg-download, host-os and the like

        // Erasing first keeps a folder from being listed twice. Only an equal folder goes:
        // "!/mnt/games" leaves "/mnt" in place.
        std::erase_if(list, [&](const fs::path& p) { return same_path(p, folder); });
        if (!removal)
            list.push_back(std::move(folder));
    }
}

std::vector<fs::path> flatpak_extra_roots(const fs::path& home,
                                          const std::optional<fs::path>& xdg_data_home,
                                          const fs::path& system_root) {
    const fs::path user_data =
        xdg_data_home && !xdg_data_home->empty() ? *xdg_data_home : home / ".local" / "share";
    const fs::path user = user_data / "flatpak";
    const fs::path system = system_root / "var" / "lib" / "flatpak";
    const std::string app(flatpak_steam_id);

    std::vector<fs::path> roots;
    bool decided = false;
    for (const auto& installation : {user, system}) {
        auto text = read_bounded_or_none(
            installation / "app" / app / "current" / "active" / "metadata", flatpak_file_limit);
        if (!text)
            continue;
        decided = true;
        // A metadata file without the key gets the default folders, while a key with an empty
        // value leaves the list empty.
        if (auto value = context_filesystems(*text))
            apply_filesystems(roots, *value, home);
        else
            roots = {"/mnt", "/media", "/run/media"};
        break;
    }
    if (!decided)
        roots = {"/mnt", "/media", "/run/media"};

    // The order decides who wins: a user's "!/mnt" is applied after the system files and removes a
    // "/mnt" they added.
    for (const auto& installation : {system, user})
        for (const std::string& name : {std::string("global"), app})
            if (auto text =
                    read_bounded_or_none(installation / "overrides" / name, flatpak_file_limit))
                if (auto value = context_filesystems(*text))
                    apply_filesystems(roots, *value, home);
    return roots;
}

} // namespace tarnik::steam_install

#pragma once
// DayZ learns its mods from one "-mod=" argument of Windows paths separated
// by ";". The mods lie deep in the Steam libraries, so DayZ's folder gets
// short, stable symbolic links to them: "!Workshop" holds one per installed
// mod, "TNK" the mods of the launch at hand, and the argument names the
// "TNK" links. Blocking file work: it runs on the blocking pool.

#include "rt/src/result.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::mods {

inline constexpr std::string_view workshop_link_folder = "!Workshop";
inline constexpr std::string_view launch_link_folder_name = "TNK";
// The most characters a link name takes from a title.
inline constexpr std::size_t link_title_chars = 80;
// A file name's limit on Linux; a name with its "_<id>" suffix must fit.
inline constexpr std::size_t link_name_bytes = 255;

// One mod to link. Without a folder the mod isn't installed: linking it
// fails with FolderMissing before anything on disk is looked at.
struct ModToLink {
    std::string title;
    std::optional<std::filesystem::path> folder;
    std::uint64_t workshop_id = 0;
    bool operator==(const ModToLink&) const = default;
};

struct LinkedMod {
    std::string name;
    std::filesystem::path link;
    std::uint64_t workshop_id = 0;
    bool operator==(const LinkedMod&) const = default;
};

struct LaunchLinks {
    std::filesystem::path game_folder;
    std::vector<LinkedMod> links;
    bool operator==(const LaunchLinks&) const = default;
};

struct ModLinkError {
    enum class Kind {
        NotALink,        // path: a real file or folder where a link must go
        FolderMissing,   // path: the mod's folder isn't a folder
        LinkFailed,      // path, error: the system refused
        ArgumentTooLong, // needed, left
    };
    Kind kind = Kind::LinkFailed;
    std::filesystem::path path;
    std::string error;
    std::uint64_t needed = 0;
    std::uint64_t left = 0;

    static ModLinkError not_a_link(std::filesystem::path p);
    static ModLinkError folder_missing(std::filesystem::path p);
    static ModLinkError link_failed(std::filesystem::path p, std::string error);
    static ModLinkError argument_too_long(std::uint64_t needed, std::uint64_t left);

    std::string display() const;
    bool operator==(const ModLinkError&) const = default;
};

std::string display_mod_link_error(const ModLinkError& e);

template <class T>
using LinkResult = Result<T, ModLinkError>;

// What FolderMissing names for a mod that isn't installed.
std::filesystem::path not_installed_folder(std::uint64_t workshop_id);

// "@" and a file-name-safe form of the title (the id when nothing is left).
std::string mod_link_name(std::string_view title, std::uint64_t workshop_id);

// One name per mod, in order; no two equal when letter case is ignored
// (full Unicode lower-casing). The first mod keeps a shared name, later ones
// get "_<id>" added.
std::vector<std::string> assign_link_names(const std::vector<ModToLink>& mods);

// Full Unicode lower-casing of UTF-8 text (invalid bytes read as U+FFFD).
std::string unicode_lower(std::string_view text);

// The form in which two link targets are compared.
std::string link_target_key(const std::filesystem::path& target);

// The path itself (not followed) is a symbolic link.
bool is_mod_link(const std::filesystem::path& path);

LinkResult<void> ensure_mod_link(const std::filesystem::path& link,
                                 const std::filesystem::path& target);

// Unlinks a link; anything else is NotALink and stays.
LinkResult<void> remove_mod_link(const std::filesystem::path& path);

// Links the mods into <game>/!Workshop.
LinkResult<LaunchLinks> link_installed_mods(const std::filesystem::path& game_folder,
                                            const std::vector<ModToLink>& mods);

// Drops "!Workshop" links that lead nowhere or into another Steam's
// Workshop folder, then links every installed mod.
LinkResult<void> refresh_workshop_links(const std::filesystem::path& game_folder,
                                        const std::vector<ModToLink>& installed,
                                        const std::vector<std::filesystem::path>& content_folders);

std::filesystem::path launch_link_folder(const std::filesystem::path& game_folder);

// Makes the launch's links in `launch_folder`, removing other links there.
LinkResult<LaunchLinks> link_launch_mods(const std::filesystem::path& game_folder,
                                         const std::filesystem::path& launch_folder,
                                         const std::vector<ModToLink>& mods);

// Removes the "!Workshop" links that lead to no folder; how many went.
LinkResult<std::uint64_t> remove_dead_workshop_links(const std::filesystem::path& game_folder);

// The launch's whole link job: refresh "!Workshop" (a failure there is only
// logged), then link the launch's mods into "TNK".
LinkResult<LaunchLinks> run_link_job(const std::vector<std::filesystem::path>& libraries,
                                     const std::filesystem::path& game_folder,
                                     const std::vector<ModToLink>& installed,
                                     const std::vector<ModToLink>& launch_mods);

// The path as DayZ sees it: relative with "\" inside the game folder,
// "Z:" and the whole path with "\" outside it.
std::string game_path(const std::filesystem::path& game_folder, const std::filesystem::path& path);

// "-mod=" and the links' game paths joined with ";".
std::string mod_argument(const LaunchLinks& links);

// The characters a text takes on DayZ's command line: UTF-16 code units,
// and the two quotes that a blank in it brings.
std::uint64_t command_line_length(std::string_view text);

// The argument, or ArgumentTooLong when it takes more than `room`.
LinkResult<std::string> mod_argument_within(const LaunchLinks& links, std::uint64_t room);

} // namespace tarnik::mods

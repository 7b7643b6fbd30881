#pragma once
// Which AppImage file this process runs from. The AppImage's runtime reads
// the program's image through one open file and names that file to the
// program in TARNIK_APPIMAGE_FILE ("<device>:<inode>"). An update renames
// another file over the AppImage's path at any moment, so a start that was
// on its way in meanwhile runs the build that was there before: it is
// still the old build, and must neither count as the new one's first
// start nor install anything over it.
// Blocking file work.

#include <filesystem>
#include <string_view>

namespace tarnik::app {

inline constexpr std::string_view appimage_file_variable = "TARNIK_APPIMAGE_FILE";

enum class RunsInstalled {
    Yes,     // the file at the AppImage's path is the one this process came from
    No,      // another file has been put there since this process began
    Unknown, // started without the runtime saying which file, or unreadable
};

// Whether the AppImage at `appimage` is still the file this process came
// from.
RunsInstalled runs_installed(const std::filesystem::path& appimage);

} // namespace tarnik::app

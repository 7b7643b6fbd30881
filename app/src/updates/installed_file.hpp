#pragma once
// The file an install puts at the AppImage's path, as its first-start
// marker names it, and what stands at that path now.
//
// A device number isn't kept across a reboot (a btrfs subvolume's is handed
// out at mount, device-mapper and USB devices are numbered in the order
// they come up), and `cp` over a file keeps its inode while it replaces its
// bytes. So the marker names the file by where it lies (device and inode)
// and by what it is (its size, modification time and SHA-256, which the
// install checked before it installed). The place and the time settle it
// without a read when all of them hold; anything else is settled by the
// size and the SHA-256 alone, and a device number never decides.
// Blocking file work.

#include "app/src/updates/start_image.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::app {

struct InstalledFile {
    FileId id;
    // What the file is; none in a marker written before installs named
    // its bytes, which then has only the id to go by.
    std::optional<std::uint64_t> size;
    std::int64_t mtime_ns = 0;
    std::string sha256;

    bool names_bytes() const { return size.has_value() && sha256.size() == 64; }
    bool operator==(const InstalledFile&) const = default;
};

// "<device>:<inode> <size> <mtime in ns> <sha256>", as the marker keeps it
// (only "<device>:<inode>" without its bytes), and back: none for text that
// isn't either.
std::string installed_file_text(const InstalledFile& file);
std::optional<InstalledFile> parse_installed_file(std::string_view text);

// The file at `path` (not through a link at its name), known to have the
// SHA-256 `sha256`: no byte of it is read. None when no regular file is
// there.
std::optional<InstalledFile> installed_file_at(const std::filesystem::path& path,
                                               const std::string& sha256);
// The same with its SHA-256 read from it.
std::optional<InstalledFile> installed_file_of(const std::filesystem::path& path);

// What stands at the AppImage's path against the install the marker names
// by its bytes. The AppImage is read only when its place or time differ
// from the install's, or to tell it from a copy of the kept build.
enum class AtAppImage {
    Install,   // the install's file
    KeptBuild, // the build kept as `previous`: the install's rename never came
    Another,   // neither: a file put there by someone else, the player's own
};
AtAppImage at_appimage(const std::filesystem::path& appimage, const std::filesystem::path& previous,
                       const InstalledFile& named);

} // namespace tarnik::app

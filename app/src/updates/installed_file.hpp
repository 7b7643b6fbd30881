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
#include <sys/stat.h>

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
// (only "<device>:<inode>" without its bytes, and "<device>:<inode> <size>
// <mtime in ns>" for a file named by its place and time alone), and back:
// none for text that isn't one of them.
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
// by its bytes, and the build it kept (`kept`, the file the install left at
// `previous`, by its place and time; none in a marker written before
// installs named it). The AppImage is read only when its place, time or
// size differ from the install's, or to tell it from a copy of the kept
// build.
enum class AtAppImage {
    Install,   // the install's file
    KeptBuild, // the build kept as `previous`, one file under both names: the rename never came
    // A file with the kept build's bytes beside it: where links can't be
    // made, the build the install copied from, its rename never come; else
    // a copy of it put there since.
    KeptCopy,
    // The kept build itself, renamed back over the install: `previous` is
    // gone, and the AppImage is the file it was.
    KeptRenamedBack,
    Another, // none of them: a file put there by someone else, the player's own
};
AtAppImage at_appimage(const std::filesystem::path& appimage, const std::filesystem::path& previous,
                       const InstalledFile& named,
                       const std::optional<InstalledFile>& kept = std::nullopt);

// Whether the file `st` describes is `file` by its inode, size and
// modification time: a rename keeps all three, and a reboot only the
// device number may change.
bool same_file_as_named(const struct stat& st, const InstalledFile& file);

} // namespace tarnik::app

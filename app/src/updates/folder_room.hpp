#pragma once
// The room an update needs in a folder: what the folder's file system says
// it has, and the line that says what is missing, which the install beside
// the AppImage and the download into the data folder share. Its amounts add
// up as they are shown: what is needed is rounded up, what is free rounded
// down, and both are shown finely enough that they never read the same
// where one falls short of the other. Blocking file work (statvfs).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::app {

// Who a line that says what would let an update through is said to: a
// start without a window, which the player starts again ("and start Tarnik
// again"), or the window's About card, which offers Try again ("then press
// Try again").
enum class SaidTo { Start, Window };

// What a folder's file system says of its room.
struct FolderRoom {
    // The bytes this user may still write there; none from a file system
    // that says nothing of its size (a FUSE folder without statfs gives
    // zeros).
    std::optional<std::uint64_t> free;
    // The least a file takes there, and the step its size grows in: the
    // file system's fragment (f_frsize), else its block (f_bsize).
    std::uint64_t block = 4096;
    // It has the bytes, but no inode to make a file with.
    bool no_files_left = false;
};

FolderRoom room_in(const std::filesystem::path& folder);
// The same of a folder open as `fd`, which a name put in its place since
// can't change.
FolderRoom room_in_open(int fd);

// What `bytes` take as one file there: whole blocks, and at least one.
std::uint64_t in_blocks(std::uint64_t bytes, const FolderRoom& room);

// Whether a folder with `room` can't take `need` bytes: it says it has
// fewer free, or no file left to make. One that says nothing of its size
// is tried.
bool short_of(const FolderRoom& room, std::uint64_t need);

// Whether a failed call's errno is the folder's room running out.
bool out_of_room(int code);

// A room line's three amounts: `need` rounded up, `free` rounded down, and
// what to free more, which is their difference as shown (nothing once
// `free` is enough). One step of rounding for all three, fine enough to
// show the difference to two figures, never coarser than
// format_byte_size's.
struct RoomAmounts {
    std::string need;
    std::string free;
    std::string more;
};
RoomAmounts room_amounts(std::uint64_t need, std::uint64_t free);

// What is said of `folder` without room for `need` bytes ("there isn't
// room for it in ..."): what it has, what to free there, and `elsewhere`,
// the other way through ("or move ..."). A file system with the bytes but
// no file left to make, or a quota that refuses them, is said as such.
// `cause`, when not 0, is the errno of the write that failed there.
std::string no_room(const std::filesystem::path& folder, std::uint64_t need, const FolderRoom& room,
                    std::string_view elsewhere, int cause = 0);

} // namespace tarnik::app

#include "app/src/updates/folder_room.hpp"

#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <sys/statvfs.h>

namespace tarnik::app {

namespace fs = std::filesystem;

namespace {

FolderRoom room_of(const struct statvfs& v) {
    FolderRoom room;
    const std::uint64_t unit = v.f_frsize != 0 ? v.f_frsize : v.f_bsize;
    if (unit != 0)
        room.block = unit;
    if (v.f_blocks == 0)
        return room;
    // Held at the largest count: a file system that says more (a FUSE one
    // may say anything) has room enough.
    const unsigned __int128 free = static_cast<unsigned __int128>(v.f_bavail) * unit;
    room.free = free > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(free);
    room.no_files_left = v.f_files > 0 && v.f_favail == 0;
    return room;
}

// The step format_byte_size shows `n` to.
std::uint64_t usual_step(std::uint64_t n) {
    if (n < 1'000)
        return 1;
    if (n < 1'000'000)
        return 1'000;
    if (n < 10'000'000)
        return 100'000;
    if (n < 1'000'000'000)
        return 1'000'000;
    return 100'000'000;
}

// `n`, a whole number of `step`s (a power of ten), in its unit with the
// decimals that show that step exactly, and at least those
// format_byte_size gives it: "51.0005 MB", "2.0 MB", "600 B".
std::string shown_to(std::uint64_t n, std::uint64_t step) {
    struct Unit {
        std::uint64_t size;
        const char* name;
    };
    const Unit unit = n < 1'000           ? Unit{1, "B"}
                      : n < 1'000'000     ? Unit{1'000, "kB"}
                      : n < 1'000'000'000 ? Unit{1'000'000, "MB"}
                                          : Unit{1'000'000'000, "GB"};
    const auto finest = std::min(step, usual_step(n));
    int decimals = 0;
    for (auto s = finest; s < unit.size; s *= 10)
        ++decimals;
    if (decimals == 0)
        return fmt::format("{} {}", n / unit.size, unit.name);
    return fmt::format("{}.{:0{}} {}", n / unit.size, n % unit.size / finest, decimals, unit.name);
}

} // namespace

FolderRoom room_in(const fs::path& folder) {
    struct statvfs v {};
    if (::statvfs(folder.c_str(), &v) != 0)
        return {};
    return room_of(v);
}

FolderRoom room_in_open(int fd) {
    struct statvfs v {};
    if (::fstatvfs(fd, &v) != 0)
        return {};
    return room_of(v);
}

std::uint64_t in_blocks(std::uint64_t bytes, const FolderRoom& room) {
    const auto block = std::max<std::uint64_t>(room.block, 1);
    return std::max<std::uint64_t>(1, (bytes + block - 1) / block) * block;
}

bool short_of(const FolderRoom& room, std::uint64_t need) {
    return (room.free && *room.free < need) || room.no_files_left;
}

bool out_of_room(int code) {
    return code == ENOSPC || code == EDQUOT;
}

RoomAmounts room_amounts(std::uint64_t need, std::uint64_t free) {
    const auto apart = need > free ? need - free : free - need;
    // The step finer, a power of ten at a time, until the difference is
    // ten of them at least: rounded to it, the two amounts differ as they
    // do, and what to free is shown to two figures.
    auto step = usual_step(std::max(need, free));
    while (step > 1 && apart > 0 && step * 10 > apart)
        step /= 10;
    const auto need_shown = (need / step + (need % step != 0 ? 1 : 0)) * step;
    const auto free_shown = free / step * step;
    const auto more = need_shown > free_shown ? need_shown - free_shown : 0;
    return {shown_to(need_shown, step), shown_to(free_shown, step), shown_to(more, step)};
}

std::string no_room(const fs::path& folder, std::uint64_t need, const FolderRoom& room,
                    std::string_view elsewhere, int cause) {
    const auto where = utf8_lossy(folder.native());
    const auto failed =
        cause != 0 ? fmt::format("a write there failed ({}); ", errno_text(cause)) : std::string();
    if (room.free && *room.free < need) {
        const auto amounts = room_amounts(need, *room.free);
        return fmt::format("there isn't room for it in {}: {}it needs {} free there, where {} are "
                           "free; free {} more there, {}",
                           where, failed, amounts.need, amounts.free, amounts.more, elsewhere);
    }
    if (room.no_files_left)
        return fmt::format("there isn't room for it in {}: {}its file system can't make another "
                           "file there (it has no inodes left); remove some files there, {}",
                           where, failed, elsewhere);
    const auto amounts = room_amounts(need, room.free.value_or(0));
    return fmt::format("there isn't room for it in {}: {}it needs {} free there{}, and the disk "
                       "refused it (a quota may allow less); free some space there, {}",
                       where, failed, amounts.need,
                       room.free ? fmt::format(", where {} are free", amounts.free) : std::string(),
                       elsewhere);
}

} // namespace tarnik::app

#include "app/src/archive/zip_format.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <thread>

namespace tarnik::app::archive {

namespace {

std::uint32_t crc32_of(std::string_view bytes) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    const auto* p = reinterpret_cast<const Bytef*>(bytes.data());
    std::size_t left = bytes.size();
    // zlib's length is an unsigned int: an entry may be longer.
    while (left > 0) {
        const auto n = static_cast<uInt>(
            std::min<std::size_t>(left, std::numeric_limits<uInt>::max() / 2 + 1));
        crc = ::crc32(crc, p, n);
        p += n;
        left -= n;
    }
    return static_cast<std::uint32_t>(crc);
}

} // namespace

std::uint32_t zip_crc32(std::string_view bytes) {
    // A large entry (a setup's database) is summed in parts at once, which
    // zlib joins: one core sums about 4 GB/s, so a part of less than a
    // megabyte costs less than starting a thread for it.
    constexpr std::size_t part_at_least = std::size_t{1} << 20;
    constexpr std::size_t most_parts = 4;
    const std::size_t parts =
        std::min<std::size_t>({most_parts, bytes.size() / part_at_least,
                               std::max(1u, std::thread::hardware_concurrency())});
    if (parts < 2)
        return crc32_of(bytes);
    const std::size_t size = bytes.size() / parts;
    std::array<std::uint32_t, most_parts> crcs{};
    std::array<std::thread, most_parts - 1> others;
    for (std::size_t i = 1; i < parts; ++i) {
        const auto part = bytes.substr(i * size, i + 1 == parts ? std::string_view::npos : size);
        others[i - 1] = std::thread([&crcs, i, part] { crcs[i] = crc32_of(part); });
    }
    crcs[0] = crc32_of(bytes.substr(0, size));
    for (std::size_t i = 1; i < parts; ++i)
        others[i - 1].join();
    uLong crc = crcs[0];
    for (std::size_t i = 1; i < parts; ++i) {
        const std::size_t length = i + 1 == parts ? bytes.size() - i * size : size;
        crc = ::crc32_combine(crc, crcs[i], static_cast<z_off_t>(length));
    }
    return static_cast<std::uint32_t>(crc);
}

} // namespace tarnik::app::archive

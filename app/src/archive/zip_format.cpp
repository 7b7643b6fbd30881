#include "app/src/archive/zip_format.hpp"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace tarnik::app::archive {

std::uint32_t zip_crc32(std::string_view bytes) {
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

} // namespace tarnik::app::archive

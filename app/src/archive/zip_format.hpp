#pragma once
// What the ZIP writer and reader share: the record signatures, the fixed
// date every entry carries, and the archive's CRC-32.

#include <cstdint>
#include <string_view>

namespace tarnik::app::archive {

inline constexpr std::uint32_t local_header_signature = 0x04034B50;
inline constexpr std::uint32_t central_header_signature = 0x02014B50;
inline constexpr std::uint32_t end_record_signature = 0x06054B50;

inline constexpr std::size_t local_header_size = 30;
inline constexpr std::size_t central_header_size = 46;
inline constexpr std::size_t end_record_size = 22;

// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320); 0 for no bytes.
std::uint32_t zip_crc32(std::string_view bytes);

} // namespace tarnik::app::archive

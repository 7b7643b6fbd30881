/*
 * Writes an archive of uncompressed entries to a file descriptor in a single forward pass. Each
 * entry goes out as local header, name and data, while its central record is collected in memory;
 * the directory and the end record follow last. Nothing is gone back to, so CRC and size must be
 * known before a header is written. An error ends the pass and leaves the bytes already written in
 * place.
 */
#include "app/src/archive/zip_writer.hpp"

#include "app/src/archive/zip_format.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace tarnik::app::archive {

namespace {

constexpr std::uint16_t version = 20;
constexpr std::uint16_t utf8_names = 0x0800;
// DOS date: years since 1980 from bit 9, month from bit 5, day below. 0x0021 is 0, 1 and 1, so 1
// January 1980.
constexpr std::uint16_t first_of_1980 = 0x0021;
// Sizes and offsets have 32-bit fields; a value from here on doesn't fit.
constexpr std::uint64_t u32_end = 1ull << 32;

// ZIP fields are little-endian: 0x0800 is written as 00 08.
void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

Result<void, ZipWriteError> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // One write moves at most this much on Linux anyway.
        const auto chunk = std::min<std::size_t>(bytes.size(), 1u << 30);
        const ssize_t n = ::write(fd, bytes.data(), chunk);
        if (n < 0) {
            // A signal came before anything was written, so the same bytes are tried again.
            if (errno == EINTR)
                continue;
            return err(ZipWriteError{ZipWriteError::Kind::Io, errno});
        }
        // write may take fewer bytes than it was given; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

Result<void, ZipWriteError> too_large() {
    return err(ZipWriteError{ZipWriteError::Kind::TooLarge, 0});
}

// The fields from "version needed" to "extra field length", which the local
// and central headers share.
void put_common(std::string& out, std::uint32_t crc, std::uint32_t size, std::uint16_t name_size) {
    put16(out, version);
    put16(out, utf8_names);
    put16(out, 0); // stored
    put16(out, 0); // 00:00:00
    put16(out, first_of_1980);
    put32(out, crc);
    // Compressed and uncompressed size, equal because the data is only stored.
    put32(out, size);
    put32(out, size);
    put16(out, name_size);
    put16(out, 0); // no extra field
}

} // namespace

std::string ZipWriteError::display() const {
    if (kind == Kind::TooLarge)
        return "a file is too large for the archive";
    return std::strerror(os_error);
}

Result<void, ZipWriteError> write_stored_zip(int fd, std::span<const ZipWriteEntry> entries) {
    std::string directory;
    std::uint64_t offset = 0;
    for (const auto& entry : entries) {
        std::string name(entry.name);
        // ZIP names use forward slashes: "a\b.txt" becomes "a/b.txt", with its length unchanged.
        std::replace(name.begin(), name.end(), '\\', '/');
        // Checked before the casts below, which would otherwise cut the lengths short without
        // notice.
        if (name.size() > std::numeric_limits<std::uint16_t>::max() || entry.data.size() >= u32_end)
            return too_large();
        const auto crc = zip_crc32(entry.data);
        const auto size = static_cast<std::uint32_t>(entry.data.size());
        const auto name_size = static_cast<std::uint16_t>(name.size());

        std::string local;
        local.reserve(local_header_size + name.size());
        put32(local, local_header_signature);
        put_common(local, crc, size, name_size);
        local += name;
        if (auto w = write_all(fd, local); !w)
            return w;
        if (auto w = write_all(fd, entry.data); !w)
            return w;

        put32(directory, central_header_signature);
        put16(directory, version); // made by: version 2.0, host 0
        put_common(directory, crc, size, name_size);
        put16(directory, 0); // no comment
        put16(directory, 0); // disk 0
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        // Still the place of this entry's local header, as offset is advanced only afterwards.
        // After a first entry with a 5-byte name and 10 bytes of data, the second one's is 30 + 5
        // + 10 = 45.
        put32(directory, static_cast<std::uint32_t>(offset));
        directory += name;

        offset += local.size() + entry.data.size();
        // Applies after the last entry too, since offset is then the start of the directory and
        // must fit the end record.
        if (offset >= u32_end)
            return too_large();
    }
    if (entries.size() > std::numeric_limits<std::uint16_t>::max() || directory.size() >= u32_end)
        return too_large();

    std::string end;
    end.reserve(end_record_size);
    put32(end, end_record_signature);
    put16(end, 0); // this disk
    put16(end, 0); // the directory's disk
    // Entries on this disk, then entries in all: the same number for an archive in one piece.
    put16(end, static_cast<std::uint16_t>(entries.size()));
    put16(end, static_cast<std::uint16_t>(entries.size()));
    put32(end, static_cast<std::uint32_t>(directory.size()));
    put32(end, static_cast<std::uint32_t>(offset));
    put16(end, 0); // no comment
    if (auto w = write_all(fd, directory); !w)
        return w;
    return write_all(fd, end);
}

} // namespace tarnik::app::archive

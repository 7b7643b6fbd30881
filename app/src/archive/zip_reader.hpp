#pragma once
// Reading a ZIP archive held whole in memory. Every size, offset and CRC-32
// is checked against the archive itself, and nothing is read outside the
// buffer. Entry names are only compared, never made into paths.

#include "rt/src/result.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app::archive {

struct ZipEntry {
    std::string name; // UTF-8, invalid sequences replaced by U+FFFD
    std::string data; // the uncompressed bytes

    bool operator==(const ZipEntry&) const = default;
};

struct ZipReadError {
    enum class Kind {
        NotZip,             // "this isn't a .zip"
        Damaged,            // "the archive is damaged"
        CutShort,           // "the archive is cut short"
        UnknownCompression, // "the archive uses a compression Tarnik doesn't read"
        TooLarge,           // "the archive is larger than {n} MiB"
    };
    Kind kind = Kind::Damaged;
    std::uint64_t limit = 0; // TooLarge: the most bytes read

    std::string display() const;
    bool operator==(const ZipReadError&) const = default;
};

// An entry to read, found by its whole name in any ASCII case; only the
// first entry of that name is read.
struct ZipWanted {
    std::string name;
    std::optional<std::uint64_t> max_bytes; // its uncompressed size at most
};

// What a reader accepts. A deflated entry may grow at most `max_expansion`
// times its stored size (and never past the size it declares), so a small
// archive can't make the reader fill memory.
struct ZipReadRules {
    std::uint64_t max_archive_bytes = 256ull * 1024 * 1024;
    std::uint64_t max_expansion = 100;
    // Empty: every entry is read. Otherwise only these, and the others are
    // left out of the answer (their records are still checked).
    std::vector<ZipWanted> only;
};

// The entries in central-directory order, directories ("name/") left out.
// The entry count and the central directory's place come from the end
// record, which must sit right after the directory and reach, with its
// comment, to the end of the archive: an end record inside a comment is
// passed over.
Result<std::vector<ZipEntry>, ZipReadError> read_zip_archive(std::string_view bytes,
                                                             const ZipReadRules& rules = {});

} // namespace tarnik::app::archive

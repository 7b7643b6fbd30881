#pragma once
// Writing a ZIP archive of whole files, each stored uncompressed, with a
// fixed date (1 January 1980) and no extra fields: the same bytes for the
// same entries, readable by any ZIP reader.

#include "rt/src/result.hpp"

#include <span>
#include <string>
#include <string_view>

namespace tarnik::app::archive {

// One file of the archive; the caller owns the bytes.
struct ZipWriteEntry {
    std::string_view name; // backslashes are written as slashes
    std::string_view data;
};

struct ZipWriteError {
    enum class Kind {
        TooLarge, // a name, an entry, an offset or the count past what ZIP holds
        Io,       // the file's own write error
    };
    Kind kind = Kind::Io;
    int os_error = 0; // Io

    // "a file is too large for the archive", or the system's text.
    std::string display() const;
    bool operator==(const ZipWriteError&) const = default;
};

// Writes the entries in order to `fd`, from where it stands (an empty file):
// local headers and data, the central directory, the end record. What was
// written before a failure stays in the file.
Result<void, ZipWriteError> write_stored_zip(int fd, std::span<const ZipWriteEntry> entries);

} // namespace tarnik::app::archive

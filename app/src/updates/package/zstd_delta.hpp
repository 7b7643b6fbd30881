#pragma once
// Delta packages: one zstd frame compressed with the older package as its
// prefix (what `zstd --patch-from=OLD` makes and reads), so a release needs
// only what changed between two AppImages. libzstd is on every desktop,
// decodes a patch of a 100 MB package in well under a second, finds moved
// blocks through its long-distance matcher, and its frames carry their own
// checksum; the result is checked against the signed feed all the same.
// Blocking file work; the release tool makes them, the update applies them.

#include "rt/src/result.hpp"

#include <cstdint>
#include <filesystem>
#include <string>

namespace tarnik::app {

// A file open for reading, and its path as what is said of it names it.
struct DeltaInput {
    int fd = -1;
    std::string shown;
};
// The file a patch makes: a plain name, made in the folder open as
// `folder` and never through a link at that name.
struct DeltaOutput {
    int folder = -1;
    std::filesystem::path name;
    std::string shown;
};

// Writes `out` (a new file, 0600) from `base` patched with `delta`: exactly
// one frame, and at most `max_out` bytes. The error is its text; a failure
// leaves no `out`.
Result<std::uint64_t, std::string> apply_zstd_delta(const DeltaInput& base, const DeltaInput& delta,
                                                    const DeltaOutput& out, std::uint64_t max_out);
// The same by the files' paths.
Result<std::uint64_t, std::string> apply_zstd_delta(const std::filesystem::path& base,
                                                    const std::filesystem::path& delta,
                                                    const std::filesystem::path& out,
                                                    std::uint64_t max_out);

// Writes the delta from `base` to `target` into `out` at the zstd level
// given (1 is fast, 19 small).
Result<std::uint64_t, std::string> make_zstd_delta(const std::filesystem::path& base,
                                                   const std::filesystem::path& target,
                                                   const std::filesystem::path& out, int level);

} // namespace tarnik::app

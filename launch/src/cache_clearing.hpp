#pragma once
// What clearing DayZ's caches did, kept apart from fixbugs.hpp so the
// list's hooks name it without the deletion code's headers.

#include <cstdint>

namespace tarnik::launch {

// Folders deleted, and folders found that couldn't be (each logged).
struct CacheClearing {
    std::uint64_t cleared = 0;
    std::uint64_t failed = 0;
    bool operator==(const CacheClearing&) const = default;
};

} // namespace tarnik::launch

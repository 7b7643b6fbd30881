#pragma once

#include <cerrno>
#include <system_error>

namespace tarnik::rt {

// What the system call that just failed left in errno, as an error code.
inline std::error_code last_error() {
    return {errno, std::system_category()};
}

} // namespace tarnik::rt

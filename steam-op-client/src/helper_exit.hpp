#pragma once
// The client's reading of the helper's exit status.

#include <optional>
#include <string>

namespace tarnik::steam_op_client {

struct HelperExit {
    enum class Kind {
        Done,           // 0
        Failed,         // 1
        BadRequest,     // 2
        StdoutClosed,   // 3
        NotAttached,    // 4
        Cancelled,      // 5
        LibraryMissing, // 127: the loader found no libsteam_api.so
        Unknown,        // anything else; `status` holds it
    };
    Kind kind = Kind::Unknown;
    int status = 0;
    bool operator==(const HelperExit&) const = default;
};

HelperExit helper_exit_from_status(int status);

// "None", "Some(Done)", "Some(Unknown(9))": for the log.
std::string debug_helper_exit(const std::optional<HelperExit>& exit);

} // namespace tarnik::steam_op_client

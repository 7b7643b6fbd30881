/*
 * Maps the helper's exit status to a named kind, keeping the number beside it, and words the
 * result for the log.
 */
#include "steam-op-client/src/helper_exit.hpp"

namespace tarnik::steam_op_client {

HelperExit helper_exit_from_status(int status) {
    using K = HelperExit::Kind;
    switch (status) {
    case 0:
        return {K::Done, 0};
    case 1:
        return {K::Failed, 1};
    case 2:
        return {K::BadRequest, 2};
    case 3:
        return {K::StdoutClosed, 3};
    case 4:
        return {K::NotAttached, 4};
    case 5:
        return {K::Cancelled, 5};
    case 127:
        return {K::LibraryMissing, 127};
    // A status of 6, say, becomes Unknown with 6 kept, which debug_helper_exit prints as
    // Some(Unknown(6)).
    default:
        return {K::Unknown, status};
    }
}

std::string debug_helper_exit(const std::optional<HelperExit>& exit) {
    if (!exit)
        return "None";
    // Indexed by the kind's value, so the names must stay in the order of HelperExit::Kind, with
    // one for each.
    static constexpr const char* names[] = {"Done",           "Failed",      "BadRequest",
                                            "StdoutClosed",   "NotAttached", "Cancelled",
                                            "LibraryMissing", "Unknown"};
    std::string name = names[static_cast<int>(exit->kind)];
    if (exit->kind == HelperExit::Kind::Unknown)
        name += "(" + std::to_string(exit->status) + ")";
    return "Some(" + name + ")";
}

} // namespace tarnik::steam_op_client

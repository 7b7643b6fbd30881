#include "steam-op-client/src/helper_path.hpp"

#include <system_error>

namespace tarnik::steam_op_client {

std::filesystem::path helper_program_path() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.has_parent_path())
        return std::filesystem::path("helper") / "tarnik-steam-op";
    return exe.parent_path() / "helper" / "tarnik-steam-op";
}

} // namespace tarnik::steam_op_client

/*
 * Derives the helper's path from the running program's own: a link to /opt/app/main gives
 * /opt/app/helper/tarnik-steam-op. Nothing here checks that the file exists.
 */
#include "steam-op-client/src/helper_path.hpp"

#include <system_error>

namespace tarnik::steam_op_client {

Result<std::filesystem::path, std::string>
helper_program_path(const std::filesystem::path& exe_link) {
    std::error_code ec;
    // Returns the link's target as stored, which may be relative; hence the check below.
    auto exe = std::filesystem::read_symlink(exe_link, ec);
    if (ec)
        return err("the running program's path couldn't be read from " + exe_link.string() + ": " +
                   ec.message());
    if (!exe.is_absolute())
        return err("the running program's path isn't absolute: " + exe.string());
    return exe.parent_path() / "helper" / "tarnik-steam-op";
}

} // namespace tarnik::steam_op_client

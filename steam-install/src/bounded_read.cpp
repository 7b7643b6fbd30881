/*
 * Hands the path and limit to rt's regular-file reader; the optional form goes through the first,
 * so both keep the same bound and differ only in whether the error survives.
 */
#include "steam-install/src/bounded_read.hpp"

#include "rt/src/regular_file.hpp"

namespace tarnik::steam_install {

Result<std::string, std::error_code> read_bounded(const std::filesystem::path& p,
                                                  std::size_t limit) {
    return rt::read_regular_file(p, limit);
}

std::optional<std::string> read_bounded_or_none(const std::filesystem::path& p, std::size_t limit) {
    auto r = read_bounded(p, limit);
    if (!r)
        return std::nullopt;
    return std::move(*r);
}

} // namespace tarnik::steam_install

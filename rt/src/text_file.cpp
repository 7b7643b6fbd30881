/*
 * Reads a file through rt::read_regular_file under the size limit and passes its text on only when
 * it is valid UTF-8.
 */
#include "rt/src/text_file.hpp"

#include "rt/src/regular_file.hpp"
#include "rt/src/text.hpp"

namespace tarnik {

std::optional<std::string> read_utf8_file(const std::filesystem::path& path, std::size_t limit) {
    auto text = rt::read_regular_file(path, limit);
    if (!text || !is_valid_utf8(*text))
        return std::nullopt;
    return std::move(*text);
}

} // namespace tarnik

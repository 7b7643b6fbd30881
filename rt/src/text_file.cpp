#include "rt/src/text_file.hpp"

#include "rt/src/text.hpp"

#include <fstream>
#include <iterator>

namespace tarnik {

std::optional<std::string> read_utf8_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || !is_valid_utf8(text))
        return std::nullopt;
    return text;
}

} // namespace tarnik

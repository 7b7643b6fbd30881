#pragma once
// The country of a server from its IPv4 address, and the flag pictures.

#include "app/src/view/country_index.hpp"

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

// The two-letter code of the range that holds a dotted IPv4 address (blanks
// around it are ignored); none for anything else, or a range without a
// country ("--"). "ZZ" marks reserved ranges and is returned as it is.
std::optional<std::string> country_code_for_address(std::string_view address);

// The same search over a given table of 6-byte entries (see embedded_data.hpp).
std::optional<std::string> country_code_in(std::string_view table, std::string_view address);

// A PNG that decodes to 8-bit RGBA, as an RGBA image; none otherwise.
std::optional<QImage> decode_flag_image(std::string_view png);

// Every flag of the built-in table, decoded in table order: entry i is the
// picture of the i-th code (an empty image when it doesn't decode).
std::vector<std::string> flag_codes();
std::vector<QImage> decode_flag_images();

} // namespace tarnik::app

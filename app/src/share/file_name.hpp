#pragma once
// The name proposed for an exported server file.

#include "app/src/share/share_record.hpp"

#include <string>
#include <string_view>

namespace tarnik::app::share {

// The first 60 characters of `name`, each one that is not an ASCII letter,
// digit, space, "-" or "_" (nor a letter or number from U+00AA upwards)
// replaced by "_", trimmed.
std::string file_name_part(std::string_view name);

// "<name part>_<address>_<game port>_<stamp>.tnk"; the name is "server"
// when the record has none.
std::string export_file_name(const ShareRecord& record, std::string_view stamp);

} // namespace tarnik::app::share

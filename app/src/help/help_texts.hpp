#pragma once
// The help pages' own texts, in topic order.

#include <array>
#include <string_view>

namespace tarnik::app::help {

struct PageText {
    std::string_view id;
    std::string_view icon; // a name of the shared icon set
    std::string_view body;
};

const std::array<PageText, 11>& help_page_texts();

} // namespace tarnik::app::help

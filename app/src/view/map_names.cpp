/*
 * Looks a map's lower-cased id up in a fixed table of shown names. An id that isn't there comes
 * back as it was given, with its own case.
 */
#include "app/src/view/map_names.hpp"

#include "app/src/view/text_util.hpp"

#include <utility>

namespace tarnik::app {

std::string map_display_name(std::string_view map) {
    static constexpr std::pair<std::string_view, std::string_view> table[] = {
        {"pnw", "Pacific Northwest"}, {"enoch", "Livonia"},           {"banov", "Banov"},
        {"iztek", "Iztek"},           {"sakhal", "Sakhal"},           {"rostow", "Rostow"},
        {"namalsk", "Namalsk"},       {"esseker", "Esseker"},         {"alteria", "Alteria"},
        {"nasdara", "Nasdara"},       {"valning", "Valning"},         {"melkart", "Melkart"},
        {"deerisle", "Deer Isle"},    {"takistan", "Takistan"},       {"chernarus", "Chernarus"},
        {"takistanplus", "Takistan"}, {"chernarusplus", "Chernarus"},
    };
    auto lower = to_lower_unicode(map);
    // The shortest and longest keys, "pnw" and "chernarusplus", have 3 and 13 bytes, so other
    // lengths skip the search. A key outside these bounds would never be found unless they change
    // with it.
    if (lower.size() >= 3 && lower.size() <= 13) {
        for (auto [key, name] : table)
            if (lower == key)
                return std::string(name);
    }
    return std::string(map);
}

} // namespace tarnik::app

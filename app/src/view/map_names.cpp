#include "app/src/view/map_names.hpp"

#include "app/src/view/text_util.hpp"

#include <algorithm>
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
    // An ASCII name (nearly every map's) is matched without a lower-cased
    // copy: each answer of a server names its map again.
    const bool ascii = std::all_of(map.begin(), map.end(), [](char c) { return (c & 0x80) == 0; });
    const auto same_ascii = [](std::string_view text, std::string_view key) {
        return std::equal(text.begin(), text.end(), key.begin(), key.end(), [](char c, char k) {
            return (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == k;
        });
    };
    const std::string lower = ascii ? std::string() : to_lower_unicode(map);
    const std::string_view folded = ascii ? map : std::string_view(lower);
    if (folded.size() >= 3 && folded.size() <= 13) {
        for (auto [key, name] : table)
            if (ascii ? same_ascii(folded, key) : folded == key)
                return std::string(name);
    }
    return std::string(map);
}

} // namespace tarnik::app

#pragma once
// A parsed file in Valve's text KeyValues format: a text, or a block of key
// and value pairs in file order whose keys compare without ASCII case.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tarnik::mods {

struct VdfValue {
    using Entry = std::pair<std::string, VdfValue>;
    using Block = std::vector<Entry>;

    std::variant<std::string, Block> value;

    const std::string* text() const { return std::get_if<std::string>(&value); }
    const Block* block() const { return std::get_if<Block>(&value); }

    static bool same_key(std::string_view a, std::string_view b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
            if (lower(a[i]) != lower(b[i]))
                return false;
        }
        return true;
    }

    // The first entry in file order with that key (any ASCII case).
    const VdfValue* get(std::string_view key) const {
        if (const auto* b = block())
            for (const auto& [k, v] : *b)
                if (same_key(k, key))
                    return &v;
        return nullptr;
    }
};

} // namespace tarnik::mods

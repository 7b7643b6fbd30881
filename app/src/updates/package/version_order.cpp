/*
 * Orders two version texts and checks the shape of one. is_newer_version cuts each text at its
 * first dash, has version_numbers turn the dotted part into numbers, and looks at the dashes only
 * when both lists are equal. is_version_text is a separate check that the comparison doesn't call,
 * so the comparison takes text of another shape too.
 */
#include "app/src/updates/package/version_order.hpp"

#include "rt/src/numbers.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tarnik::app {

namespace {

std::vector<std::uint64_t> version_numbers(std::string_view core) {
    std::vector<std::uint64_t> out;
    std::size_t start = 0;
    for (;;) {
        const auto dot = core.find('.', start);
        auto piece = core.substr(start, dot == std::string_view::npos ? std::string_view::npos
                                                                      : dot - start);
        if (piece.starts_with('+'))
            piece.remove_prefix(1);
        out.push_back(rt::parse_unsigned<std::uint64_t>(piece).value_or(0));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return out;
}

} // namespace

bool is_newer_version(std::string_view a, std::string_view b) {
    const auto dash_a = a.find('-');
    const auto dash_b = b.find('-');
    const auto na = version_numbers(a.substr(0, dash_a));
    const auto nb = version_numbers(b.substr(0, dash_b));
    // "1.10.0" against "1.9.3" compares {1, 10, 0} with {1, 9, 3}, and 10 beats 9, which a
    // comparison of characters would get wrong.
    if (na != nb)
        return std::lexicographical_compare(nb.begin(), nb.end(), na.begin(), na.end());
    return dash_a == std::string_view::npos && dash_b != std::string_view::npos;
}

bool is_version_text(std::string_view v) {
    if (v.empty() || v.size() > 64 || v.front() == '.' || v.front() == '-')
        return false;
    for (char c : v)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              c == '.' || c == '-' || c == '+'))
            return false;
    return v.find("..") == std::string_view::npos;
}

} // namespace tarnik::app

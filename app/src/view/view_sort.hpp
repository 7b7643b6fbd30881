#pragma once
// How the services sort the lists the window shows, before posting them:
// a stable sort of row indices (the rows themselves stay in place), the
// Mods list's order, and the smaller orders of the other services' records.
// The saved-server order is compare_server_rows (server_view_rules.hpp).

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

// Indices 0..n-1 in the order `compare(rows[a], rows[b])` gives (a
// std::strong_ordering); rows that compare equal keep their order.
template <class Row, class Compare>
std::vector<std::size_t> sorted_indices(const std::vector<Row>& rows, Compare compare) {
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return compare(rows[a], rows[b]) < 0; });
    return order;
}

// Two names converted to lower case (Unicode), compared byte by byte; a
// prefix sorts first.
std::strong_ordering compare_names_lower(std::string_view a, std::string_view b);

// What the Mods list's order reads of one mod.
struct ModSortRow {
    std::string name;
    std::uint64_t workshop_id = 0;
    // The mod's state number as the mods screen service records it.
    std::int32_t state = 0;
    bool installed = false;
    std::optional<std::uint64_t> installed_size;
    std::optional<std::uint64_t> workshop_size;
    // Only read for an installed mod.
    std::optional<std::int64_t> installed_at;
    // Saved servers that use the mod.
    std::uint32_t servers = 0;
    std::optional<std::int64_t> last_used;
};

// Column 0 name, 1 status, 2 size, 3 date installed, 4 servers, 5 last used;
// any other column sorts as 0. A missing value sorts last in both
// directions; ties go by lower-cased name, then Workshop id, ascending
// (descending by name reverses the ids of equal names too).
std::strong_ordering compare_mod_rows(const ModSortRow& a, const ModSortRow& b, std::int32_t column,
                                      bool descending);

// compare_mod_rows for rows whose `name` already holds to_lower_unicode of
// the mod's name: sorting a long list then lower-cases each name once
// instead of twice in every comparison.
std::strong_ordering compare_lowered_mod_rows(const ModSortRow& a, const ModSortRow& b,
                                              std::int32_t column, bool descending);

// Entries of a one-byte kind and a 64-bit number: by kind, then number.
std::strong_ordering compare_kind_number(std::uint8_t kind_a, std::int64_t number_a,
                                         std::uint8_t kind_b, std::int64_t number_b);

// Named entries by lower-cased name (stable).
template <class T, class Name>
void sort_by_name(std::vector<T>& records, Name name_of) {
    std::stable_sort(records.begin(), records.end(), [&](const T& a, const T& b) {
        return compare_names_lower(name_of(a), name_of(b)) < 0;
    });
}

// Timing samples in the total order of doubles (negative values first,
// then ascending; a NaN does not break the sort).
void sort_samples(std::vector<double>& samples);

} // namespace tarnik::app

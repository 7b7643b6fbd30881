/*
 * Holds the comparisons behind the Mods list and some smaller sorts. Both mod comparisons run
 * through one template that takes the name comparison as a parameter: one lower-cases the names
 * each time, the other compares them as they stand. The chosen column decides first, then the
 * name, then the Workshop id, so two different ids don't compare equal.
 */
#include "app/src/view/view_sort.hpp"

#include "app/src/view/text_util.hpp"

#include <bit>
#include <limits>

namespace tarnik::app {

namespace {

template <class T>
std::strong_ordering present_first(const std::optional<T>& a, const std::optional<T>& b,
                                   bool descending) {
    // Direction applies just between two values; reversing the whole result would bring the
    // missing ones to the front.
    if (a && b)
        return descending ? *b <=> *a : *a <=> *b;
    if (a)
        return std::strong_ordering::less;
    if (b)
        return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

std::optional<std::uint64_t> size_of(const ModSortRow& m) {
    // An installed mod with no known installed size counts as missing; its Workshop size isn't
    // used instead.
    return m.installed ? m.installed_size : m.workshop_size;
}

std::optional<std::int64_t> installed_at_of(const ModSortRow& m) {
    return m.installed ? m.installed_at : std::nullopt;
}

// The IEEE total order of doubles as a signed integer key.
std::int64_t total_order_key(double d) {
    const auto bits = std::bit_cast<std::int64_t>(d);
    // Among negative doubles a larger magnitude has larger bits, so flipping all but the sign bit
    // puts -2.0 before -1.0. -0.0 becomes -1, just before 0.0 at 0.
    return bits < 0 ? bits ^ std::numeric_limits<std::int64_t>::max() : bits;
}

} // namespace

std::strong_ordering compare_names_lower(std::string_view a, std::string_view b) {
    const std::string la = to_lower_unicode(a);
    const std::string lb = to_lower_unicode(b);
    // Bytes compare as unsigned, which for UTF-8 is code point order.
    const int c = la.compare(lb);
    return c < 0 ? std::strong_ordering::less
                 : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

namespace {

template <class CompareNames>
std::strong_ordering compare_mod_rows_by(const ModSortRow& a, const ModSortRow& b,
                                         std::int32_t column, bool descending,
                                         CompareNames compare_names) {
    std::strong_ordering c = std::strong_ordering::equal;
    switch (column) {
    case 1:
        c = descending ? b.state <=> a.state : a.state <=> b.state;
        break;
    case 2:
        c = present_first(size_of(a), size_of(b), descending);
        break;
    case 3:
        c = present_first(installed_at_of(a), installed_at_of(b), descending);
        break;
    case 4:
        c = descending ? b.servers <=> a.servers : a.servers <=> b.servers;
        break;
    case 5:
        c = present_first(a.last_used, b.last_used, descending);
        break;
    default:
        // Descending by name turns the whole order round, the ids of equal
        // names included.
        c = descending ? compare_names(b.name, a.name) : compare_names(a.name, b.name);
        // Returns early because the tie-break below is ascending: with equal names, ids 5 and 9
        // come out as 9, 5.
        if (c == 0 && descending)
            return b.workshop_id <=> a.workshop_id;
        break;
    }
    if (c != 0)
        return c;
    if (auto n = compare_names(a.name, b.name); n != 0)
        return n;
    return a.workshop_id <=> b.workshop_id;
}

} // namespace

std::strong_ordering compare_mod_rows(const ModSortRow& a, const ModSortRow& b, std::int32_t column,
                                      bool descending) {
    return compare_mod_rows_by(a, b, column, descending, compare_names_lower);
}

std::strong_ordering compare_lowered_mod_rows(const ModSortRow& a, const ModSortRow& b,
                                              std::int32_t column, bool descending) {
    return compare_mod_rows_by(
        a, b, column, descending, [](const std::string& x, const std::string& y) {
            // `compare` promises just the sign of its result, not -1 or 1.
            const int c = x.compare(y);
            return c < 0 ? std::strong_ordering::less
                         : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
        });
}

std::strong_ordering compare_kind_number(std::uint8_t kind_a, std::int64_t number_a,
                                         std::uint8_t kind_b, std::int64_t number_b) {
    // Kind 1 with number 900 comes before kind 2 with number 5.
    if (auto c = kind_a <=> kind_b; c != 0)
        return c;
    return number_a <=> number_b;
}

void sort_samples(std::vector<double>& samples) {
    // Plain `<` finds a NaN equivalent to every number, which breaks the consistent ordering
    // std::stable_sort requires; integer keys keep it.
    std::stable_sort(samples.begin(), samples.end(),
                     [](double a, double b) { return total_order_key(a) < total_order_key(b); });
}

} // namespace tarnik::app

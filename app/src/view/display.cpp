/*
 * Reads typed dates and writes numeric ones, sharing one process-wide day and month order kept in
 * an atomic flag. parse_date_text tries its forms in turn: short month name, full month name, year
 * first, then three separated numbers, the only form that depends on the flag. Each form passes
 * its numbers to make_date, which turns down days the calendar doesn't have.
 */
#include "app/src/view/display.hpp"

#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <array>
#include <atomic>
#include <cctype>
#include <vector>

namespace tarnik::app {

namespace {

std::atomic<bool>& month_first_flag() {
    static std::atomic<bool> flag{false};
    return flag;
}

constexpr std::array<std::string_view, 12> month_names = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};

// The whole word has to match, in any ASCII case: "Mar" is found only with full false and "March"
// only with full true, which is why the caller tries both. An empty name matches nothing.
std::optional<unsigned> month_from_name(std::string_view name, bool full) {
    for (unsigned i = 0; i < 12; ++i) {
        auto n = full ? month_names[i] : month_names[i].substr(0, 3);
        if (iequals_ascii(name, n))
            return i + 1;
    }
    return std::nullopt;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A cursor over text it doesn't own. Each read moves i past what it took and a failed one doesn't
// rewind (year() keeps a sign it has passed), so a caller gives the text up rather than read the
// same place again.
struct Reader {
    std::string_view s;
    std::size_t i = 0;
    bool done() const { return i == s.size(); }
    void spaces() {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
    }
    // 1 to max_digits digits.
    std::optional<long> number(std::size_t max_digits) {
        std::size_t start = i;
        long v = 0;
        // Stops at the limit and leaves further digits unread, so "123" read with a limit of 2
        // gives 12 and the next read meets the "3". The limit also keeps v from overflowing.
        while (i < s.size() && is_digit(s[i]) && i - start < max_digits)
            v = v * 10 + (s[i++] - '0');
        if (i == start)
            return std::nullopt;
        return v;
    }
    std::optional<long> year() {
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            negative = s[i++] == '-';
        auto v = number(6);
        if (!v)
            return std::nullopt;
        return negative ? -*v : *v;
    }
    std::string_view letters() {
        std::size_t start = i;
        while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])))
            ++i;
        return s.substr(start, i - start);
    }
    bool literal(char c) {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
};

std::optional<std::chrono::year_month_day> make_date(long y, long m, long d) {
    // Checked before the casts, since chrono's year, month and day can't hold every long and a
    // large number could turn into a valid one. ok() then refuses dates such as 30 February.
    if (m < 1 || m > 12 || d < 1 || d > 31 || y < -32767 || y > 32767)
        return std::nullopt;
    std::chrono::year_month_day ymd{std::chrono::year(static_cast<int>(y)),
                                    std::chrono::month(static_cast<unsigned>(m)),
                                    std::chrono::day(static_cast<unsigned>(d))};
    if (!ymd.ok())
        return std::nullopt;
    return ymd;
}

// "%d %b %Y" or "%d %B %Y".
std::optional<std::chrono::year_month_day> day_month_name_year(std::string_view t, bool full) {
    // The results are checked together at the end, as a failed read just makes the whole text
    // fail. spaces() also accepts no space at all, so "4Mar2024" reads like "4 Mar 2024".
    Reader r{t};
    auto d = r.number(2);
    r.spaces();
    auto m = month_from_name(r.letters(), full);
    r.spaces();
    auto y = r.year();
    if (!d || !m || !y || !r.done())
        return std::nullopt;
    return make_date(*y, *m, *d);
}

// "%Y-%m-%d".
std::optional<std::chrono::year_month_day> iso_date(std::string_view t) {
    // A day-first "04-03-2024" fails here: it reads year 4, month 3, day 20 and leaves "24", so
    // done() is false and the caller goes on to the separated numbers.
    Reader r{t};
    auto y = r.year();
    if (!y || !r.literal('-'))
        return std::nullopt;
    auto m = r.number(2);
    if (!m || !r.literal('-'))
        return std::nullopt;
    auto d = r.number(2);
    if (!d || !r.done())
        return std::nullopt;
    return make_date(*y, *m, *d);
}

std::optional<long> unsigned_part(std::string_view p) {
    if (!p.empty() && p.front() == '+')
        p.remove_prefix(1);
    // Ten digits always fit in 64 bits, so the 32-bit limit can wait until after the loop.
    if (p.empty() || p.size() > 10)
        return std::nullopt;
    std::uint64_t v = 0;
    for (char c : p) {
        if (!is_digit(c))
            return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (v > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<long>(v);
}

// Has no length limit of its own: the caller passes parts of two or four characters, which can't
// overflow v.
std::optional<long> signed_part(std::string_view p) {
    bool negative = false;
    if (!p.empty() && (p.front() == '+' || p.front() == '-')) {
        negative = p.front() == '-';
        p.remove_prefix(1);
    }
    if (p.empty())
        return std::nullopt;
    long v = 0;
    for (char c : p) {
        if (!is_digit(c))
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return negative ? -v : v;
}

} // namespace

bool month_first() {
    // Relaxed order is enough, as the flag guards no other data.
    return month_first_flag().load(std::memory_order_relaxed);
}
void set_month_first(bool on) {
    month_first_flag().store(on, std::memory_order_relaxed);
}

std::optional<std::chrono::year_month_day> parse_date_text(std::string_view text) {
    auto t = trim_unicode_space(text);
    if (auto d = day_month_name_year(t, false))
        return d;
    if (auto d = day_month_name_year(t, true))
        return d;
    if (auto d = iso_date(t))
        return d;
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // i runs one past the last character so that the final part is pushed too. Separators may be
    // mixed, and two in a row give an empty part, which fails as a number.
    for (std::size_t i = 0; i <= t.size(); ++i) {
        if (i == t.size() || t[i] == '/' || t[i] == '.' || t[i] == '-') {
            parts.push_back(t.substr(start, i - start));
            start = i + 1;
        }
    }
    if (parts.size() != 3)
        return std::nullopt;
    auto first = unsigned_part(parts[0]);
    auto second = unsigned_part(parts[1]);
    if (!first || !second)
        return std::nullopt;
    std::optional<long> year;
    // The length of the part decides, not its value: "2024" is taken as it is, "24" becomes 2024,
    // and a part of one or three characters gives no date.
    if (parts[2].size() == 4)
        year = signed_part(parts[2]);
    else if (parts[2].size() == 2) {
        year = signed_part(parts[2]);
        if (year)
            *year += 2000;
    }
    if (!year)
        return std::nullopt;
    // "4/3/24" is 4 March 2024 day first and 3 April 2024 month first.
    auto [month, day] = month_first() ? std::pair{*first, *second} : std::pair{*second, *first};
    return make_date(*year, month, day);
}

// The order is read at the call, so text made before a change of the flag keeps the old one. The
// widths are minimums: a five-digit year is written whole.
std::string format_numeric_date(std::chrono::year_month_day date) {
    auto d = static_cast<unsigned>(date.day());
    auto m = static_cast<unsigned>(date.month());
    auto y = static_cast<int>(date.year());
    return month_first() ? fmt::format("{:02}/{:02}/{:04}", m, d, y)
                         : fmt::format("{:02}/{:02}/{:04}", d, m, y);
}

} // namespace tarnik::app

/*
 * Turns a check's raw outcome into the record the window shows, and posts that and the other check
 * events to the window. The check's milliseconds become a local calendar date, and its day code
 * comes from comparing day numbers, not elapsed hours. The posted closures hold their own values,
 * so none refers back to the caller's data.
 */
#include "app/src/services/modcheck_status.hpp"

#include <algorithm>
#include <limits>
#include <optional>

namespace tarnik::app {

namespace {

constexpr std::uint64_t int32_max = std::numeric_limits<std::int32_t>::max();

// The minimum is taken in 64 bits before the cast, so 3000000000 gives 2147483647 and not a
// negative number.
std::int32_t capped(std::uint64_t n) {
    return static_cast<std::int32_t>(std::min(n, int32_max));
}

std::optional<std::tm> local_time(std::int64_t ms) {
    // Rounds down, where plain division rounds towards zero: -1500 ms gives -1 - 1 = -2 seconds.
    const std::int64_t seconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
    // time_t is 64-bit here; localtime_r refuses years it can't represent.
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // Years past 9999 have no date text a person could read.
    if (!localtime_r(&t, &tm) || tm.tm_year + 1900 < 0 || tm.tm_year + 1900 > 9999)
        return std::nullopt;
    return tm;
}

// Days since the civil epoch of a local calendar date.
std::int64_t day_number(const std::tm& tm) {
    std::int64_t y = static_cast<std::int64_t>(tm.tm_year) + 1900;
    const unsigned m = static_cast<unsigned>(tm.tm_mon) + 1;
    const unsigned d = static_cast<unsigned>(tm.tm_mday);
    // Years are counted from March, which puts a leap day last: January and February belong to the
    // year before, and 1 March has doy 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::string format(const std::tm& tm, const char* pattern) {
    char buf[64];
    const std::size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
    return std::string(buf, n);
}

} // namespace

FirstThree first_three_and_more(const std::vector<std::string>& texts) {
    FirstThree out;
    for (std::size_t i = 0; i < 3 && i < texts.size(); ++i)
        out.first[i] = texts[i];
    // The size is compared first because 2 - 3 would wrap around in an unsigned type.
    out.more = capped(texts.size() > 3 ? texts.size() - 3 : 0);
    return out;
}

ModCheckResult mod_check_status(const ModCheckOutcome& outcome, std::time_t now) {
    ModCheckResult r;
    r.installed_count = capped(outcome.checked);
    r.unlisted = outcome.found;
    r.unreadable_libraries = outcome.unreadable;
    r.check_day = 2;
    const auto when = local_time(outcome.checked_at_ms);
    std::tm today{};
    if (when && localtime_r(&now, &today)) {
        r.check_date_text = format(*when, "%-d %b");
        r.check_time_text = format(*when, "%H:%M");
        const std::int64_t diff = day_number(today) - day_number(*when);
        // A check at 23:59 seen at 00:01 gives 1; a negative difference, with the check dated
        // after today, gives 2.
        r.check_day = diff == 0 ? 0 : diff == 1 ? 1 : 2;
    }
    return r;
}

void post_mod_check_started(const AppPosts& posts, std::uint64_t count) {
    const std::int32_t n = capped(count);
    posts.post([n](AppWindow& w) { w.mods_reading(n); });
}

void post_mod_check_status(const AppPosts& posts, const ModCheckOutcome& outcome) {
    posts.post([r = mod_check_status(outcome, std::time(nullptr))](AppWindow& w) mutable {
        w.mod_check_result(std::move(r));
    });
}

void post_steam_not_found(const AppPosts& posts) {
    posts.post([](AppWindow& w) { w.steam_missing(); });
}

void post_quit_event_loop(const AppPosts& posts) {
    posts.post([](AppWindow& w) { w.quit(); });
}

} // namespace tarnik::app

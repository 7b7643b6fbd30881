/*
 * Decides the date order and clock in force and writes the sample line that shows them. The
 * environment gives a locale tag, the stored appearance settings choose between that tag and their
 * own locale, and the resulting pair of flags shapes the sample. The environment is read through a
 * function passed in, so a caller can supply values of its own.
 */
#include "app/src/settings/region.hpp"

#include <fmt/format.h>

#include <array>
#include <cstdlib>
#include <ctime>

namespace tarnik::app {

namespace {

constexpr std::size_t max_tag_length = 35;
constexpr std::string_view fallback_tag = "en-GB";

bool is_tag_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// English month names whatever the process's C locale says: the sample
// shows the English formats the choices name.
constexpr std::array<std::string_view, 12> month_names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

// The pointer getenv gives belongs to the environment and may not outlast a change to it, so
// detect_locale_tag copies the text at once.
EnvReader process_env() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

std::string detect_locale_tag(const EnvReader& env) {
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = env ? env(name) : nullptr;
        if (!value || !*value)
            continue;
        // For example "en_US.UTF-8" is cut to "en_US" and becomes "en-US".
        std::string tag(value);
        if (auto cut = tag.find_first_of(".@"); cut != std::string::npos)
            tag.resize(cut);
        for (char& c : tag)
            if (c == '_')
                c = '-';
        // The first non-empty variable decides, even when its value is refused: with LC_ALL "C"
        // and LANG "en_US" the answer is "en-GB", and LANG is not tried.
        if (tag.size() < 2 || tag == "POSIX" || tag.size() > max_tag_length)
            return std::string(fallback_tag);
        for (char c : tag)
            if (!is_tag_char(c))
                return std::string(fallback_tag);
        return tag;
    }
    return std::string(fallback_tag);
}

// The comparison is exact and minds the case, so a tag such as "en-us" counts as any other.
RegionFormats formats_of_locale(std::string_view tag) {
    if (tag == "en-US")
        return {true, false};
    return {false, true};
}

RegionFormats formats_in_force(const db::AppearanceSettings& appearance,
                               std::string_view detected_tag) {
    RegionFormats f;
    if (appearance.use_system_locale.value_or(true))
        f = formats_of_locale(detected_tag);
    else
        f = formats_of_locale(appearance.locale.value_or(std::string(fallback_tag)));
    // Replaces the clock alone: a detected "en-US" with a stored 24-hour clock gives the month
    // first and "15:07".
    if (appearance.clock_24h)
        f.clock_24h = *appearance.clock_24h;
    return f;
}

std::int32_t region_choice_of(const db::AppearanceSettings& appearance) {
    if (appearance.use_system_locale.value_or(true))
        return 0;
    // An unset locale compares unequal and gives 1, in step with formats_in_force, which falls
    // back to "en-GB".
    return appearance.locale == "en-US" ? 2 : 1;
}

std::vector<std::string> region_choices(std::string_view detected_tag) {
    return {fmt::format("Use the system's format ({})", detected_tag), "English (United Kingdom)",
            "English (United States)"};
}

std::string region_sample(RegionFormats formats, std::int64_t unix_ms) {
    const std::time_t t = static_cast<std::time_t>(unix_ms / 1000);
    std::tm local{};
    // Fails when the year doesn't fit the tm structure; the sample is then empty.
    if (!::localtime_r(&t, &local))
        return {};
    const auto month = month_names[static_cast<std::size_t>(local.tm_mon) % 12];
    const int year = local.tm_year + 1900;
    std::string date = formats.month_first ? fmt::format("{} {}, {}", month, local.tm_mday, year)
                                           : fmt::format("{} {} {}", local.tm_mday, month, year);
    std::string time;
    if (formats.clock_24h) {
        time = fmt::format("{:02}:{:02}", local.tm_hour, local.tm_min);
    } else {
        // Hours 0 and 12 both show as 12: 00:05 is "12:05 am", 12:05 is "12:05 pm" and 15:07 is
        // "3:07 pm".
        const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
        time = fmt::format("{}:{:02} {}", hour, local.tm_min, local.tm_hour < 12 ? "am" : "pm");
    }
    return fmt::format("{} · {} · 12,345.6", date, time);
}

} // namespace tarnik::app

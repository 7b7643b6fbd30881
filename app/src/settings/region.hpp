#pragma once
// The region's formats: which locale the system uses, which date order and
// clock are in force, and the sample line that shows them. Shared by the
// Settings screen and the first-run flow, which must agree on all three.

#include "db/src/settings.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

// Reads one environment variable; null when unset.
using EnvReader = std::function<const char*(const char*)>;

// The environment of this process.
EnvReader process_env();

// The system's locale tag: the first non-empty of LC_ALL, LC_TIME and LANG,
// cut at its first "." or "@", with "_" turned into "-". "en-GB" when no
// variable is set, when that value is shorter than 2 characters or
// "POSIX", and when it is longer than 35 characters or holds anything but
// ASCII letters, digits and hyphens (the tag is shown and must stay a tag).
std::string detect_locale_tag(const EnvReader& env);

struct RegionFormats {
    bool month_first = false;
    bool clock_24h = true;
    bool operator==(const RegionFormats&) const = default;
};

// "en-US" writes the month first with a 12-hour clock; every other tag the
// day first with a 24-hour clock.
RegionFormats formats_of_locale(std::string_view tag);

// The formats the stored appearance settings put in force: the detected
// locale's while "use the system's format" is on (or was never chosen),
// otherwise the stored locale's; a stored 24-hour clock overrides the
// format's own clock.
RegionFormats formats_in_force(const db::AppearanceSettings& appearance,
                               std::string_view detected_tag);

// Which of the three region choices the stored settings mean: 0 the
// system's format (also when never chosen), 2 "en-US", else 1.
std::int32_t region_choice_of(const db::AppearanceSettings& appearance);

// "Use the system's format ({tag})", "English (United Kingdom)",
// "English (United States)".
std::vector<std::string> region_choices(std::string_view detected_tag);

// "{date} · {time} · 12,345.6" for the moment `unix_ms` in the local time
// zone: the date "Mar 4, 2024" month first, else "4 Mar 2024"; the time
// "15:07" with the 24-hour clock, else "3:07 pm".
std::string region_sample(RegionFormats formats, std::int64_t unix_ms);

} // namespace tarnik::app

#pragma once
// The log filter: comma-separated directives, each a level ("debug"), a
// target prefix ("tarnik::tnk", meaning trace) or both ("tarnik::tnk=debug").
// The most specific directive whose target is a prefix of a logger's name
// decides its level; a bare level is the default for every other target.

#include <spdlog/common.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

struct LogDirective {
    std::string target; // empty: every target
    spdlog::level::level_enum level = spdlog::level::info;
    bool operator==(const LogDirective&) const = default;
};

struct LogFilter {
    std::vector<LogDirective> directives;

    // The level of events that a logger named `target` writes. With no
    // directive at all only errors pass; a target that no directive covers
    // writes nothing.
    spdlog::level::level_enum level_for(std::string_view target) const;
};

// nullopt when any directive is invalid; empty pieces between commas are
// skipped, so "" and "info," are valid.
std::optional<LogFilter> parse_log_filter(std::string_view text);

// The filter at start: TARNIK_LOG's value when it is present, valid UTF-8 and
// every directive is valid; otherwise the single directive "info".
LogFilter filter_from_environment(const char* tarnik_log);

// One level for every target, from a name of the Settings screen's
// log-detail choice ("Verbose", "Debug", "Information", "Warning"; anything
// else means errors only).
spdlog::level::level_enum level_for_setting_name(std::string_view name);

} // namespace tarnik::app

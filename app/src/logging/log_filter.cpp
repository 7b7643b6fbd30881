/*
 * Turns filter text into directives and answers which level a logger gets. parse_log_filter splits
 * the text at commas and rejects it whole on one bad piece; filter_from_environment then falls
 * back to info. LogFilter::level_for picks the longest matching target each time it is asked, so
 * directives need no sorting.
 */
#include "app/src/logging/log_filter.hpp"

#include "rt/src/text.hpp"

namespace tarnik::app {

namespace {

std::optional<spdlog::level::level_enum> parse_level(std::string_view s) {
    using L = spdlog::level::level_enum;
    if (iequals_ascii(s, "trace"))
        return L::trace;
    if (iequals_ascii(s, "debug"))
        return L::debug;
    if (iequals_ascii(s, "info"))
        return L::info;
    if (iequals_ascii(s, "warn"))
        return L::warn;
    if (iequals_ascii(s, "error"))
        return L::err;
    if (iequals_ascii(s, "off"))
        return L::off;
    return std::nullopt;
}

// An empty name is refused, so "=debug" is invalid; a bare level is the way to cover every target.
bool valid_target(std::string_view t) {
    if (t.empty())
        return false;
    for (char c : t) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == ':' || c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

// With "warn,tarnik::tnk=debug", the target "tarnik::tnk::x" gets debug and "other" gets warn,
// since an empty target is a prefix of every name. The match is on plain text, not on "::" parts:
// "tarnik" also covers "tarnikx".
spdlog::level::level_enum LogFilter::level_for(std::string_view target) const {
    if (directives.empty())
        return spdlog::level::err;
    const LogDirective* best = nullptr;
    for (const auto& d : directives) {
        if (!target.starts_with(d.target))
            continue;
        // Longer targets are more specific; among equals the later one wins.
        if (!best || d.target.size() >= best->target.size())
            best = &d;
    }
    return best ? best->level : spdlog::level::off;
}

std::optional<LogFilter> parse_log_filter(std::string_view text) {
    LogFilter f;
    while (true) {
        auto comma = text.find(',');
        auto piece = trim_ascii_space(text.substr(0, comma));
        if (!piece.empty()) {
            LogDirective d;
            auto eq = piece.find('=');
            if (eq == std::string_view::npos) {
                // Levels are tried before targets, so a word that parse_level doesn't know, such
                // as "warning", becomes a target at trace. After "=" the same word makes the whole
                // filter invalid.
                if (auto l = parse_level(piece)) {
                    d.level = *l;
                } else if (valid_target(piece)) {
                    d.target = std::string(piece);
                    d.level = spdlog::level::trace;
                } else {
                    return std::nullopt;
                }
            } else {
                auto target = trim_ascii_space(piece.substr(0, eq));
                // Only the first "=" splits the piece: "a=b=info" leaves "b=info" as the level and
                // is rejected.
                auto level = parse_level(trim_ascii_space(piece.substr(eq + 1)));
                if (!level || !valid_target(target))
                    return std::nullopt;
                d.target = std::string(target);
                d.level = *level;
            }
            f.directives.push_back(std::move(d));
        }
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return f;
}

LogFilter filter_from_environment(const char* tarnik_log) {
    if (tarnik_log && is_valid_utf8(tarnik_log)) {
        if (auto f = parse_log_filter(tarnik_log))
            return *f;
    }
    return LogFilter{{LogDirective{"", spdlog::level::info}}};
}

// Names must match exactly, including case, unlike the levels in parse_level.
spdlog::level::level_enum level_for_setting_name(std::string_view name) {
    if (name == "Verbose")
        return spdlog::level::trace;
    if (name == "Debug")
        return spdlog::level::debug;
    if (name == "Information")
        return spdlog::level::info;
    if (name == "Warning")
        return spdlog::level::warn;
    return spdlog::level::err;
}

} // namespace tarnik::app

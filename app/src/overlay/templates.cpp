/*
 * Turns an overlay's template text into the text to show, and gathers the values its fields stand
 * for. parse_level builds a tree of literals, fields and groups, and render_overlay_text renders
 * each top-level part by itself, so a missing value removes that part and not the rest. The values
 * come from server_overlay_values or offline_overlay_values, which leave a field out of the map
 * when it isn't known; that absence is what makes groups vanish. Nothing is kept between calls.
 */
#include "app/src/overlay/templates.hpp"

#include "app/src/overlay/frame.hpp"
#include "app/src/view/map_names.hpp"
#include "app/src/view/reboot_schedule.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <limits>

namespace tarnik::app::overlay {

namespace {

using Kind = TemplatePart::Kind;

// A field must be listed here as well as put in the values map: render_parts rejects other names
// before it looks for a value, and the editor's check reports them.
constexpr std::array<std::string_view, 15> known_fields = {
    "time",   "phase",   "nextphase",  "dncountdown", "phaselength",
    "reboot", "players", "maxplayers", "playercount", "ping",
    "query",  "server",  "map",        "localtime",   "modupdate"};

bool known(std::string_view name) {
    return std::find(known_fields.begin(), known_fields.end(), name) != known_fields.end();
}

bool is_name(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

// Reads from i up to the closing brace of its own level, or to the end of the text, and leaves i
// behind what it read, so the caller goes on from there. "{ in {reboot}}" becomes a Group of the
// Literal " in " and the Field "reboot". A brace left open is closed by the end of the text.
std::vector<TemplatePart> parse_level(std::string_view s, std::size_t& i, bool inside) {
    std::vector<TemplatePart> parts;
    std::string literal;
    const auto flush = [&] {
        if (!literal.empty())
            parts.push_back({Kind::Literal, std::move(literal), {}});
        literal.clear();
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '{') {
            // Tested before a group is opened, so "{{time}}" at the top level gives the literal
            // "{time}". It also means that a group can't begin directly with a field.
            if (i + 1 < s.size() && s[i + 1] == '{') {
                literal.push_back('{');
                i += 2;
                continue;
            }
            flush();
            ++i;
            auto sub = parse_level(s, i, true);
            // "{}" holds nothing and leaves no part.
            if (sub.empty())
                continue;
            // A lone literal made only of name characters is a field, known or not, so "{soon}" is
            // reported as a problem. "{so on}" has a space and becomes a group.
            if (sub.size() == 1 && sub[0].kind == Kind::Literal && is_name(sub[0].text))
                parts.push_back({Kind::Field, std::move(sub[0].text), {}});
            else
                parts.push_back({Kind::Group, {}, std::move(sub)});
            continue;
        }
        if (c == '}') {
            // Inside a group each "}" closes one level, so "}}" ends two. At the top level there
            // is nothing to close, and both "}" and "}}" give one literal brace.
            if (inside) {
                ++i;
                flush();
                return parts;
            }
            literal.push_back('}');
            i += i + 1 < s.size() && s[i + 1] == '}' ? 2 : 1;
            continue;
        }
        literal.push_back(c);
        ++i;
    }
    flush();
    return parts;
}

// An empty result means that a value was missing somewhere below. It passes up through every
// enclosing group, so a missing inner value hides the outer group too, unlike an empty string,
// which hides nothing.
std::optional<std::string> render_parts(const std::vector<TemplatePart>& parts,
                                        const OverlayValues& values) {
    std::string out;
    for (const auto& p : parts) {
        switch (p.kind) {
        case Kind::Literal:
            out += p.text;
            break;
        case Kind::Field: {
            if (!known(p.text))
                return std::nullopt;
            auto it = values.find(p.text);
            if (it == values.end())
                return std::nullopt;
            // "modupdate" works as a condition: it prints nothing, but its group shows only while
            // the value exists. "{mods changed{modupdate}}" gives "mods changed" or nothing.
            if (p.text != "modupdate")
                out += it->second;
            break;
        }
        case Kind::Group: {
            auto inner = render_parts(p.parts, values);
            if (!inner)
                return std::nullopt;
            out += *inner;
            break;
        }
        }
    }
    return out;
}

// A name used twice is listed twice.
void collect_problems(const std::vector<TemplatePart>& parts, std::vector<std::string>& out) {
    for (const auto& p : parts) {
        if (p.kind == Kind::Field && !known(p.text))
            out.push_back(p.text);
        else if (p.kind == Kind::Group)
            collect_problems(p.parts, out);
    }
}

// The newline is left out because it separates the lines that render_overlay_text trims.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Two numbers joined by ":", each at least two digits.
std::string clock_text(std::int64_t minutes) {
    return fmt::format("{:02}:{:02}", minutes / 60, minutes % 60);
}

// A non-negative count from a double: a value that isn't a number counts as
// 0 and a huge one saturates.
std::int64_t saturated(double v) {
    // NaN needs its own test: it fails both comparisons and would reach the cast.
    if (std::isnan(v) || v <= 0)
        return 0;
    // The bound lies below the largest int64, about 9.22e18, so the cast further down stays in
    // range.
    if (v >= 9.0e18)
        return std::numeric_limits<std::int64_t>::max() / 2;
    return static_cast<std::int64_t>(v);
}

std::string local_clock(std::int64_t now_ms) {
    const std::time_t t = static_cast<std::time_t>(now_ms / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    return fmt::format("{:02}:{:02}", tm.tm_hour, tm.tm_min);
}

// Sets all five clock fields or none. For example, "10:00" is minute 600; at rate 6, 300 seconds
// later, the clock has advanced 30 minutes to "10:30". 510 in-game minutes remain until 19:00, so
// dncountdown is 510 / 6 = 85 real minutes, "01:25", and phaselength is 840 / 6 = 140, "02:20".
void add_clock_values(OverlayValues& v, const db::LastKnown& known_state, std::string_view day_word,
                      std::string_view night_word, std::int64_t now_ms) {
    if (!known_state.server_time)
        return;
    const auto l = parse_in_game_time(*known_state.server_time);
    if (!l)
        return;
    // A missing, zero or negative rate becomes 1, which also keeps the divisions below from
    // dividing by zero.
    const double day_rate = known_state.time_acceleration && *known_state.time_acceleration > 0
                                ? *known_state.time_acceleration
                                : 1.0;
    const double night_mult =
        known_state.night_time_acceleration && *known_state.night_time_acceleration > 0
            ? *known_state.night_time_acceleration
            : 1.0;
    // The night factor multiplies the day rate and doesn't replace it: 6 and 4 make 24.
    const double night_rate = day_rate * night_mult;
    // Day runs from 05:00 to 18:59, 840 minutes, which leaves 600 for the night; the 1140, 300,
    // 840 and 600 below must change together with this range.
    const auto is_day = [](std::int64_t m) { return m >= 300 && m <= 1139; };
    // The clock runs from the last time the server answered: a server that
    // stopped answering keeps its last in-game time, whatever the time of
    // the last question asked.
    std::int64_t s = 0;
    if (known_state.last_reachable_at)
        s = std::max<std::int64_t>(now_ms - *known_state.last_reachable_at, 0) / 1000;
    const double rate = is_day(*l) ? day_rate : night_rate;
    const std::int64_t advance = saturated(std::trunc(rate * static_cast<double>(s) / 60.0));
    const std::int64_t v_min = (advance % 1440 + *l) % 1440;
    const bool day = is_day(v_min);
    const double current = day ? day_rate : night_rate;
    // At night the target is the next 05:00, which may be past midnight. The remainder can be
    // negative in C++, hence the added day: minute 1200 gives -900, then 540.
    const std::int64_t b = day ? 1140 - v_min : ((300 - v_min) % 1440 + 1440) % 1440;
    const double length = day ? 840 : 600;
    v["time"] = clock_text(v_min);
    v["phase"] = std::string(day ? day_word : night_word);
    v["nextphase"] = std::string(day ? night_word : day_word);
    v["dncountdown"] = clock_text(saturated(std::ceil(static_cast<double>(b) / current)));
    v["phaselength"] = clock_text(saturated(std::round(length / current)));
}

} // namespace

std::vector<TemplatePart> parse_overlay_template(std::string_view text) {
    std::size_t i = 0;
    return parse_level(text, i, false);
}

std::string render_overlay_text(std::string_view text, const OverlayValues& values) {
    std::string out;
    for (const auto& p : parse_overlay_template(text)) {
        if (p.kind == Kind::Literal) {
            out += p.text;
            continue;
        }
        // Passed as a list of one, so that a missing value drops only this part.
        if (auto r = render_parts({p}, values))
            out += *r;
    }
    std::string joined;
    std::size_t start = 0;
    // The test includes the end position, which start reaches after a final newline; the last
    // round then sets start past the end and stops.
    while (start <= out.size()) {
        auto end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        auto line = std::string_view(out).substr(start, end - start);
        while (!line.empty() && is_blank(line.back()))
            line.remove_suffix(1);
        // A line whose fields all vanished goes too: "{ping}\n{time}" without a ping shows only
        // the time. Leading blanks of a kept line stay.
        bool empty = std::all_of(line.begin(), line.end(), is_blank);
        if (!empty) {
            if (!joined.empty())
                joined.push_back('\n');
            joined += line;
        }
        start = end + 1;
    }
    return joined;
}

std::vector<std::string> overlay_template_problems(std::string_view text) {
    std::vector<std::string> out;
    collect_problems(parse_overlay_template(text), out);
    return out;
}

std::optional<std::int32_t> parse_in_game_time(std::string_view text) {
    const auto t = trim_ascii_space(text);
    const auto colon = t.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto whole = [](std::string_view s) -> std::optional<std::int64_t> {
        bool negative = false;
        if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
            negative = s[0] == '-';
            s.remove_prefix(1);
        }
        // Nine digits at most, so the sum can't overflow.
        if (s.empty() || s.size() > 9)
            return std::nullopt;
        std::int64_t n = 0;
        for (char c : s) {
            if (c < '0' || c > '9')
                return std::nullopt;
            n = n * 10 + (c - '0');
        }
        return negative ? -n : n;
    };
    const auto h = whole(t.substr(0, colon));
    // Takes at most two characters after the colon, which cuts off the seconds: "14:35:20" gives
    // 14 * 60 + 35 = 875.
    const auto m = whole(t.substr(colon + 1, 2));
    if (!h || !m || *h < 0 || *h >= 24 || *m < 0 || *m >= 60)
        return std::nullopt;
    return static_cast<std::int32_t>(*h * 60 + *m);
}

// Fills in only what is known, as an empty string would count as a value and keep its group
// visible.
OverlayValues server_overlay_values(const db::SavedServer& server, const LiveTimes& live,
                                    std::string_view day_word, std::string_view night_word,
                                    std::int64_t now_ms) {
    OverlayValues v;
    const auto& k = server.last_known;
    v["server"] = server.name;
    if (k.map && !k.map->empty())
        v["map"] = map_display_name(*k.map);
    // The three player fields need both numbers, so they appear or vanish together.
    if (k.players && k.max_players) {
        v["players"] = std::to_string(*k.players);
        v["maxplayers"] = std::to_string(*k.max_players);
        v["playercount"] = std::to_string(*k.players) + "/" + std::to_string(*k.max_players);
    }
    if (live.ping)
        v["ping"] = std::to_string(*live.ping);
    if (live.query)
        v["query"] = std::to_string(*live.query);
    // Only the key's presence matters; render_parts never prints this value.
    if (live.mod_update)
        v["modupdate"] = "";
    v["localtime"] = local_clock(now_ms);
    add_clock_values(v, k, day_word, night_word, now_ms);
    const RebootSchedule schedule{server.reboot_interval_minutes, server.reboot_base_time_local,
                                  server.reboot_last_at};
    if (auto at = next_reboot_at(schedule, now_ms)) {
        const std::int64_t left = std::max<std::int64_t>(*at - now_ms, 0);
        // Rounded up to whole minutes: 61 seconds left shows "00:02", and "00:00" appears only
        // once no time is left.
        v["reboot"] = clock_text((left + 59999) / 60000);
    }
    return v;
}

// Clock, player and reboot fields are left out, so groups that use them vanish.
OverlayValues offline_overlay_values(std::string name, std::int64_t now_ms) {
    OverlayValues v;
    v["server"] = std::move(name);
    v["localtime"] = local_clock(now_ms);
    return v;
}

} // namespace tarnik::app::overlay

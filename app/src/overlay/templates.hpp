#pragma once
// The overlay's text templates: literal text with fields in braces
// ("{time}") and optional groups ("{ · reboot in {reboot}}") that vanish
// when a value inside them is unknown; and the values of a session.

#include "db/src/servers.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app::overlay {

struct LiveTimes;

struct TemplatePart {
    enum class Kind { Literal, Field, Group };
    Kind kind = Kind::Literal;
    std::string text; // Literal: the text; Field: the name
    std::vector<TemplatePart> parts;
    bool operator==(const TemplatePart&) const = default;
};

// A field's name to its value; a missing name has no value.
using OverlayValues = std::map<std::string, std::string, std::less<>>;

std::vector<TemplatePart> parse_overlay_template(std::string_view text);

// The text to show, possibly empty: lines without their trailing blanks,
// empty lines dropped.
std::string render_overlay_text(std::string_view text, const OverlayValues& values);

// The unknown field names, as written, in order of appearance (inside
// groups too).
std::vector<std::string> overlay_template_problems(std::string_view text);

// The values of a session on a saved server at `now_ms`.
OverlayValues server_overlay_values(const db::SavedServer& server, const LiveTimes& live,
                                    std::string_view day_word, std::string_view night_word,
                                    std::int64_t now_ms);
// An offline profile's (or a preview without a server): its name and the
// local time.
OverlayValues offline_overlay_values(std::string name, std::int64_t now_ms);

// Minutes of the in-game day from a server's "HH:MM[:SS]" text.
std::optional<std::int32_t> parse_in_game_time(std::string_view text);

} // namespace tarnik::app::overlay

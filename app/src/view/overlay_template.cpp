/*
 * Checks a parsed overlay template against a fixed table of placeholder names by walking its
 * pieces and calling itself for groups, with one shared output list passed down.
 */
#include "app/src/view/overlay_template.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace tarnik::app {

namespace {

constexpr std::array<std::string_view, 15> known_placeholders = {
    "time",   "phase",   "nextphase",  "dncountdown", "phaselength",
    "reboot", "players", "maxplayers", "playercount", "ping",
    "query",  "server",  "map",        "localtime",   "modupdate"};

} // namespace

void check_overlay_template(const std::vector<OverlaySegment>& segments,
                            std::vector<std::string>& unknown) {
    for (const auto& s : segments) {
        switch (s.kind) {
        case OverlaySegment::Kind::Literal:
            break;
        case OverlaySegment::Kind::Placeholder:
            // Case counts: "Time" is reported although "time" is in the table.
            if (std::find(known_placeholders.begin(), known_placeholders.end(), s.text) ==
                known_placeholders.end())
                unknown.push_back(s.text);
            break;
        case OverlaySegment::Kind::Group:
            // Recursion goes as deep as the groups are nested.
            check_overlay_template(s.group, unknown);
            break;
        }
    }
}

} // namespace tarnik::app

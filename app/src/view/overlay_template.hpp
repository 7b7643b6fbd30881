#pragma once
// The placeholders of an overlay template that the program doesn't know:
// the overlay editor names them so that the user can mend the template.

#include <string>
#include <vector>

namespace tarnik::app {

// One piece of a parsed overlay template: literal text, a placeholder
// named in braces, or a group of pieces.
struct OverlaySegment {
    enum class Kind { Literal, Placeholder, Group };
    Kind kind = Kind::Literal;
    std::string text; // the literal's text, or the placeholder's name
    std::vector<OverlaySegment> group;
    bool operator==(const OverlaySegment&) const = default;
};

// Appends the name of every placeholder that is none of the fifteen known
// ones (compared byte for byte), in the template's order, once per
// occurrence, groups walked depth first. `unknown` is not cleared first.
void check_overlay_template(const std::vector<OverlaySegment>& segments,
                            std::vector<std::string>& unknown);

} // namespace tarnik::app

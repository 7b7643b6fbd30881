/*
 * Converts controls from JSON lines to `Control` values and back. Parsing looks at `cmd` and `id`
 * alone and ignores other keys; whatever doesn't fit gives nothing rather than an error, and the
 * caller decides what to do with the line.
 */
#include "steam-op/src/control_line.hpp"

#include "rt/src/text.hpp"
#include "steam-op/src/json_tree.hpp"

namespace tarnik::steam_op {

std::optional<Control> parse_control_line(std::string_view line) {
    auto parsed = parse_json(trim_unicode_space(line));
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const JsonValue& obj = *parsed;
    // A key given twice leaves the line's meaning open: no control.
    if (obj.count("cmd") != 1 || obj.count("id") > 1)
        return std::nullopt;
    const JsonValue* cmd = obj.find("cmd");
    if (cmd->kind != JsonValue::Kind::String)
        return std::nullopt;
    // An `id` beside "done" is ignored, whatever its kind.
    if (cmd->text == "done")
        return Control{Control::Kind::Done, 0};
    if (cmd->text != "cancel")
        return std::nullopt;
    const JsonValue* id = obj.find("id");
    // No `id` cancels the whole operation; a null, negative or fractional one is refused below, so
    // a bad id never widens into a full cancel.
    if (!id)
        return Control{Control::Kind::Cancel, 0};
    if (id->kind != JsonValue::Kind::Unsigned)
        return std::nullopt;
    return Control{Control::Kind::CancelItem, id->unsigned_};
}

std::string control_line(const Control& c) {
    switch (c.kind) {
    case Control::Kind::Cancel:
        return R"({"cmd":"cancel"})";
    case Control::Kind::CancelItem:
        return R"({"cmd":"cancel","id":)" + std::to_string(c.id) + "}";
    case Control::Kind::Done:
        return R"({"cmd":"done"})";
    case Control::Kind::Closed:
        break;
    }
    return {};
}

} // namespace tarnik::steam_op

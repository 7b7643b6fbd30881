/*
 * Turns one line of JSON into a checked Frame, or into an error text saying what was wrong.
 * parse_overlay_design parses the line, fields_of puts the nine fields in one fixed order from
 * either an object or an array, and small readers then check each field by its index. A value of
 * the wrong type refuses the whole line, whereas numbers beyond the usable range are mostly
 * clamped and an unreadable colour leaves the Frame's default. The first failure ends the reading,
 * so a half-read frame never reaches the caller.
 */
#include "ui/shell/overlay_frame.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>

namespace tarnik::ui {

namespace {

// Bounds places, offsets and sizes after their range check, and keeps the casts to int well within
// range: an x of 2000000000 passes as 32-bit and becomes 100000.
constexpr double max_place = 100000;
// The order matters: the array form uses it too, and parse_overlay_design reads the fields by
// these indexes. Index 0, place, is the one key an object may leave out.
constexpr std::array<const char*, 9> frame_keys = {"place",        "items",       "text_colour",
                                                   "bg_colour",    "font_size",   "bg_opacity",
                                                   "text_opacity", "warn_colour", "warning"};

using Fail = tarnik::Result<void, QString>;

QString fail_text(const char* name, const char* what) {
    return QLatin1String(name) + QLatin1String(what);
}

// A JSON integer within [low, high]: a number with no fraction.
tarnik::Result<double, QString> integer(const QJsonValue& v, const char* name, double low,
                                        double high) {
    if (!v.isDouble())
        return tarnik::err(fail_text(name, " isn't a number"));
    const double d = v.toDouble();
    // The fraction test compares with the floor, so 3.0 passes as an integer and 3.5 doesn't.
    if (!std::isfinite(d) || d != std::floor(d) || d < low || d > high)
        return tarnik::err(fail_text(name, " isn't an integer in its range"));
    return d;
}

tarnik::Result<double, QString> number(const QJsonValue& v, const char* name) {
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return tarnik::err(fail_text(name, " isn't a number"));
    return v.toDouble();
}

tarnik::Result<QString, QString> text(const QJsonValue& v, const char* name) {
    if (!v.isString())
        return tarnik::err(fail_text(name, " isn't text"));
    return v.toString();
}

constexpr double int32_low = -2147483648.0;
constexpr double int32_high = 2147483647.0;
constexpr double uint32_high = 4294967295.0;
// The signed 64-bit range as doubles carry it: -2^63 and the largest double
// below 2^63.
constexpr double int64_low = -9223372036854775808.0;
// 2^63 - 1 has no double of its own and would round up to 2^63, so the limit is the next double
// down, 2^63 - 1024.
constexpr double int64_high = 9223372036854774784.0;

tarnik::Result<OverlayItem, QString> read_item(const QJsonValue& value) {
    // The size is checked before any index is used, so a short or long item is refused as a whole.
    if (!value.isArray() || value.toArray().size() != 4)
        return tarnik::err(QStringLiteral("an item isn't [text, anchor, offset_x, offset_y]"));
    const QJsonArray a = value.toArray();
    auto t = text(a[0], "an item's text");
    auto anchor = integer(a[1], "an item's anchor", int64_low, int64_high);
    auto x = integer(a[2], "an item's offset_x", int64_low, int64_high);
    auto y = integer(a[3], "an item's offset_y", int64_low, int64_high);
    if (!t)
        return tarnik::err(std::move(t).error());
    // The three numbers share a Result type and so one loop; the text has another type and is
    // tested apart, before them.
    for (auto* r : {&anchor, &x, &y})
        if (!*r)
            return tarnik::err(std::move(*r).error());
    OverlayItem item;
    item.text = *t;
    // The accepted range is far wider than int, so the clamp has to come before the cast: an
    // anchor of 5000 becomes 1000.
    item.anchor = static_cast<int>(std::clamp(*anchor, -1000.0, 1000.0));
    item.offset_x = static_cast<int>(std::clamp(*x, -max_place, max_place));
    item.offset_y = static_cast<int>(std::clamp(*y, -max_place, max_place));
    return item;
}

tarnik::Result<std::optional<OverlayPlace>, QString> read_place(const QJsonValue& value) {
    // An absent or null place is a success holding an empty optional, which differs from an error.
    if (value.isUndefined() || value.isNull())
        return std::optional<OverlayPlace>();
    if (!value.isObject())
        return tarnik::err(QStringLiteral("place isn't an object"));
    const QJsonObject o = value.toObject();
    // Looked for before the values are read, so a missing key is reported as missing and not as a
    // wrong type.
    for (const char* k : {"x", "y", "w", "h"})
        if (!o.contains(QLatin1String(k)))
            return tarnik::err(QStringLiteral("place has no ") + QLatin1String(k));
    auto x = integer(o[QLatin1String("x")], "place's x", int32_low, int32_high);
    auto y = integer(o[QLatin1String("y")], "place's y", int32_low, int32_high);
    auto w = integer(o[QLatin1String("w")], "place's w", 0, uint32_high);
    auto h = integer(o[QLatin1String("h")], "place's h", 0, uint32_high);
    for (auto* r : {&x, &y, &w, &h})
        if (!*r)
            return tarnik::err(std::move(*r).error());
    // A width or height of 0 passes the check above but is raised to 1, so a place has no empty
    // side.
    return std::optional<OverlayPlace>(
        OverlayPlace{static_cast<int>(std::clamp(*x, -max_place, max_place)),
                     static_cast<int>(std::clamp(*y, -max_place, max_place)),
                     static_cast<int>(std::clamp(*w, 1.0, max_place)),
                     static_cast<int>(std::clamp(*h, 1.0, max_place))});
}

// The keys of the top-level object, as written, repeats kept. QJsonDocument
// keeps one of two equal keys silently; the line is read only once it
// parsed, so this walk meets valid JSON.
std::vector<std::string> top_level_keys(QByteArrayView line) {
    // expect_key is true just where a top-level key may start: after the outer brace or a comma at
    // depth 1. In {"place":{"x":1},"items":[]} the walk collects place and items, while x sits at
    // depth 2 and is passed over.
    std::vector<std::string> keys;
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    bool expect_key = false;
    std::string current;
    bool collecting = false;
    for (const char c : line) {
        // Inside a string, braces, brackets and commas are plain text and mustn't change the
        // depth.
        if (in_string) {
            // The backslash itself is dropped and the character after it kept, so an escaped quote
            // joins the key instead of ending it.
            if (collecting && (escaped || (c != '"' && c != '\\')))
                current.push_back(c);
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"') {
                in_string = false;
                if (collecting) {
                    keys.push_back(current);
                    collecting = false;
                }
            }
            continue;
        }
        switch (c) {
        case '"':
            in_string = true;
            collecting = depth == 1 && expect_key;
            current.clear();
            // Cleared once a string starts, so a string value after the colon isn't taken for a
            // key.
            expect_key = false;
            break;
        case '{':
            ++depth;
            expect_key = depth == 1;
            break;
        case '[':
            ++depth;
            break;
        case '}':
        case ']':
            --depth;
            break;
        case ',':
            expect_key = depth == 1;
            break;
        default:
            break;
        }
    }
    return keys;
}

// The nine fields in order, from the object or the array form.
tarnik::Result<std::array<QJsonValue, 9>, QString> fields_of(const QJsonDocument& doc,
                                                             QByteArrayView line) {
    std::array<QJsonValue, 9> f;
    if (doc.isArray()) {
        const QJsonArray a = doc.array();
        // The array form has no optional field: a frame without a place still needs null in the
        // first slot.
        if (a.size() != 9)
            return tarnik::err(QStringLiteral("the frame isn't nine fields"));
        for (int i = 0; i < 9; ++i)
            f[static_cast<std::size_t>(i)] = a[i];
        return f;
    }
    if (!doc.isObject())
        return tarnik::err(QStringLiteral("not a JSON object"));
    std::set<std::string> seen;
    for (const auto& k : top_level_keys(line))
        if (!seen.insert(k).second)
            return tarnik::err(QStringLiteral("the key ") + QString::fromStdString(k) +
                               QStringLiteral(" is repeated"));
    const QJsonObject o = doc.object();
    for (std::size_t i = 0; i < frame_keys.size(); ++i) {
        const QLatin1String key(frame_keys[i]);
        // A missing place goes through as an undefined value, which read_place takes as no place.
        if (!o.contains(key) && i != 0)
            return tarnik::err(QStringLiteral("the frame has no ") + key);
        f[i] = o.value(key);
    }
    return f;
}

} // namespace

QColor read_overlay_colour(const QString& text, const QColor& fallback) {
    // Spaces around the colour are allowed; text that Qt can't read as a colour gives the
    // fallback.
    const QColor c = QColor::fromString(text.trimmed());
    return c.isValid() ? c : fallback;
}

tarnik::Result<Frame, QString> parse_overlay_design(QByteArrayView line) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        return tarnik::err(QStringLiteral("not JSON (%1 at %2)")
                               .arg(error.errorString(), QString::number(error.offset)));
    auto fields = fields_of(doc, line);
    if (!fields)
        return tarnik::err(std::move(fields).error());
    const auto& f = *fields;
    Frame frame;

    auto place = read_place(f[0]);
    if (!place)
        return tarnik::err(std::move(place).error());
    frame.place = *place;

    if (!f[1].isArray())
        return tarnik::err(QStringLiteral("items isn't a list"));
    // Items keep the order of the line, and one bad item refuses the whole frame.
    for (const QJsonValue& v : f[1].toArray()) {
        auto item = read_item(v);
        if (!item)
            return tarnik::err(std::move(item).error());
        frame.items.push_back(std::move(item).value());
    }

    auto text_colour = text(f[2], "text_colour");
    auto bg_colour = text(f[3], "bg_colour");
    auto warn_colour = text(f[7], "warn_colour");
    for (auto* r : {&text_colour, &bg_colour, &warn_colour})
        if (!*r)
            return tarnik::err(std::move(*r).error());
    // The frame still holds its defaults here, so each colour is its own fallback. A colour that
    // isn't text has already failed above.
    frame.text_colour = read_overlay_colour(*text_colour, frame.text_colour);
    frame.bg_colour = read_overlay_colour(*bg_colour, frame.bg_colour);
    frame.warn_colour = read_overlay_colour(*warn_colour, frame.warn_colour);

    auto font_size = number(f[4], "font_size");
    auto bg_opacity = number(f[5], "bg_opacity");
    auto text_opacity = number(f[6], "text_opacity");
    for (auto* r : {&font_size, &bg_opacity, &text_opacity})
        if (!*r)
            return tarnik::err(std::move(*r).error());
    // Out-of-range values are pulled in, not refused: a font size of 0 becomes 1 and an opacity of
    // 1.5 becomes 1.
    frame.font_size = std::clamp(*font_size, 1.0, 400.0);
    frame.bg_opacity = std::clamp(*bg_opacity, 0.0, 1.0);
    frame.text_opacity = std::clamp(*text_opacity, 0.0, 1.0);

    // Only a JSON boolean will do; 1 or "true" is refused.
    if (!f[8].isBool())
        return tarnik::err(QStringLiteral("warning isn't true or false"));
    frame.warning = f[8].toBool();
    return frame;
}

} // namespace tarnik::ui

#include "ui/shell/overlay_frame.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace tarnik::ui {

namespace {

constexpr double max_place = 100000;

// A number field: `fallback` when absent or null, an error when not a
// finite number, otherwise clamped to [low, high].
tarnik::Result<double, QString> number_field(const QJsonObject& object, const char* name,
                                             double fallback, double low, double high) {
    const QJsonValue v = object.value(QLatin1String(name));
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return tarnik::err(QStringLiteral("%1 isn't a number").arg(QLatin1String(name)));
    return std::clamp(v.toDouble(), low, high);
}

tarnik::Result<int, QString> int_field(const QJsonObject& object, const char* name, double low,
                                       double high) {
    auto n = number_field(object, name, 0, low, high);
    if (!n)
        return tarnik::err(std::move(n).error());
    return static_cast<int>(std::lround(*n));
}

QColor colour_field(const QJsonObject& object, const char* name, const QColor& fallback) {
    const QJsonValue v = object.value(QLatin1String(name));
    if (!v.isString())
        return fallback;
    return read_overlay_colour(v.toString(), fallback);
}

tarnik::Result<OverlayItem, QString> read_item(const QJsonValue& value) {
    if (!value.isObject())
        return tarnik::err(QStringLiteral("an item isn't an object"));
    const QJsonObject o = value.toObject();
    OverlayItem item;
    const QJsonValue text = o.value(QLatin1String("text"));
    if (!text.isUndefined() && !text.isNull() && !text.isString())
        return tarnik::err(QStringLiteral("an item's text isn't text"));
    item.text = text.toString();
    auto anchor = int_field(o, "anchor", -1000, 1000);
    auto x = int_field(o, "offset_x", -max_place, max_place);
    auto y = int_field(o, "offset_y", -max_place, max_place);
    if (!anchor)
        return tarnik::err(std::move(anchor).error());
    if (!x)
        return tarnik::err(std::move(x).error());
    if (!y)
        return tarnik::err(std::move(y).error());
    item.anchor = *anchor;
    item.offset_x = *x;
    item.offset_y = *y;
    return item;
}

tarnik::Result<std::optional<OverlayPlace>, QString> read_place(const QJsonValue& value) {
    if (value.isUndefined() || value.isNull())
        return std::optional<OverlayPlace>();
    if (!value.isObject())
        return tarnik::err(QStringLiteral("place isn't an object"));
    const QJsonObject o = value.toObject();
    auto x = int_field(o, "x", -max_place, max_place);
    auto y = int_field(o, "y", -max_place, max_place);
    auto w = int_field(o, "w", 1, max_place);
    auto h = int_field(o, "h", 1, max_place);
    for (auto* r : {&x, &y, &w, &h}) {
        if (!*r)
            return tarnik::err(QStringLiteral("place: ") + r->error());
    }
    // An absent width or height reads as 0, which is no window at all.
    if (!o.contains(QLatin1String("w")) || !o.contains(QLatin1String("h")))
        return tarnik::err(QStringLiteral("place has no size"));
    return std::optional<OverlayPlace>(OverlayPlace{*x, *y, *w, *h});
}

} // namespace

QColor read_overlay_colour(const QString& text, const QColor& fallback) {
    const QColor c = QColor::fromString(text.trimmed());
    return c.isValid() ? c : fallback;
}

tarnik::Result<Frame, QString> parse_overlay_design(QByteArrayView line) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        return tarnik::err(QStringLiteral("not JSON (%1 at %2)")
                               .arg(error.errorString(), QString::number(error.offset)));
    if (!doc.isObject())
        return tarnik::err(QStringLiteral("not a JSON object"));
    const QJsonObject o = doc.object();
    Frame frame;

    const QJsonValue items = o.value(QLatin1String("items"));
    if (!items.isUndefined() && !items.isNull()) {
        if (!items.isArray())
            return tarnik::err(QStringLiteral("items isn't a list"));
        for (const QJsonValue& v : items.toArray()) {
            auto item = read_item(v);
            if (!item)
                return tarnik::err(std::move(item).error());
            frame.items.push_back(std::move(item).value());
        }
    }

    frame.text_colour = colour_field(o, "text_colour", frame.text_colour);
    frame.bg_colour = colour_field(o, "bg_colour", frame.bg_colour);
    frame.warn_colour = colour_field(o, "warn_colour", frame.warn_colour);

    auto font_size = number_field(o, "font_size", frame.font_size, 1, 400);
    auto bg_opacity = number_field(o, "bg_opacity", frame.bg_opacity, 0, 1);
    auto text_opacity = number_field(o, "text_opacity", frame.text_opacity, 0, 1);
    for (auto* r : {&font_size, &bg_opacity, &text_opacity}) {
        if (!*r)
            return tarnik::err(std::move(*r).error());
    }
    frame.font_size = *font_size;
    frame.bg_opacity = *bg_opacity;
    frame.text_opacity = *text_opacity;

    auto place = read_place(o.value(QLatin1String("place")));
    if (!place)
        return tarnik::err(std::move(place).error());
    frame.place = *place;

    const QJsonValue warning = o.value(QLatin1String("warning"));
    if (!warning.isUndefined() && !warning.isNull() && !warning.isBool())
        return tarnik::err(QStringLiteral("warning isn't true or false"));
    frame.warning = warning.toBool();
    return frame;
}

} // namespace tarnik::ui

/*
 * Holds the overlay editor's decisions: reading numbers and colours from text, placing the overlay
 * box on its stage, listing the fields and swatches, wording the labels, and choosing what a click
 * or key does. The free functions work from their arguments and the current language. Input that
 * can't be read ends in a usable value instead of an error: 0 for numbers, 255 for a colour
 * channel. OverlayRules adds the one piece of lasting state, a model of the field list, which it
 * fills when constructed and refills whenever the language changes.
 */
#include "ui/overlay/overlay_rules.hpp"

#include "ui/words/ov.hpp"
#include "ui/words/translate.hpp"

#include <QByteArray>

#include <algorithm>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <locale.h>

namespace tarnik::ui {

namespace {

constexpr const char* overlay_rules_ctx = "OverlayScreen";

// Looks up the source in the overlay's context. The text still has to be marked with
// QT_TRANSLATE_NOOP where it is written, since a source passed as a variable can't be extracted
// from here.
QString overlay_tr(const char* source, const QStringList& args = {}) {
    return tr_text(overlay_rules_ctx, source, args);
}

// Converting a double outside int's range is undefined, so such values stop at the nearest limit:
// 3e9 gives 2147483647. NaN fails both comparisons and needs its own test first.
int saturated_int(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Numbers are read the same whatever LC_NUMERIC the desktop set.
locale_t overlay_c_locale() {
    // Created on the first call and kept for the life of the program, so parsing doesn't build a
    // locale each time.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Reads one colour channel. A pair that is missing, cut short or not hexadecimal gives 0xFF: "7F"
// is 127, "G1" is 255.
int hex_pair(const QString& text, qsizetype at) {
    // Also protects text[at + 1] further down from reading past the end.
    if (at + 2 > text.size())
        return 0xFF;
    bool ok = false;
    const int v = text.mid(at, 2).toInt(&ok, 16);
    // toInt takes a sign; a pair of two hexadecimal digits only.
    const auto digit = [](QChar c) {
        return c.isDigit() || QStringLiteral("abcdefABCDEF").contains(c);
    };
    // "+5" shows why both tests are needed: toInt accepts it as 5, but the plus sign is no digit,
    // so the pair counts as unreadable.
    if (!ok || !digit(text[at]) || !digit(text[at + 1]))
        return 0xFF;
    return v;
}

} // namespace

// Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int overlay_slider_int(double value) {
    return saturated_int(std::round(value));
}

// Drops the fraction towards zero, unlike the slider: 2.9 gives 2 and -2.9 gives -2.
int overlay_drag_int(double value) {
    return saturated_int(std::trunc(value));
}

// Reads a typed offset and drops its fraction: "12.7" gives 12 and "1e3" gives 1000. Numbers too
// large for an int stop at its limits.
int overlay_offset_int(const QString& text) {
    const QByteArray bytes = text.trimmed().toUtf8();
    if (bytes.isEmpty())
        return 0;
    char* end = nullptr;
    const double v = strtod_l(bytes.constData(), &end, overlay_c_locale());
    // The whole text has to be a number. "12px" and "1,5" leave characters unread and give 0, not
    // the part that could be read.
    if (end == bytes.constData() || end != bytes.constData() + bytes.size())
        return 0;
    return saturated_int(std::trunc(v));
}

// Anchors 0 to 8 number a 3 x 3 grid row by row from the top left. Anchor 5 is column 2, row 1: on
// a 1920 x 1080 stage, a 200 x 100 box with offsets 10 and 20 lands at left 1920 - 200 - 10 = 1710
// and top 490 + 20 = 510.
QPointF overlay_box_place(int anchor, double x, double y, double stage_w, double stage_h, double w,
                          double h) {
    // The remainder of a negative number is negative in C++, so 3 is added and the remainder taken
    // again. Anchor -1 gives column 2, and its row is clamped to 0, which makes it the top right.
    const int column = ((anchor % 3) + 3) % 3;
    const int row = std::clamp(static_cast<int>(std::floor(anchor / 3.0)), 0, 2);
    // In the last column and row the offset counts inwards from the far edge; in the middle ones
    // it shifts the box right or down from the centre.
    const double left = column == 0 ? x : column == 1 ? (stage_w - w) / 2 + x : stage_w - w - x;
    const double top = row == 0 ? y : row == 1 ? (stage_h - h) / 2 + y : stage_h - h - y;
    return {left, top};
}

// Shrinks the box to the stage, places it by its anchor, then pulls it back inside. The size has
// to come first, because the placing and the limits use it. On an 800 px wide stage, a 200 px box
// at anchor 0 with x 700 ends at left 600.
QRectF overlay_box_on_stage(int anchor, double x, double y, double stage_w, double stage_h,
                            double w, double h) {
    // std::max and std::min rather than std::clamp: a stage not laid out
    // yet is 0 wide, and a NaN must not reach a bound.
    const double room_w = std::max(0.0, stage_w);
    const double room_h = std::max(0.0, stage_h);
    // The argument order matters: std::max returns its first argument when the comparison fails,
    // so a NaN width becomes 0. With the arguments swapped the NaN would come through.
    const double box_w = std::max(0.0, std::min(w, room_w));
    const double box_h = std::max(0.0, std::min(h, room_h));
    const QPointF at = overlay_box_place(anchor, x, y, room_w, room_h, box_w, box_h);
    const double left = std::max(0.0, std::min(at.x(), room_w - box_w));
    const double top = std::max(0.0, std::min(at.y(), room_h - box_h));
    return {left, top, box_w, box_h};
}

// Leading # signs are dropped, however many there are. Missing or unreadable pairs become 255, so
// an empty text gives white.
QColor overlay_colour(const QString& text) {
    QString t = text;
    while (t.startsWith(QLatin1Char('#')))
        t.remove(0, 1);
    // With eight digits the first pair is skipped and the colour stays opaque: "#80FF0000" gives
    // plain red.
    const qsizetype first = t.size() == 8 ? 2 : 0;
    return QColor(hex_pair(t, first), hex_pair(t, first + 2), hex_pair(t, first + 4));
}

// The lists are static, so the returned reference stays valid. Their order matters, as
// overlay_swatch_text and the QML swatches both go by position.
const std::vector<const char*>& overlay_swatch_texts(ColourSlot which) {
    static const std::vector<const char*> text{"#FFFFFF", "#E6E9EE", "#FFD166", "#7EE0A1",
                                               "#9CC8FF"};
    static const std::vector<const char*> background{"#000000", "#1B2230", "#2B2B2B", "#3A2A1A"};
    static const std::vector<const char*> warning{"#FF3B30", "#FF9F0A", "#FFD60A"};
    switch (which) {
    case ColourSlot::Text:
        return text;
    case ColourSlot::Background:
        return background;
    default:
        return warning;
    }
}

// An index outside the list falls back to the first preset, so index 9 for Text gives "#FFFFFF".
// The negative test comes before the cast, which would turn -1 into a huge number.
QString overlay_swatch_text(ColourSlot which, int index) {
    const auto& presets = overlay_swatch_texts(which);
    if (index < 0 || static_cast<std::size_t>(index) >= presets.size())
        index = 0;
    return QString::fromLatin1(presets[static_cast<std::size_t>(index)]);
}

// Builds the rows anew on each call, in the language current at that moment. The table itself is
// static and holds only source texts; keeping translated rows there would freeze them in the first
// language used.
std::vector<OverlayFieldInfo> overlay_field_catalogue() {
    struct Entry {
        const char* example;
        // True when the example is wording to be translated; false for samples such as "14:20",
        // which are shown as written. Tokens are never translated.
        bool example_translated;
        const char* label;
        const char* token;
    };
    static const Entry entries[] = {
        {"14:20", false, QT_TRANSLATE_NOOP("OverlayScreen", "In-game time"), "{time}"},
        {QT_TRANSLATE_NOOP("OverlayScreen", "day"), true,
         QT_TRANSLATE_NOOP("OverlayScreen", "Day or night"), "{phase}"},
        {"01:52", false, QT_TRANSLATE_NOOP("OverlayScreen", "Time until night or day"),
         "{dncountdown}"},
        {"02:40", false, QT_TRANSLATE_NOOP("OverlayScreen", "Time until the reboot"), "{reboot}"},
        {"34/60", false, QT_TRANSLATE_NOOP("OverlayScreen", "Players"), "{playercount}"},
        {"28", false, QT_TRANSLATE_NOOP("OverlayScreen", "Ping"), "{ping}"},
        {"42", false, QT_TRANSLATE_NOOP("OverlayScreen", "Server response time"), "{query}"},
        {"Tarnik Chernarus", false, QT_TRANSLATE_NOOP("OverlayScreen", "Server name"), "{server}"},
        {"Chernarus", false, QT_TRANSLATE_NOOP("OverlayScreen", "Map"), "{map}"},
        {"21:04", false, QT_TRANSLATE_NOOP("OverlayScreen", "Your PC's time"), "{localtime}"},
        {QT_TRANSLATE_NOOP("OverlayScreen", "shows the part only then"), true,
         QT_TRANSLATE_NOOP("OverlayScreen", "A mod update is waiting"), "{modupdate}"},
    };
    std::vector<OverlayFieldInfo> rows;
    rows.reserve(std::size(entries));
    for (const auto& e : entries)
        rows.push_back(
            {(e.example_translated ? overlay_tr(e.example) : QString::fromUtf8(e.example))
                 .toStdString(),
             overlay_tr(e.label).toStdString(), e.token});
    return rows;
}

QString overlay_example_text(const QString& example) {
    return overlay_tr(QT_TRANSLATE_NOOP("OverlayScreen", "e.g. {}"), {example});
}

QString overlay_back_word(OverlayReturn to) {
    switch (to) {
    case OverlayReturn::Servers:
        return overlay_tr(QT_TRANSLATE_NOOP("OverlayScreen", "Servers"));
    case OverlayReturn::Offline:
        return overlay_tr(QT_TRANSLATE_NOOP("OverlayScreen", "Offline"));
    default:
        return overlay_tr(QT_TRANSLATE_NOOP("OverlayScreen", "Settings"));
    }
}

// Each hint is a whole sentence, so a translation can inflect the screen's name. A new destination
// needs a case here and in overlay_back_word, or both will say Settings.
QString overlay_back_hint(OverlayReturn to) {
    switch (to) {
    case OverlayReturn::Servers:
        return overlay_tr(QT_TRANSLATE_NOOP("OverlayScreen", "Back to Servers (Esc)"));
    case OverlayReturn::Offline:
        return overlay_tr(QT_TRANSLATE_NOOP("OverlayScreen", "Back to Offline (Esc)"));
    default:
        return overlay_tr(QT_TRANSLATE_NOOP("OverlayScreen", "Back to Settings (Esc)"));
    }
}

QString overlay_hint_line(const QString& unknown_fields) {
    if (unknown_fields.isEmpty())
        return overlay_tr(QT_TRANSLATE_NOOP(
            "OverlayScreen",
            "Braces hide a part when its value is missing: no reboot schedule, no \"reboot in\"."));
    return overlay_tr(QT_TRANSLATE_NOOP("OverlayScreen", "Unknown field: {}"), {unknown_fields});
}

// Unsaved changes take precedence over the counts. With all three counts at zero the footer is
// empty; once one is above zero, the others keep their place in the sentence even at 0.
QString overlay_footer_text(bool unsaved, int servers, int groups, int profiles) {
    if (unsaved)
        return overlay_tr(QT_TRANSLATE_NOOP("OverlayScreen", "Unsaved changes"));
    // Added up as long long, because three int counts could overflow an int.
    if (static_cast<long long>(servers) + groups + profiles == 0)
        return {};
    return overlay_tr(
        QT_TRANSLATE_NOOP("OverlayScreen", "{}, {} and {} have their own text"),
        {tr_count(overlay_rules_ctx, "%n server",
                  QT_TRANSLATE_N_NOOP("OverlayScreen", "%n servers"), servers),
         tr_count(overlay_rules_ctx, "%n group", QT_TRANSLATE_N_NOOP("OverlayScreen", "%n groups"),
                  groups),
         tr_count(overlay_rules_ctx, "%n offline profile",
                  QT_TRANSLATE_N_NOOP("OverlayScreen", "%n offline profiles"), profiles)});
}

// The selection counts from 0 and the label from 1, so 0 reads "Overlay 1 reads". Widening before
// the addition keeps the largest int from overflowing.
QString overlay_reads_label(int selected) {
    return overlay_tr(QT_TRANSLATE_NOOP("OverlayScreen", "Overlay {} reads"),
                      {num(static_cast<long long>(selected) + 1)});
}

QString overlay_px_text(int pixels) {
    return overlay_tr(QT_TRANSLATE_NOOP("OverlayScreen", "{} px"), {num(pixels)});
}

QString overlay_minutes_text(int minutes) {
    return overlay_tr(QT_TRANSLATE_NOOP("OverlayScreen", "{} min"), {num(minutes)});
}

QString overlay_percent_text(int percent) {
    return num(percent) + QLatin1Char('%');
}

// Everywhere returns at once, as it has no name to show. The other kinds give the name followed by
// the kind in brackets.
QString overlay_target_label(OverlayTarget kind, const QString& name) {
    QString word;
    switch (kind) {
    case OverlayTarget::Everywhere:
        return ov_everywhere();
    case OverlayTarget::Group:
        word = ov_a_group();
        break;
    case OverlayTarget::Server:
        word = ov_a_server();
        break;
    case OverlayTarget::Profile:
        word = ov_an_offline_profile();
        break;
    }
    return fill_placeholders(QStringLiteral("{} ({})"), {name, word}, 1);
}

// Returns the menu that should be open after the click. If the other list is open, a click on the
// "For" box only closes it, and a second click opens Targets.
OverlayMenu overlay_menu_after_click(OverlayMenu open, OverlayMenu which) {
    // The "For" box closes whatever is open; the "Preview with" box closes
    // its own list and replaces the other.
    if (which == OverlayMenu::Targets)
        return open == OverlayMenu::None ? OverlayMenu::Targets : OverlayMenu::None;
    return open == which ? OverlayMenu::None : which;
}

// Escape undoes one layer per press: the fields first, then an open menu, and only then does it
// leave the screen. Ctrl+S saves whatever is open, also with further modifiers held.
OverlayKey overlay_key_action(int key, int modifiers, bool fields_open, OverlayMenu open) {
    if (key == Qt::Key_Escape) {
        if (fields_open)
            return OverlayKey::CloseFields;
        if (open != OverlayMenu::None)
            return OverlayKey::CloseMenu;
        return OverlayKey::GoBack;
    }
    if (key == Qt::Key_S && (modifiers & Qt::ControlModifier))
        return OverlayKey::Save;
    return OverlayKey::Unhandled;
}

OverlayRules::OverlayRules(QQmlEngine* engine)
    : CatalogueBase(engine), catalogue_(new OverlayFieldModel(this)) {
    // Filled here so that the model has its rows before the first language change. The model is a
    // child of this object, which deletes it.
    catalogue_->replace(overlay_field_catalogue());
    // The rows hold finished translations, so they have to be replaced when the language changes.
    // Passing this as the context ends the connection with the object.
    connect(this, &CatalogueBase::language_changed, this,
            [this] { catalogue_->replace(overlay_field_catalogue()); });
}

// Keeps the order of overlay_swatch_texts, so a position picked in this list is the right index
// for overlay_swatch_text.
QVariantList OverlayRules::swatches(ColourSlot which) const {
    QVariantList out;
    for (const char* text : overlay_swatch_texts(which))
        out.push_back(QColor(QString::fromLatin1(text)));
    return out;
}

} // namespace tarnik::ui

#pragma once
// The overlay editor's decisions: the numbers a slider, an offset box and a
// drag send, where a preview box stands, the colour of a "#RRGGBB" text,
// the swatches' presets, the page's words (back link, hint line, footer,
// value texts, target names), which list a click opens, what a key does,
// and the field catalogue. OverlayScreen.qml and its parts bind to the
// answers and only draw them; tests call the functions without a window.

#include "ui/bridge/enums/overlay_enums.hpp"
#include "ui/bridge/overlay_bridge.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <string>
#include <vector>

namespace tarnik::ui {

// A slider's value as a whole number: halves away from zero, NaN 0, the
// ends of the 32-bit range beyond them.
int overlay_slider_int(double value);
// A pointer's difference as a whole number: towards zero, NaN 0, saturated.
int overlay_drag_int(double value);
// An offset box's text: a decimal number (not one, or empty: 0) cut towards
// zero and saturated; NaN 0.
int overlay_offset_int(const QString& text);

// The left and top of a box `w` × `h` on a stage `stage_w` × `stage_h`, at
// `anchor` (column anchor mod 3, row anchor / 3) with offsets inwards.
QPointF overlay_box_place(int anchor, double x, double y, double stage_w, double stage_h, double w,
                          double h);
// The box of a text `w` × `h` (its padding included) on the preview stage:
// at overlay_box_place while it fits, else no larger than the stage and
// moved in to its nearest edges. The stage is far narrower than the game's
// screen, so a line or an offset that the game has room for would
// otherwise hang off the stage with its words cut away.
QRectF overlay_box_on_stage(int anchor, double x, double y, double stage_w, double stage_h,
                            double w, double h);

// "#RRGGBB" as a colour: leading '#'s dropped, a missing or bad pair FF,
// eight characters read as AARRGGBB with the alpha skipped; opaque always.
QColor overlay_colour(const QString& text);

// The presets of a slot's swatches (any slot but Text and Background: the
// warning colour's), as "#RRGGBB", and the one a pick sends: an index out
// of the list means the first.
const std::vector<const char*>& overlay_swatch_texts(ColourSlot which);
QString overlay_swatch_text(ColourSlot which, int index);

// The field catalogue's 11 rows, translated.
std::vector<OverlayFieldInfo> overlay_field_catalogue();

// "e.g. {}" with a catalogue row's example.
QString overlay_example_text(const QString& example);

// The back link's word and hint by the page it returns to.
QString overlay_back_word(OverlayReturn to);
QString overlay_back_hint(OverlayReturn to);
// The line under the template: the braces hint, or the unknown fields.
QString overlay_hint_line(const QString& unknown_fields);
// The footer's state: "Unsaved changes", the own-text counts, or empty.
QString overlay_footer_text(bool unsaved, int servers, int groups, int profiles);
// "Overlay {} reads" for the selected row.
QString overlay_reads_label(int selected);
QString overlay_px_text(int pixels);
QString overlay_minutes_text(int minutes);
QString overlay_percent_text(int percent);
// A target of the "For" list: everywhere's word, or "{name} ({kind word})".
QString overlay_target_label(OverlayTarget kind, const QString& name);

// The list open after a click on a box that opens `which`.
OverlayMenu overlay_menu_after_click(OverlayMenu open, OverlayMenu which);
// Esc closes the field popup, then an open list, then goes back; Control
// with S saves (Shift or Alt as well).
OverlayKey overlay_key_action(int key, int modifiers, bool fields_open, OverlayMenu open);

class OverlayRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(tarnik::ui::RecordModel* field_catalogue READ field_catalogue CONSTANT)

public:
    explicit OverlayRules(QQmlEngine* engine);
    static OverlayRules* create(QQmlEngine* engine, QJSEngine*) { return new OverlayRules(engine); }

    RecordModel* field_catalogue() { return catalogue_; }

    Q_INVOKABLE int slider_int(double value) const { return overlay_slider_int(value); }
    Q_INVOKABLE int drag_int(double value) const { return overlay_drag_int(value); }
    Q_INVOKABLE int offset_int(const QString& text) const { return overlay_offset_int(text); }
    Q_INVOKABLE QRectF box_on_stage(int anchor, double x, double y, double stage_w, double stage_h,
                                    double w, double h) const {
        return overlay_box_on_stage(anchor, x, y, stage_w, stage_h, w, h);
    }
    Q_INVOKABLE QVariantList swatches(tarnik::ui::colour_slot_enum::ColourSlot which) const;
    Q_INVOKABLE QString back_word(tarnik::ui::overlay_return_enum::OverlayReturn to) const {
        depend_on_language();
        return overlay_back_word(to);
    }
    Q_INVOKABLE QString back_hint(tarnik::ui::overlay_return_enum::OverlayReturn to) const {
        depend_on_language();
        return overlay_back_hint(to);
    }
    Q_INVOKABLE QString hint_line(const QString& unknown_fields) const {
        depend_on_language();
        return overlay_hint_line(unknown_fields);
    }
    Q_INVOKABLE QString example_text(const QString& example) const {
        depend_on_language();
        return overlay_example_text(example);
    }
    Q_INVOKABLE QString footer_text(bool unsaved, int servers, int groups, int profiles) const {
        depend_on_language();
        return overlay_footer_text(unsaved, servers, groups, profiles);
    }
    Q_INVOKABLE QString reads_label(int selected) const {
        depend_on_language();
        return overlay_reads_label(selected);
    }
    Q_INVOKABLE QString px_text(int pixels) const {
        depend_on_language();
        return overlay_px_text(pixels);
    }
    Q_INVOKABLE QString minutes_text(int minutes) const {
        depend_on_language();
        return overlay_minutes_text(minutes);
    }
    Q_INVOKABLE QString percent_text(int percent) const { return overlay_percent_text(percent); }
    Q_INVOKABLE tarnik::ui::overlay_menu_enum::OverlayMenu
    menu_after_click(tarnik::ui::overlay_menu_enum::OverlayMenu open,
                     tarnik::ui::overlay_menu_enum::OverlayMenu which) const {
        return overlay_menu_after_click(open, which);
    }
    Q_INVOKABLE tarnik::ui::overlay_key_enum::OverlayKey
    key_action(int key, int modifiers, bool fields_open,
               tarnik::ui::overlay_menu_enum::OverlayMenu open) const {
        return overlay_key_action(key, modifiers, fields_open, open);
    }

private:
    OverlayFieldModel* catalogue_;
};

} // namespace tarnik::ui

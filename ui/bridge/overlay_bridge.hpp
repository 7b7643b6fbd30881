#pragma once
// OverlayBridge: the overlay editor's global. The overlay service posts the
// edited layout (its target, overlays, look and reboot warning) and the
// lists it chooses from; every callback sends one command to it. The
// screen's own values are only which list or popup is open and the text of
// the custom colour row.

#include "ui/bridge/enums/overlay_enums.hpp"
#include "ui/bridge/overlay_records.hpp"
#include "ui/bridge/record_model.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace tarnik::ui {

TARNIK_RECORD_FIELDS(OverlayRowRecord, TARNIK_OVERLAY_ROW_FIELDS, nullptr)
TARNIK_RECORD_FIELDS(NameLineRecord, TARNIK_NAME_LINE_FIELDS, nullptr)
TARNIK_RECORD_FIELDS(OverlayFieldInfo, TARNIK_OVERLAY_FIELD_INFO_FIELDS, nullptr)
using OverlayRowModel = TypedRecordModel<OverlayRowRecord>;
using NameLineModel = TypedRecordModel<NameLineRecord>;
using OverlayFieldModel = TypedRecordModel<OverlayFieldInfo>;

// What the editor's callbacks do: each sends one command to the overlay
// service.
class OverlayActions {
public:
    virtual ~OverlayActions() = default;
    virtual void go_back() = 0;
    virtual void cancel_edits() = 0;
    virtual void save_layout() = 0;
    virtual void choose_target(int row) = 0;
    virtual void select_overlay(int row) = 0;
    virtual void add_overlay() = 0;
    virtual void set_template(const QString& text) = 0;
    // Inserts `token` into the selected template at byte `at` of its UTF-8.
    virtual void insert_field(const QString& token, int at) = 0;
    virtual void set_anchor(int anchor) = 0;
    virtual void set_offset_x(int pixels) = 0;
    virtual void set_offset_y(int pixels) = 0;
    virtual void drag_overlay(int row, int dx, int dy) = 0;
    virtual void use_everywhere_text() = 0;
    virtual void reset_layout() = 0;
    virtual void set_text_size(int pixels) = 0;
    virtual void set_text_opacity(int percent) = 0;
    virtual void set_background_opacity(int percent) = 0;
    // A preset's or a typed colour; the service checks the text.
    virtual void set_custom_colour(ColourSlot which, const QString& text) = 0;
    virtual void set_warn_enabled(bool on) = 0;
    virtual void set_warn_minutes(int minutes) = 0;
    virtual void set_warn_sound(bool on) = 0;
    virtual void test_flash() = 0;
    virtual void choose_preview_source(int row) = 0;
};

class OverlayBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_POSTED(tarnik::ui::overlay_return_enum::OverlayReturn, opened_from,
                  tarnik::ui::overlay_return_enum::OverlayReturn::Settings)
    TARNIK_POSTED(tarnik::ui::overlay_target_enum::OverlayTarget, target_kind,
                  tarnik::ui::overlay_target_enum::OverlayTarget::Everywhere)
    TARNIK_POSTED(int, target_index, 0)
    // The edited target (not everywhere) has overlay texts of its own.
    TARNIK_POSTED(bool, has_own_text, false)
    TARNIK_POSTED(int, selected_overlay, 0)
    // The selected overlay's template. Typing writes it at once through
    // set_template, so the text area and the bridge never differ.
    TARNIK_POSTED(QString, selected_template)
    // The selected row's place and preview; an absent row reads as anchor
    // 0 at 0, 0 with no text.
    TARNIK_POSTED(int, selected_anchor, 0)
    TARNIK_POSTED(int, selected_x, 0)
    TARNIK_POSTED(int, selected_y, 0)
    TARNIK_POSTED(QString, selected_preview)
    // The unknown names in the selected template, joined with ", ".
    TARNIK_POSTED(QString, unknown_fields)
    TARNIK_POSTED(bool, unsaved, false)
    TARNIK_POSTED(QColor, text_colour, 0xFF, 0xFF, 0xFF)
    TARNIK_POSTED(int, text_opacity, 100)
    TARNIK_POSTED(QColor, background_colour, 0, 0, 0)
    TARNIK_POSTED(int, background_opacity, 66)
    TARNIK_POSTED(int, text_size, 15)
    TARNIK_POSTED(bool, warn_enabled, true)
    TARNIK_POSTED(int, warn_minutes, 10)
    TARNIK_POSTED(QColor, warn_colour, 0xFF, 0x3B, 0x30)
    TARNIK_POSTED(bool, warn_sound, false)
    // A test flash of the reboot warning runs.
    TARNIK_POSTED(bool, flashing, false)
    TARNIK_POSTED(int, preview_source, 0)
    TARNIK_POSTED(int, servers_with_own, 0)
    TARNIK_POSTED(int, groups_with_own, 0)
    TARNIK_POSTED(int, profiles_with_own, 0)
    // The screen's own.
    TARNIK_PROPERTY(tarnik::ui::overlay_menu_enum::OverlayMenu, open_menu,
                    tarnik::ui::overlay_menu_enum::OverlayMenu::None)
    TARNIK_PROPERTY(bool, fields_open, false)
    TARNIK_PROPERTY(tarnik::ui::colour_slot_enum::ColourSlot, custom_colour_for,
                    tarnik::ui::colour_slot_enum::ColourSlot::None)
    TARNIK_PROPERTY(QString, custom_colour_text)
    Q_PROPERTY(tarnik::ui::RecordModel* overlays READ overlays_model CONSTANT)
    Q_PROPERTY(tarnik::ui::RecordModel* targets READ targets_model CONSTANT)
    Q_PROPERTY(tarnik::ui::RecordModel* preview_sources READ preview_sources_model CONSTANT)
    // The name of row `target_index` of `targets`, or empty.
    Q_PROPERTY(QString target_name READ target_name NOTIFY target_name_changed)
    // The name of row `preview_source` of `preview_sources`, or empty.
    Q_PROPERTY(
        QString preview_source_name READ preview_source_name NOTIFY preview_source_name_changed)

public:
    explicit OverlayBridge(QObject* parent = nullptr);

    void set_actions(std::shared_ptr<OverlayActions> actions) { actions_ = std::move(actions); }

    // The service's posts of the overlays: the rows with the selection, or
    // only the rows' new previews (rows beyond `previews` keep theirs).
    void show_overlays(std::vector<OverlayRowRecord> rows, int selected, QString selected_template);
    void show_previews(const std::vector<QString>& previews);
    void show_targets(std::vector<NameLineRecord> rows);
    void show_preview_sources(std::vector<NameLineRecord> rows);

    OverlayRowModel& overlay_rows() { return *overlays_; }
    RecordModel* overlays_model() { return overlays_; }
    RecordModel* targets_model() { return targets_; }
    RecordModel* preview_sources_model() { return preview_sources_; }
    QString target_name() const;
    QString preview_source_name() const;

    Q_INVOKABLE void go_back();
    Q_INVOKABLE void cancel_edits();
    Q_INVOKABLE void save_layout();
    Q_INVOKABLE void choose_target(int row);
    Q_INVOKABLE void select_overlay(int row);
    Q_INVOKABLE void add_overlay();
    // Keeps the typed text as selected_template, then sends it.
    Q_INVOKABLE void set_template(const QString& text);
    // `at` is the text area's cursor, in characters of `selected_template`.
    Q_INVOKABLE void insert_field(const QString& token, int at);
    Q_INVOKABLE void set_anchor(int anchor);
    Q_INVOKABLE void set_offset_x(int pixels);
    Q_INVOKABLE void set_offset_y(int pixels);
    Q_INVOKABLE void drag_overlay(int row, int dx, int dy);
    Q_INVOKABLE void use_everywhere_text();
    Q_INVOKABLE void reset_layout();
    Q_INVOKABLE void set_text_size(int pixels);
    Q_INVOKABLE void set_text_opacity(int percent);
    Q_INVOKABLE void set_background_opacity(int percent);
    // Preset `index` of `which`'s swatches (the first for one out of range).
    Q_INVOKABLE void pick_swatch(tarnik::ui::colour_slot_enum::ColourSlot which, int index);
    Q_INVOKABLE void set_custom_colour(tarnik::ui::colour_slot_enum::ColourSlot which,
                                       const QString& text);
    Q_INVOKABLE void set_warn_enabled(bool on);
    Q_INVOKABLE void set_warn_minutes(int minutes);
    Q_INVOKABLE void set_warn_sound(bool on);
    Q_INVOKABLE void test_flash();
    Q_INVOKABLE void choose_preview_source(int row);

signals:
    void target_name_changed();
    void preview_source_name_changed();

private:
    void post_selected_row();

    std::shared_ptr<OverlayActions> actions_;
    OverlayRowModel* overlays_;
    NameLineModel* targets_;
    NameLineModel* preview_sources_;
};

} // namespace tarnik::ui

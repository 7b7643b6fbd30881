/*
 * Feeds the overlay editor with its overlay rows, targets and preview sources, and passes the
 * user's edits on to the actions object, or drops them while none is set. The selected overlay's
 * anchor, offsets and preview are copies taken from its row, so they are posted again whenever the
 * rows are replaced. The template text is posted separately and also kept here as it is edited,
 * because field insertion measures its position in it. The target and preview source names are
 * looked up on reading, and signals announce when they may differ.
 */
#include "ui/bridge/overlay_bridge.hpp"

#include "ui/overlay/overlay_rules.hpp"

#include <algorithm>

namespace tarnik::ui {

OverlayBridge::OverlayBridge(QObject* parent)
    : QObject(parent), overlays_(new OverlayRowModel(this)), targets_(new NameLineModel(this)),
      preview_sources_(new NameLineModel(this)) {
    // The target name is computed from the model and the index, so a change in either has to be
    // passed on as a change of the name, or bindings would keep the old text.
    connect(targets_, &RecordModel::count_changed, this, &OverlayBridge::target_name_changed);
    connect(targets_, &QAbstractItemModel::dataChanged, this, &OverlayBridge::target_name_changed);
    connect(this, &OverlayBridge::target_index_changed, this, &OverlayBridge::target_name_changed);
    connect(preview_sources_, &RecordModel::count_changed, this,
            &OverlayBridge::preview_source_name_changed);
    connect(preview_sources_, &QAbstractItemModel::dataChanged, this,
            &OverlayBridge::preview_source_name_changed);
    // The source's name depends on the chosen index as well as on the list, so this needs
    // forwarding as much as the model's signals do.
    connect(this, &OverlayBridge::preview_source_changed, this,
            &OverlayBridge::preview_source_name_changed);
}

namespace {

// Gives an empty string for a row outside the list, such as -1 or any row of an empty list. The
// negative test comes before the unsigned cast.
QString name_at(const NameLineModel& model, int row) {
    const auto& rows = model.records();
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size())
        return {};
    return QString::fromStdString(rows[static_cast<std::size_t>(row)].name);
}

} // namespace

QString OverlayBridge::target_name() const {
    return name_at(*targets_, target_index());
}

QString OverlayBridge::preview_source_name() const {
    return name_at(*preview_sources_, preview_source());
}

// The rows and the selected index must both be in place before post_selected_row, which reads them
// back; run earlier, it would post values of the previous selection.
void OverlayBridge::show_overlays(std::vector<OverlayRowRecord> rows, int selected,
                                  QString selected_template) {
    overlays_->replace(std::move(rows));
    post_selected_overlay(selected);
    post_selected_template(selected_template);
    post_selected_row();
}

// Works on a copy of the rows and puts it back whole. The selected index and template are left
// alone, so fresh previews don't overwrite text being typed.
void OverlayBridge::show_previews(const std::vector<QString>& previews) {
    auto rows = overlays_->records();
    // Stops at the shorter list: with three rows and two previews, the third row keeps the preview
    // it had.
    for (std::size_t i = 0; i < rows.size() && i < previews.size(); ++i)
        rows[i].preview = previews[i].toStdString();
    overlays_->replace(std::move(rows));
    post_selected_row();
}

void OverlayBridge::show_targets(std::vector<NameLineRecord> rows) {
    targets_->replace(std::move(rows));
    // The name can differ while the row count and index stay the same. Emitting here announces it
    // whatever replace itself signals, at the cost of a possible repeat.
    emit target_name_changed();
}

void OverlayBridge::show_preview_sources(std::vector<NameLineRecord> rows) {
    preview_sources_->replace(std::move(rows));
    emit preview_source_name_changed();
}

// Without a valid selection the values fall back to zero and an empty preview, so nothing of the
// previous overlay remains in them. The template isn't touched here.
void OverlayBridge::post_selected_row() {
    const auto& rows = overlays_->records();
    const int at = selected_overlay();
    if (at < 0 || static_cast<std::size_t>(at) >= rows.size()) {
        post_selected_anchor(0);
        post_selected_x(0);
        post_selected_y(0);
        post_selected_preview({});
        return;
    }
    const auto& row = rows[static_cast<std::size_t>(at)];
    post_selected_anchor(row.anchor);
    post_selected_x(row.x_offset);
    post_selected_y(row.y_offset);
    post_selected_preview(QString::fromStdString(row.preview));
}

void OverlayBridge::go_back() {
    if (actions_)
        actions_->go_back();
}
void OverlayBridge::cancel_edits() {
    if (actions_)
        actions_->cancel_edits();
}
void OverlayBridge::save_layout() {
    if (actions_)
        actions_->save_layout();
}
void OverlayBridge::choose_target(int row) {
    if (actions_)
        actions_->choose_target(row);
}
void OverlayBridge::select_overlay(int row) {
    if (actions_)
        actions_->select_overlay(row);
}
void OverlayBridge::add_overlay() {
    if (actions_)
        actions_->add_overlay();
}
void OverlayBridge::set_template(const QString& text) {
    // The text area takes no more; a longer text from elsewhere is cut
    // there too, never inside a surrogate pair.
    constexpr qsizetype most = 1024;
    QString kept = text;
    // Lengths count UTF-16 units. If the unit at index 1023 is the first half of a pair, 1023
    // units are kept, otherwise 1024.
    if (kept.size() > most)
        kept.truncate(kept.at(most - 1).isHighSurrogate() ? most - 1 : most);
    // Posts the cut text, the same one that is sent, so that insert_field later measures positions
    // in the text the actions received.
    post_selected_template(kept);
    if (actions_)
        actions_->set_template(kept);
}
// Turns a cursor position in UTF-16 units into a byte offset in UTF-8. In "é5", position 1 becomes
// offset 2 because "é" takes two bytes; position 9 is clamped to 2 and becomes offset 3.
void OverlayBridge::insert_field(const QString& token, int at) {
    const QString& text = selected_template();
    const auto before = std::clamp<qsizetype>(at, 0, text.size());
    if (actions_)
        actions_->insert_field(token, static_cast<int>(text.left(before).toUtf8().size()));
}
// Only sends the choice; selected_anchor follows when rows are shown again and post_selected_row
// copies it.
void OverlayBridge::set_anchor(int anchor) {
    if (actions_)
        actions_->set_anchor(anchor);
}
void OverlayBridge::set_offset_x(int pixels) {
    if (actions_)
        actions_->set_offset_x(pixels);
}
void OverlayBridge::set_offset_y(int pixels) {
    if (actions_)
        actions_->set_offset_y(pixels);
}
// Names the row itself, so the dragged overlay need not be the selected one.
void OverlayBridge::drag_overlay(int row, int dx, int dy) {
    if (actions_)
        actions_->drag_overlay(row, dx, dy);
}
void OverlayBridge::use_everywhere_text() {
    if (actions_)
        actions_->use_everywhere_text();
}
void OverlayBridge::reset_layout() {
    if (actions_)
        actions_->reset_layout();
}
void OverlayBridge::set_text_size(int pixels) {
    if (actions_)
        actions_->set_text_size(pixels);
}
void OverlayBridge::set_text_opacity(int percent) {
    if (actions_)
        actions_->set_text_opacity(percent);
}
void OverlayBridge::set_background_opacity(int percent) {
    if (actions_)
        actions_->set_background_opacity(percent);
}
// The swatch is turned into its colour text here and sent as a custom colour, so the actions need
// no separate command for swatches.
void OverlayBridge::pick_swatch(ColourSlot which, int index) {
    if (actions_)
        actions_->set_custom_colour(which, overlay_swatch_text(which, index));
}
void OverlayBridge::set_custom_colour(ColourSlot which, const QString& text) {
    if (actions_)
        actions_->set_custom_colour(which, text);
}
void OverlayBridge::set_warn_enabled(bool on) {
    if (actions_)
        actions_->set_warn_enabled(on);
}
void OverlayBridge::set_warn_minutes(int minutes) {
    if (actions_)
        actions_->set_warn_minutes(minutes);
}
void OverlayBridge::set_warn_sound(bool on) {
    if (actions_)
        actions_->set_warn_sound(on);
}
void OverlayBridge::test_flash() {
    if (actions_)
        actions_->test_flash();
}
// Sends the row without changing preview_source; the name shown follows once that property or the
// list changes.
void OverlayBridge::choose_preview_source(int row) {
    if (actions_)
        actions_->choose_preview_source(row);
}

} // namespace tarnik::ui

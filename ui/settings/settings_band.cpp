/*
 * Sets each row of a block to opacity 1 or 0 by its overlap with the scroll area. A row that moves
 * or grows is tested alone; a new top or height tests them all.
 */
#include "ui/settings/settings_band.hpp"

namespace tarnik::ui {

void SettingsBand::set_block(QQuickItem* block) {
    if (block == block_)
        return;
    block_ = block;
    emit block_changed();
    // Before completion the block is only stored; componentComplete() then gathers its rows,
    // whatever order QML set the properties in.
    if (complete_)
        follow_rows();
}

void SettingsBand::set_top(qreal top) {
    if (top == top_)
        return;
    top_ = top;
    emit top_changed();
    place_all();
}

void SettingsBand::set_height(qreal height) {
    if (height == height_)
        return;
    height_ = height;
    emit height_changed();
    place_all();
}

void SettingsBand::componentComplete() {
    complete_ = true;
    follow_rows();
}

void SettingsBand::follow_rows() {
    // Without this, the rows of the former block would go on calling place().
    for (const QMetaObject::Connection& c : moves_)
        disconnect(c);
    moves_.clear();
    rows_.clear();
    if (!block_)
        return;
    for (QQuickItem* row : block_->childItems()) {
        rows_.emplace_back(row);
        const auto follow = [this, row] { place(row); };
        moves_.push_back(connect(row, &QQuickItem::yChanged, this, follow));
        moves_.push_back(connect(row, &QQuickItem::heightChanged, this, follow));
    }
    place_all();
}

void SettingsBand::place(QQuickItem* row) const {
    // With top_ at 100, a row from 80 to 100 only touches the edge, so it gets 0.
    row->setOpacity(shows(row->y(), row->height()) ? 1 : 0);
}

void SettingsBand::place_all() const {
    for (const QPointer<QQuickItem>& row : rows_)
        if (row)
            place(row);
}

} // namespace tarnik::ui

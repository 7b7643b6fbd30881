#include "ui/settings/settings_layout.hpp"

namespace tarnik::ui {

SettingsLayout::SettingsLayout(QQuickItem* parent) : QQuickItem(parent) {}

void SettingsLayout::set_bottom_padding(qreal padding) {
    if (padding == bottom_padding_)
        return;
    bottom_padding_ = padding;
    emit bottom_padding_changed();
    polish();
}

void SettingsLayout::lay_out_now() {
    place();
}

void SettingsLayout::componentComplete() {
    QQuickItem::componentComplete();
    follow();
    // At the polish, as a Column: the rows' bindings that follow their
    // places may not all be ready while the page is still being made.
    polish();
}

void SettingsLayout::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (isComponentComplete() &&
        (change == ItemChildAddedChange || change == ItemChildRemovedChange)) {
        follow();
        polish();
    }
}

void SettingsLayout::updatePolish() {
    place();
}

// Every part's size lays the page out again, at the next polish: the
// search changes many at once.
void SettingsLayout::follow() {
    for (const QMetaObject::Connection& c : changes_)
        disconnect(c);
    changes_.clear();
    const auto again = [this] { polish(); };
    for (QQuickItem* block : childItems())
        for (QQuickItem* part : block->childItems()) {
            changes_.push_back(connect(part, &QQuickItem::heightChanged, this, again));
            changes_.push_back(connect(part, &QQuickItem::widthChanged, this, again));
        }
}

void SettingsLayout::place() {
    qreal y = 0;
    QList<qreal> tops;
    for (QQuickItem* block : childItems()) {
        tops.push_back(y);
        for (QQuickItem* part : block->childItems()) {
            if (part->width() <= 0 || part->height() <= 0)
                continue;
            part->setY(y - block->y());
            y += part->height();
        }
    }
    setImplicitHeight(y + bottom_padding_);
    if (tops != tops_) {
        tops_ = std::move(tops);
        emit tops_changed();
    }
}

} // namespace tarnik::ui

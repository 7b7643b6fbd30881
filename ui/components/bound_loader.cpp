#include "ui/components/bound_loader.hpp"

#include <QQmlContext>

namespace tarnik::ui {

BoundLoader::BoundLoader(QQuickItem* parent) : QQuickItem(parent) {}

BoundLoader::~BoundLoader() {
    clear();
    drop_kept();
}

void BoundLoader::set_keep(bool on) {
    if (on == keep_)
        return;
    keep_ = on;
    if (!keep_)
        drop_kept();
    emit keep_changed();
}

void BoundLoader::set_hold(bool on) {
    if (on == hold_)
        return;
    // An item kept the other way goes: the two ways keep it in different places.
    drop_kept();
    hold_ = on;
    setClip(on);
    emit hold_changed();
}

void BoundLoader::set_active(bool on) {
    if (on == active_)
        return;
    active_ = on;
    emit active_changed();
    reload();
}

void BoundLoader::set_source_component(QQmlComponent* component) {
    if (component == component_)
        return;
    component_ = component;
    emit source_component_changed();
    reload();
}

void BoundLoader::componentComplete() {
    QQuickItem::componentComplete();
    complete_ = true;
    reload();
}

void BoundLoader::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    fit();
}

void BoundLoader::clear() {
    for (const QMetaObject::Connection& c : size_changes_)
        disconnect(c);
    if (!item_ || put_away())
        return;
    QQuickItem* gone = item_;
    item_ = nullptr;
    gone->setParentItem(nullptr);
    gone->setVisible(false);
    // Later, not now: the change that ends the item may come from the item.
    gone->deleteLater();
}

// Keeps the item instead of ending it, when the loader keeps items and
// only `active` went. Its nodes leave what the window draws in one piece:
// hiding it in place instead costs the software renderer a dirty region per
// node of the item, and taking it out of the window breaks its shapes when
// it comes back.
bool BoundLoader::put_away() {
    if (!keep_ || active_ || !component_)
        return false;
    drop_kept();
    if (hold_) {
        kept_ = item_;
        kept_component_ = component_;
        item_ = nullptr;
        kept_->setEnabled(false);
        return true;
    }
    if (!shelf_) {
        shelf_ = new QQuickItem(this);
        shelf_->setVisible(false);
    }
    kept_ = item_;
    kept_component_ = component_;
    item_ = nullptr;
    kept_->setParentItem(shelf_);
    return true;
}

bool BoundLoader::bring_back() {
    if (!kept_ || kept_component_ != component_) {
        drop_kept();
        return false;
    }
    item_ = kept_;
    kept_ = nullptr;
    if (hold_)
        item_->setEnabled(true);
    else
        item_->setParentItem(this);
    follow_size();
    emit item_changed();
    emit loaded();
    return true;
}

void BoundLoader::drop_kept() {
    if (!kept_)
        return;
    QQuickItem* gone = kept_;
    kept_ = nullptr;
    gone->setParentItem(nullptr);
    gone->deleteLater();
}

void BoundLoader::follow_size() {
    size_changes_ = {
        connect(item_, &QQuickItem::widthChanged, this, &BoundLoader::fit),
        connect(item_, &QQuickItem::heightChanged, this, &BoundLoader::fit),
        connect(item_, &QQuickItem::implicitWidthChanged, this, &BoundLoader::fit),
        connect(item_, &QQuickItem::implicitHeightChanged, this, &BoundLoader::fit),
    };
    fit();
}

void BoundLoader::reload() {
    if (!complete_)
        return;
    const bool had = item_ != nullptr;
    clear();
    if (!active_ || !component_) {
        if (had)
            emit item_changed();
        setImplicitSize(0, 0);
        return;
    }
    if (bring_back())
        return;
    QQmlContext* context = component_->creationContext();
    if (!context)
        context = qmlContext(this);
    QObject* made = component_->beginCreate(context);
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        if (made) {
            component_->completeCreate();
            delete made;
        }
        if (had)
            emit item_changed();
        return;
    }
    // Owned by the loader as Loader's item is, so that it is found among
    // the loader's children.
    item->setParent(this);
    item->setParentItem(this);
    // Given the loader's size before it completes: its parts are then laid
    // out once, at that size, where taking it afterwards laid each out
    // again (every row of an unfolded filter list shaped its text twice).
    if (widthValid())
        item->setWidth(width());
    if (heightValid())
        item->setHeight(height());
    item_ = item;
    component_->completeCreate();
    polish_layouts(item);
    follow_size();
    emit item_changed();
    emit loaded();
}

// The item is made before it joins the window (its parent is set between
// beginCreate and completeCreate), and Qt 6.4's layouts made that way are
// left marked as needing a layout with none scheduled: they then ignore the
// changes that should lay them out again (a part appearing, a text growing),
// and their parts stay drawn over each other. One layout pass once the item
// is in the window clears that state. (QQuickLayout is private: known by name.)
void BoundLoader::polish_layouts(QQuickItem* root) {
    if (root->inherits("QQuickLayout"))
        root->polish();
    for (QQuickItem* child : root->childItems())
        polish_layouts(child);
}

void BoundLoader::fit() {
    if (!item_)
        return;
    // A size of the loader's own is the item's; otherwise the loader takes
    // the item's size, as Loader does.
    if (widthValid())
        item_->setWidth(width());
    if (heightValid())
        item_->setHeight(height());
    // With a size of its own (a layout's, say) the loader offers the item's
    // natural size, as Loader does, so that the layout follows it.
    setImplicitSize(widthValid() ? item_->implicitWidth() : item_->width(),
                    heightValid() ? item_->implicitHeight() : item_->height());
}

} // namespace tarnik::ui

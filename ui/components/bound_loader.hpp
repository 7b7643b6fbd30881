#pragma once
// BoundLoader: a Loader for the components of files that declare
// `pragma ComponentBehavior: Bound` (every file of the interface, so that
// qmllint checks each reference to an outer id). Qt 6.4's Loader makes its
// item in a context of its own, which a bound component refuses; this one
// makes it in the component's own creation context.
//
// It offers what the interface uses of Loader: `active`, `sourceComponent`,
// `item` and `loaded`. The item is made while `active` holds and a component
// is set, and destroyed, with all its state, as soon as either goes. Sized
// like a Loader: with a width (or height) of its own the item takes it,
// otherwise the loader takes the item's size.
//
// With `keep`, an item made once outlives `active`: while it is off, the
// item is put away on a part of the loader that is never shown (out of what
// the window draws, lays out and lets the keyboard reach, still in the
// window, which Qt 6.4's shapes need) and `item` is null, as if it had gone;
// when `active` holds again the same item is put back, as it was, instead of
// a new one made. `item` names it again before it is back under the loader
// (a new item is put under the loader before `item` names it), so an item
// can tell that it was shown again. A new component drops the kept item.
//
// With `hold` as well, the kept item stays where it is, under the loader,
// which clips it to its empty size and disables it while it is off: nothing
// of it is drawn or takes room, and neither the pointer nor the keyboard
// reaches it. Bringing it back only enables it again, where moving it back
// from the shelf showed every one of its parts again and gave the renderer
// all its nodes anew. `loaded` then says it is back. A loader that holds
// clips all the time: turning a clip on or off makes the item's nodes anew.
// The item's own `enabled` is the loader's while it holds it.

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace tarnik::ui {

class BoundLoader : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE set_active NOTIFY active_changed)
    Q_PROPERTY(QQmlComponent* sourceComponent READ source_component WRITE set_source_component
                   NOTIFY source_component_changed)
    Q_PROPERTY(QQuickItem* item READ item NOTIFY item_changed)
    Q_PROPERTY(bool keep READ keep WRITE set_keep NOTIFY keep_changed)
    Q_PROPERTY(bool hold READ hold WRITE set_hold NOTIFY hold_changed)

public:
    explicit BoundLoader(QQuickItem* parent = nullptr);
    ~BoundLoader() override;

    bool active() const { return active_; }
    void set_active(bool on);
    QQmlComponent* source_component() const { return component_; }
    void set_source_component(QQmlComponent* component);
    QQuickItem* item() const { return item_; }
    bool keep() const { return keep_; }
    void set_keep(bool on);
    bool hold() const { return hold_; }
    void set_hold(bool on);

signals:
    void active_changed();
    void source_component_changed();
    void item_changed();
    void keep_changed();
    void hold_changed();
    void loaded();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& now, const QRectF& before) override;

private:
    void reload();
    void clear();
    void fit();
    void follow_size();
    bool put_away();
    bool bring_back();
    void drop_kept();
    static void polish_layouts(QQuickItem* root);

    bool active_ = true;
    bool complete_ = false;
    bool keep_ = false;
    bool hold_ = false;
    QPointer<QQmlComponent> component_;
    QPointer<QQuickItem> item_;
    // With `keep`: the item while `active` is off, the component it was made
    // of, and where it waits (made on first use; never with `hold`).
    QPointer<QQuickItem> kept_;
    QPointer<QQmlComponent> kept_component_;
    QPointer<QQuickItem> shelf_;
    std::array<QMetaObject::Connection, 4> size_changes_;
};

} // namespace tarnik::ui

#pragma once
// The shown listings as rows of cards, for the Discover cards' list view.
//
// The cards were a GridView of one card per listing, and this Qt's GridView
// never reuses a delegate: every card that scrolled in was made anew and
// every one that scrolled out was dropped, a card's making (some thirty
// items) and the script engine's collections of what it left most of a
// scrolled frame. A ListView does reuse its delegates, so the cards are its
// rows, `columns` cards to a row: a row that scrolls in takes the items of
// one that scrolled out, and each of its cards is bound anew to the listing
// at its place (DiscoverRowAt).

#include "ui/bridge/discover_models.hpp"
#include "ui/bridge/discover_values.hpp"
#include "ui/bridge/record_model.hpp"

#include <QMetaObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tarnik::ui {

// One row for each `columns` listings of `listings` (the last one as full
// as the listings leave it), told to the view as rows added or taken at the
// end when the listings' count changes. The role `first` is the place of
// the row's first listing.
class DiscoverCardRows : public RecordModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        tarnik::ui::RecordModel* listings READ listings WRITE set_listings NOTIFY listings_changed)
    Q_PROPERTY(int columns READ columns WRITE set_columns NOTIFY columns_changed)

public:
    enum Role { FirstRole = Qt::UserRole };

    explicit DiscoverCardRows(QObject* parent = nullptr);

    RecordModel* listings() const { return listings_; }
    void set_listings(RecordModel* listings);
    int columns() const { return columns_; }
    void set_columns(int columns);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void listings_changed();
    void columns_changed();

private:
    int rows_for(int listings) const;
    // Adds or takes rows at the end to match the listings' count.
    void follow_count();

    QPointer<RecordModel> listings_;
    int columns_ = 1;
    int rows_ = 0;
    std::vector<QMetaObject::Connection> connections_;
};

// The listing at place `index` of `listings` (the shown rows), as a card of
// a row of cards shows it: `record` follows what each publish puts at that
// place, changing only when the listing there does; `valid` is false while
// the place is past the last listing.
class DiscoverRowAt : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        tarnik::ui::RecordModel* listings READ listings WRITE set_listings NOTIFY listings_changed)
    Q_PROPERTY(int index READ index WRITE set_index NOTIFY index_changed)
    Q_PROPERTY(bool valid READ valid NOTIFY valid_changed)
    Q_PROPERTY(tarnik::ui::DiscoverRow record READ record NOTIFY record_changed)

public:
    explicit DiscoverRowAt(QObject* parent = nullptr) : QObject(parent) {}

    RecordModel* listings() const { return listings_; }
    void set_listings(RecordModel* listings);
    int index() const { return index_; }
    void set_index(int index);
    bool valid() const { return valid_; }
    const DiscoverRow& record() const { return record_; }

signals:
    void listings_changed();
    void index_changed();
    void valid_changed();
    void record_changed();

private:
    // Takes the listing now at the place, telling only what changed.
    void refresh();
    void refresh_from(int first);

    QPointer<RecordModel> listings_;
    DiscoverRowModel* typed_ = nullptr;
    int index_ = -1;
    bool valid_ = false;
    // The listing as last taken, to tell a change from a publish that left
    // the place as it was.
    DiscoverRowView shown_;
    DiscoverRow record_;
    std::vector<QMetaObject::Connection> connections_;
};

} // namespace tarnik::ui

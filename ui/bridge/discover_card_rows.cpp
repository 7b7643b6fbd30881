/*
 * Lays the shown listings out as rows of cards and keeps each card bound to the listing at its
 * place. DiscoverCardRows turns the listings' count into a number of rows and gives each row the
 * place of its first listing. DiscoverRowAt watches one place and takes the listing found there.
 * The two share only the listings model: a change of content reaches the cards through
 * DiscoverRowAt, while DiscoverCardRows reacts only when the number of rows changes.
 */
#include "ui/bridge/discover_card_rows.hpp"

#include <algorithm>

namespace tarnik::ui {

DiscoverCardRows::DiscoverCardRows(QObject* parent) : RecordModel(parent) {}

void DiscoverCardRows::set_listings(RecordModel* listings) {
    if (listings == listings_)
        return;
    // Without this the old model's signals would go on reaching follow_count, and setting a model
    // a second time would connect it twice.
    for (const auto& c : connections_)
        disconnect(c);
    connections_.clear();
    beginResetModel();
    listings_ = listings;
    rows_ = listings_ ? rows_for(listings_->rowCount()) : 0;
    endResetModel();
    if (listings_) {
        // Only the count matters here: each card follows its own place.
        const auto follow = [this] { follow_count(); };
        connections_.push_back(connect(listings_, &QAbstractItemModel::rowsInserted, this, follow));
        connections_.push_back(connect(listings_, &QAbstractItemModel::rowsRemoved, this, follow));
        connections_.push_back(connect(listings_, &QAbstractItemModel::modelReset, this, follow));
        connections_.push_back(
            connect(listings_, &QAbstractItemModel::layoutChanged, this, follow));
    }
    emit listings_changed();
    emit count_changed();
}

void DiscoverCardRows::set_columns(int columns) {
    // At least one column, because rows_for divides by it.
    columns = std::max(1, columns);
    if (columns == columns_)
        return;
    // Every row holds other listings: the view makes its rows again.
    const int before = rows_;
    // A reset even when the number of rows stays the same, since each row's first place is its
    // number times the columns. With 5 listings, going from 3 to 4 columns keeps 2 rows, but the
    // second now starts at 4 instead of 3.
    beginResetModel();
    columns_ = columns;
    rows_ = listings_ ? rows_for(listings_->rowCount()) : 0;
    endResetModel();
    emit columns_changed();
    if (rows_ != before)
        emit count_changed();
}

int DiscoverCardRows::rows_for(int listings) const {
    // Rounds up, so a part-filled last row counts: 7 listings in 3 columns give (7 + 2) / 3 = 3
    // rows, and 0 listings give 2 / 3 = 0.
    return (listings + columns_ - 1) / columns_;
}

// Turns any change of the listings, even their reset, into rows added or taken at the end, so the
// view keeps the rows it has. In 3 columns, going from 6 to 10 listings inserts rows 2 to 3; going
// from 8 to 9 stays at 3 rows and tells nothing.
void DiscoverCardRows::follow_count() {
    const int now = listings_ ? rows_for(listings_->rowCount()) : 0;
    if (now > rows_) {
        beginInsertRows(QModelIndex(), rows_, now - 1);
        rows_ = now;
        endInsertRows();
    } else if (now < rows_) {
        beginRemoveRows(QModelIndex(), now, rows_ - 1);
        rows_ = now;
        endRemoveRows();
    } else {
        return;
    }
    emit count_changed();
}

int DiscoverCardRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant DiscoverCardRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || role != FirstRole)
        return {};
    // In 3 columns, row 2 starts at listing 6. The last row may have fewer listings than columns;
    // its spare cards find no listing and turn invalid.
    return index.row() * columns_;
}

QHash<int, QByteArray> DiscoverCardRows::roleNames() const {
    return {{FirstRole, QByteArrayLiteral("first")}};
}

void DiscoverRowAt::set_listings(RecordModel* listings) {
    if (listings == listings_)
        return;
    for (const auto& c : connections_)
        disconnect(c);
    connections_.clear();
    listings_ = listings;
    // Null for a model of another record type; refresh then finds no listing and the card is
    // invalid.
    typed_ = dynamic_cast<DiscoverRowModel*>(listings);
    if (listings_) {
        connections_.push_back(connect(listings_, &QAbstractItemModel::dataChanged, this,
                                       [this](const QModelIndex& from, const QModelIndex& to) {
                                           if (index_ >= from.row() && index_ <= to.row())
                                               refresh();
                                       }));
        // Rows that come or go at or before the place move what stands there.
        const auto from_first = [this](const QModelIndex&, int first, int) { refresh_from(first); };
        connections_.push_back(
            connect(listings_, &QAbstractItemModel::rowsInserted, this, from_first));
        connections_.push_back(
            connect(listings_, &QAbstractItemModel::rowsRemoved, this, from_first));
        const auto any = [this] { refresh(); };
        connections_.push_back(connect(listings_, &QAbstractItemModel::rowsMoved, this, any));
        connections_.push_back(connect(listings_, &QAbstractItemModel::modelReset, this, any));
        connections_.push_back(connect(listings_, &QAbstractItemModel::layoutChanged, this, any));
    }
    emit listings_changed();
    refresh();
}

void DiscoverRowAt::set_index(int index) {
    if (index == index_)
        return;
    index_ = index;
    emit index_changed();
    refresh();
}

void DiscoverRowAt::refresh_from(int first) {
    // A change at place 3 shifts what stands at 5, while one at 7 leaves it alone.
    if (first <= index_)
        refresh();
}

// Compares the listing now at the place with the copy last taken, so a publish that left it the
// same emits nothing.
void DiscoverRowAt::refresh() {
    const DiscoverRowView* now = typed_ ? typed_->at(index_) : nullptr;
    const bool was_valid = valid_;
    valid_ = now != nullptr;
    // Past the end the card is hidden and keeps what it showed: a row that
    // comes back into view with a listing there is bound to it anew.
    if (now && (!was_valid || !(*now == shown_))) {
        shown_ = *now;
        record_ = DiscoverRow(shown_);
        emit record_changed();
    }
    // Told after the record, so a card that turns valid already holds its new listing.
    if (valid_ != was_valid)
        emit valid_changed();
}

} // namespace tarnik::ui

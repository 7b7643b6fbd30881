#pragma once
// The list models of the bridge: one typed model per view record
// (view_records.hpp). Its roles are the record's fields, in their order from
// Qt::UserRole, named as the fields, so a delegate reads
// `required property string name`; a record with a QML value type also has
// the role `record`, the whole record as that type.
//
// `replace` takes the whole new sequence, as every publish does, and tells
// the views only what changed: rows keep their delegates when their key (the
// record's id) stays, and report only the roles whose values changed (rows
// side by side with the same changed roles as one change); rows
// that came, went or moved are inserted, removed or moved. Without a key, or
// when keys repeat, rows are matched by position. A reorder of many rows
// resets the model instead of sending one move per row.

#include "ui/bridge/record_values.hpp"

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tarnik::ui {

// What QML sees of every record model: the roles and the row count.
class RecordModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the bridge makes the record models")
    Q_PROPERTY(int count READ count NOTIFY count_changed)

public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return rowCount(); }

signals:
    void count_changed();

protected:
    // More moves than this in one replace reset the model instead.
    static constexpr int max_moves = 16;
};

// The fields of a record as member pointers and names, from its X-macro.
template <class R>
struct RecordFields;

#define TARNIK_MEMBER_POINTER(kind, name, init) &Record::name,
#define TARNIK_MEMBER_NAME(kind, name, init) #name,
#define TARNIK_RECORD_FIELDS(R, FIELDS, key_member)                                                \
    template <>                                                                                    \
    struct RecordFields<R> {                                                                       \
        using Record = R;                                                                          \
        static constexpr auto members = std::tuple{FIELDS(TARNIK_MEMBER_POINTER)};                 \
        static constexpr const char* names[] = {FIELDS(TARNIK_MEMBER_NAME)};                       \
        static constexpr auto key = key_member;                                                    \
    };

TARNIK_RECORD_FIELDS(ServerRowView, TARNIK_SERVER_ROW_FIELDS, &Record::server_id)
TARNIK_RECORD_FIELDS(GroupView, TARNIK_GROUP_FIELDS, &Record::id)
TARNIK_RECORD_FIELDS(FoundServerView, TARNIK_FOUND_SERVER_FIELDS, nullptr)
TARNIK_RECORD_FIELDS(ModItemView, TARNIK_MOD_ITEM_FIELDS, nullptr)
TARNIK_RECORD_FIELDS(LoadOrderRow, TARNIK_LOAD_ORDER_FIELDS, nullptr)
TARNIK_RECORD_FIELDS(RowActionView, TARNIK_ROW_ACTION_FIELDS, &Record::action)
TARNIK_RECORD_FIELDS(FindingView, TARNIK_FINDING_FIELDS, nullptr)
TARNIK_RECORD_FIELDS(AccountRow, TARNIK_ACCOUNT_FIELDS, nullptr)
TARNIK_RECORD_FIELDS(PlayerNameRow, TARNIK_PLAYER_NAME_FIELDS, nullptr)
TARNIK_RECORD_FIELDS(OwnProfileRow, TARNIK_OWN_PROFILE_FIELDS, nullptr)
TARNIK_RECORD_FIELDS(CheckLine, TARNIK_CHECK_LINE_FIELDS, &Record::kind)
TARNIK_RECORD_FIELDS(SettingsGroupLine, TARNIK_SETTINGS_GROUP_FIELDS, &Record::group_id)
TARNIK_RECORD_FIELDS(OverlayLineView, TARNIK_OVERLAY_LINE_FIELDS, nullptr)
TARNIK_RECORD_FIELDS(TaskView, TARNIK_TASK_FIELDS, &Record::id)

// The QML value type of a whole record, where it has one.
template <class R>
struct RecordValueType {
    using type = void;
};
template <>
struct RecordValueType<ServerRowView> {
    using type = ServerRow;
};
template <>
struct RecordValueType<FindingView> {
    using type = Finding;
};
template <>
struct RecordValueType<CheckLine> {
    using type = CheckLineValue;
};
template <>
struct RecordValueType<TaskView> {
    using type = Task;
};

template <class R>
class TypedRecordModel final : public RecordModel {
    using Fields = RecordFields<R>;
    static constexpr int field_count =
        static_cast<int>(std::tuple_size_v<decltype(Fields::members)>);
    using Whole = typename RecordValueType<R>::type;
    static constexpr bool has_whole = !std::is_void_v<Whole>;
    static constexpr bool has_key =
        !std::is_same_v<std::decay_t<decltype(Fields::key)>, std::nullptr_t>;
    // A row's changed roles are gathered as one bit per field.
    static_assert(field_count <= 64, "a record's changed fields are kept in 64 bits");
    static constexpr std::uint64_t all_fields =
        field_count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << field_count) - 1;

public:
    using Record = R;
    static constexpr int whole_role = Qt::UserRole + field_count;

    explicit TypedRecordModel(QObject* parent = nullptr) : RecordModel(parent) {}

    const std::vector<R>& records() const { return rows_; }
    // The record at `row`; null past the end.
    const R* at(int row) const {
        return row >= 0 && row < static_cast<int>(rows_.size())
                   ? &rows_[static_cast<std::size_t>(row)]
                   : nullptr;
    }

    // The role of a field, by its member: role_of(&ServerRowView::ping).
    template <class T>
    static int role_of(T R::*member) {
        int role = -1;
        int k = 0;
        std::apply(
            [&](auto... m) {
                ((same_member(m, member) ? (role = Qt::UserRole + k, ++k) : ++k), ...);
            },
            Fields::members);
        return role;
    }

    // For a list that a search answers: rows are matched by place, not by
    // key. A search of 2,000 rows leaves hundreds of runs of rows that came
    // or went, and a view told of each redoes its layout for each and makes
    // a new item for each row that comes into view; matched by place, the
    // view rebinds the rows it shows and hears of one insertion or removal
    // at the end. The same rows with new values still change only those.
    void match_by_place(bool on) { by_place_ = on; }

    // For a long list that a view shows a screenful of (the saved servers):
    // rows are still matched by key, but the rows a publish changed are told
    // as one change from the first to the last, and a reorder of more rows
    // than moves suit (a sort) as each place's new values instead of a
    // reset. A refresh that changes most of 5,000 rows in varied roles sent
    // a change per run of rows, and a reset made the view drop and make
    // again every row it shows, each costing the window's thread tens of
    // milliseconds; told so, the view rebinds only the rows it shows.
    void fold_changes(bool on) { fold_ = on; }

    void replace(std::vector<R> next) {
        const int before = count();
        if (rows_.empty()) {
            fill(next);
            rows_keys_unique_.reset();
        } else if (by_place_ || !has_key) {
            replace_by_position(next);
            rows_keys_unique_.reset();
        } else if (same_keys(rows_, next)) {
            // The same keys in the same order (new probes, a search that
            // kept every row) change rows in place, without matching keys.
            replace_by_position(next);
        } else if (!rows_keys_unique()) {
            replace_by_position(next);
            rows_keys_unique_.reset();
        } else {
            // Matched by key where the new keys are all different too, else
            // by position.
            const KeyPlaces places = places_by_key(next);
            if (places.empty() && !next.empty()) {
                replace_by_position(next);
                rows_keys_unique_ = false;
            } else {
                replace_by_key(next, places);
                rows_keys_unique_ = true;
            }
        }
        flush_change();
        if (count() != before)
            emit count_changed();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const R* r = index.isValid() ? at(index.row()) : nullptr;
        if (!r)
            return {};
        if constexpr (has_whole) {
            if (role == whole_role)
                return QVariant::fromValue(Whole(*r));
        }
        const int field = role - Qt::UserRole;
        QVariant out;
        int k = 0;
        std::apply(
            [&](auto... m) {
                ((k++ == field ? void(out = QVariant::fromValue(qt_value(r->*m))) : void()), ...);
            },
            Fields::members);
        return out;
    }

    QHash<int, QByteArray> roleNames() const override {
        QHash<int, QByteArray> names;
        for (int i = 0; i < field_count; ++i)
            names.insert(Qt::UserRole + i, QByteArray(Fields::names[i]));
        if constexpr (has_whole)
            names.insert(whole_role, QByteArrayLiteral("record"));
        return names;
    }

private:
    template <class A, class B>
    static bool same_member(A a, B b) {
        if constexpr (std::is_same_v<A, B>)
            return a == b;
        else
            return false;
    }

    static std::int64_t key_of(const R& r) {
        if constexpr (!has_key)
            return 0;
        else if constexpr (std::is_same_v<std::decay_t<decltype(r.*(Fields::key))>, std::string>)
            // A text key (a 64-bit id in decimal) by its hash: two keys that
            // collide count as a repeat, and the rows are then matched by
            // position.
            return static_cast<std::int64_t>(std::hash<std::string>{}(r.*(Fields::key)));
        else
            return static_cast<std::int64_t>(r.*(Fields::key));
    }

    static bool same_keys(const std::vector<R>& a, const std::vector<R>& b) {
        if constexpr (!has_key)
            return true;
        else
            return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const R& x, const R& y) {
                return x.*(Fields::key) == y.*(Fields::key);
            });
    }

    // Each row's key with its place, in a table open-addressed by the key's
    // hash; empty when a key repeats. A publish of 5,000 rows looks up
    // every key: a node per key (a hash map) cost the window's thread more
    // than the lookups, and sorting the keys, as this did, most of what
    // matching them cost.
    class KeyPlaces {
    public:
        bool empty() const { return count_ == 0; }
        // The place of `key`, or -1.
        int place_of(std::int64_t key) const {
            if (count_ == 0)
                return -1;
            for (std::size_t at = slot(key);; at = (at + 1) & mask_) {
                const Entry& e = entries_[at];
                if (e.place < 0)
                    return -1;
                if (e.key == key)
                    return e.place;
            }
        }

        static KeyPlaces of(const std::vector<R>& records) {
            KeyPlaces t;
            if (records.empty())
                return t;
            std::size_t size = 16;
            while (size < records.size() * 2)
                size *= 2;
            t.entries_.assign(size, Entry{});
            t.mask_ = size - 1;
            for (int i = 0; i < static_cast<int>(records.size()); ++i) {
                const std::int64_t key = key_of(records[static_cast<std::size_t>(i)]);
                std::size_t at = t.slot(key);
                while (t.entries_[at].place >= 0) {
                    if (t.entries_[at].key == key)
                        return KeyPlaces{};
                    at = (at + 1) & t.mask_;
                }
                t.entries_[at] = Entry{key, i};
            }
            t.count_ = records.size();
            return t;
        }

    private:
        struct Entry {
            std::int64_t key = 0;
            int place = -1;
        };
        std::size_t slot(std::int64_t key) const {
            // Ids count up from one another: spread them over the table.
            return static_cast<std::size_t>(
                       (static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 32) &
                   mask_;
        }

        std::vector<Entry> entries_;
        std::size_t mask_ = 0;
        std::size_t count_ = 0;
    };

    static KeyPlaces places_by_key(const std::vector<R>& records) { return KeyPlaces::of(records); }

    // The place of `key` in `places` (places_by_key), or -1.
    static int place_of(const KeyPlaces& places, std::int64_t key) { return places.place_of(key); }

    // Whether the rows' keys are all different, worked out once for the
    // rows a replace left.
    bool rows_keys_unique() {
        if (!rows_keys_unique_)
            rows_keys_unique_ = rows_.size() < 2 || !places_by_key(rows_).empty();
        return *rows_keys_unique_;
    }

    // The fields whose values differ between the two records, one bit each
    // in field order. Bits rather than a list of roles: a publish compares
    // every row, and a list per row was most of what it cost.
    static std::uint64_t changed_fields(const R& a, const R& b) {
        std::uint64_t changed = 0;
        int k = 0;
        std::apply(
            [&](auto... m) { ((changed |= a.*m == b.*m ? 0 : std::uint64_t{1} << k, ++k), ...); },
            Fields::members);
        return changed;
    }

    // The roles of those fields, in field order, and the whole record.
    static QList<int> roles_of(std::uint64_t changed) {
        QList<int> roles;
        for (int k = 0; k < field_count; ++k)
            if (changed & (std::uint64_t{1} << k))
                roles.append(Qt::UserRole + k);
        if constexpr (has_whole)
            if (!roles.isEmpty())
                roles.append(whole_role);
        return roles;
    }

    // Rows side by side whose values changed in the same roles are told to
    // the views as one change: a publish that changes most of 5,000 rows
    // would otherwise send a signal, and cost each view a pass, per row.
    void update_row(int row, R& value) {
        R& old = rows_[static_cast<std::size_t>(row)];
        const std::uint64_t changed = changed_fields(old, value);
        if (!changed)
            return;
        old = std::move(value);
        if (pending_.first >= 0 && row == pending_.last + 1 && changed == pending_.fields) {
            pending_.last = row;
            return;
        }
        // Matched by place (or folded), the rows of a new answer differ in
        // roles that vary row by row (one is chosen, the next isn't): they
        // are told as one change of every row from the first changed to the
        // last, in all the roles any of them changed, which the views redo
        // only for the rows they show.
        if ((by_place_ || fold_) && pending_.first >= 0) {
            pending_.last = row;
            pending_.fields |= changed;
            return;
        }
        flush_change();
        pending_ = PendingChange{row, row, changed};
    }

    // Tells the views of the run of changed rows gathered so far.
    void flush_change() {
        if (pending_.first < 0)
            return;
        const PendingChange change = pending_;
        pending_ = PendingChange{};
        emit dataChanged(index(change.first), index(change.last), roles_of(change.fields));
    }

    // Into an empty model every row is new: one insertion of them all,
    // without matching keys that can't match anything.
    void fill(std::vector<R>& next) {
        if (next.empty())
            return;
        beginInsertRows(QModelIndex(), 0, static_cast<int>(next.size()) - 1);
        rows_ = std::move(next);
        endInsertRows();
    }

    void replace_by_position(std::vector<R>& next) {
        const int old_n = count();
        const int new_n = static_cast<int>(next.size());
        const int common = std::min(old_n, new_n);
        for (int i = 0; i < common; ++i)
            update_row(i, next[static_cast<std::size_t>(i)]);
        flush_change();
        if (new_n > old_n) {
            beginInsertRows(QModelIndex(), old_n, new_n - 1);
            for (int i = old_n; i < new_n; ++i)
                rows_.push_back(std::move(next[static_cast<std::size_t>(i)]));
            endInsertRows();
        } else if (new_n < old_n) {
            beginRemoveRows(QModelIndex(), new_n, old_n - 1);
            rows_.erase(rows_.begin() + new_n, rows_.end());
            endRemoveRows();
        }
    }

    // A reorder of the rows that are left, with new rows after them (a
    // sort): nearly every place shows another row, so the rows are taken
    // as they come and told as one change of every place in every role,
    // without comparing each field of 5,000 rows with another row's. The
    // views redo only the rows they show, which a sort changes anyway.
    void take_reordered(std::vector<R>& next) {
        const int old_n = count();
        const int new_n = static_cast<int>(next.size());
        if (new_n < old_n || old_n == 0) {
            replace_by_position(next);
            return;
        }
        std::vector<R> added(std::make_move_iterator(next.begin() + old_n),
                             std::make_move_iterator(next.end()));
        next.resize(static_cast<std::size_t>(old_n));
        rows_.swap(next);
        flush_change();
        pending_ = PendingChange{0, old_n - 1, all_fields};
        flush_change();
        if (!added.empty()) {
            beginInsertRows(QModelIndex(), old_n, new_n - 1);
            rows_.insert(rows_.end(), std::make_move_iterator(added.begin()),
                         std::make_move_iterator(added.end()));
            endInsertRows();
        }
    }

    void replace_by_key(std::vector<R>& next, const KeyPlaces& new_place) {
        // Rows that are gone, last first so that earlier positions hold.
        for (int i = count() - 1; i >= 0;) {
            if (place_of(new_place, key_of(row(i))) >= 0) {
                --i;
                continue;
            }
            int first = i;
            while (first > 0 && place_of(new_place, key_of(row(first - 1))) < 0)
                --first;
            beginRemoveRows(QModelIndex(), first, i);
            rows_.erase(rows_.begin() + first, rows_.begin() + i + 1);
            endRemoveRows();
            i = first - 1;
        }

        // The rows that stay keep their old order; those off a longest run
        // of increasing new places must move. Too many moves reset instead.
        std::vector<int> places;
        places.reserve(rows_.size());
        for (const R& r : rows_)
            places.push_back(place_of(new_place, key_of(r)));
        std::vector<bool> in_order = longest_increasing_run(places);
        const auto moving = std::count(in_order.begin(), in_order.end(), false);
        if (moving > max_moves && fold_) {
            take_reordered(next);
            return;
        }
        if (moving > max_moves) {
            beginResetModel();
            rows_ = std::move(next);
            endResetModel();
            return;
        }

        // Each row out of order goes, by ascending new place, right after
        // the last row in order whose new place is lower.
        std::vector<int> order;
        for (int i = 0; i < static_cast<int>(places.size()); ++i)
            if (!in_order[static_cast<std::size_t>(i)])
                order.push_back(places[static_cast<std::size_t>(i)]);
        std::sort(order.begin(), order.end());
        for (int place : order) {
            const auto from_it = std::find(places.begin(), places.end(), place);
            const int from = static_cast<int>(from_it - places.begin());
            int after = -1;
            for (int i = 0; i < static_cast<int>(places.size()); ++i)
                if (in_order[static_cast<std::size_t>(i)] &&
                    places[static_cast<std::size_t>(i)] < place)
                    after = i;
            const int to = after + 1; // the row it goes before, counted before the move
            if (to != from && to != from + 1) {
                beginMoveRows(QModelIndex(), from, from, QModelIndex(), to);
                move_entry(rows_, from, to);
                endMoveRows();
                move_entry(places, from, to);
                move_entry(in_order, from, to);
            }
            in_order[static_cast<std::size_t>(from < to ? to - 1 : to)] = true;
        }

        // Now in the new order: insert the new rows, update the rest. New
        // rows side by side go in as one insertion: a view told of 5,000
        // rows one at a time (a first fill) redoes its layout 5,000 times.
        const int n = static_cast<int>(next.size());
        for (int i = 0; i < n;) {
            if (i < count() && key_of(row(i)) == key_of(next[static_cast<std::size_t>(i)])) {
                update_row(i, next[static_cast<std::size_t>(i)]);
                ++i;
                continue;
            }
            // Every row up to the next one already here is new.
            int end = i + 1;
            if (i < count()) {
                const std::int64_t staying = key_of(row(i));
                while (end < n && key_of(next[static_cast<std::size_t>(end)]) != staying)
                    ++end;
            } else {
                end = n;
            }
            flush_change();
            beginInsertRows(QModelIndex(), i, end - 1);
            rows_.insert(rows_.begin() + i, std::make_move_iterator(next.begin() + i),
                         std::make_move_iterator(next.begin() + end));
            endInsertRows();
            i = end;
        }
    }

    const R& row(int i) const { return rows_[static_cast<std::size_t>(i)]; }

    // Moves entry `from` to stand before entry `to` (counted before the move).
    template <class V>
    static void move_entry(V& v, int from, int to) {
        typename V::value_type value = std::move(v[static_cast<std::size_t>(from)]);
        v.erase(v.begin() + from);
        v.insert(v.begin() + (from < to ? to - 1 : to), std::move(value));
    }

    // Which entries lie on one longest strictly increasing run.
    static std::vector<bool> longest_increasing_run(const std::vector<int>& places) {
        const std::size_t n = places.size();
        std::vector<int> tails; // index of the last entry of the best run of each length
        std::vector<int> before(n, -1);
        for (std::size_t i = 0; i < n; ++i) {
            auto it = std::lower_bound(tails.begin(), tails.end(), places[i], [&](int t, int p) {
                return places[static_cast<std::size_t>(t)] < p;
            });
            if (it != tails.begin())
                before[i] = *(it - 1);
            if (it == tails.end())
                tails.push_back(static_cast<int>(i));
            else
                *it = static_cast<int>(i);
        }
        std::vector<bool> on(n, false);
        for (int i = tails.empty() ? -1 : tails.back(); i >= 0;
             i = before[static_cast<std::size_t>(i)])
            on[static_cast<std::size_t>(i)] = true;
        return on;
    }

    struct PendingChange {
        int first = -1;
        int last = -1;
        std::uint64_t fields = 0;
    };

    std::vector<R> rows_;
    PendingChange pending_;
    // Whether the rows' keys are all different, once worked out for the
    // rows the last replace left (rows_keys_unique).
    std::optional<bool> rows_keys_unique_;
    bool by_place_ = false;
    bool fold_ = false;
};

using ServerRowModel = TypedRecordModel<ServerRowView>;
using GroupModel = TypedRecordModel<GroupView>;
using FoundServerModel = TypedRecordModel<FoundServerView>;
using ModItemModel = TypedRecordModel<ModItemView>;
using LoadOrderModel = TypedRecordModel<LoadOrderRow>;
using RowActionModel = TypedRecordModel<RowActionView>;
using FindingModel = TypedRecordModel<FindingView>;
using OverlayLineModel = TypedRecordModel<OverlayLineView>;
// The tasks of a list (a mod fix's mods), each row one task, keyed by its id.
using TaskModel = TypedRecordModel<TaskView>;

} // namespace tarnik::ui

/*
 * Holds rows of QVariant values and turns each whole new sequence into row signals for the views.
 * replace picks matching by key or by position; both paths change rows that stay through
 * update_row and bracket structural edits of rows_ with the begin and end calls Qt requires.
 * Reading goes by a value's index in its record, so records must follow the order of fields_.
 */
#include "ui/bridge/record_list_model.hpp"

#include <QSet>

#include <algorithm>

namespace tarnik::ui {

namespace {
// More moves than this in one publish reset the model instead.
constexpr int max_moves = 16;
} // namespace

// The range check reads the member fields_, which is declared before key_field_ and so already
// filled; the parameter has been moved from. An index out of range becomes -1, which means
// matching by position.
RecordListModel::RecordListModel(QList<QByteArray> fields, int key_field, QObject* parent)
    : QAbstractListModel(parent), fields_(std::move(fields)),
      key_field_(key_field >= 0 && key_field < fields_.size() ? key_field : -1) {}

int RecordListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    // Role Qt::UserRole + 2 reads value 2; built-in roles such as Qt::DisplayRole come out
    // negative and give an empty value.
    const int field = role - Qt::UserRole;
    const Record& r = rows_.at(index.row());
    if (field < 0 || field >= r.size())
        return {};
    return r.at(field);
}

QHash<int, QByteArray> RecordListModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (int i = 0; i < fields_.size(); ++i)
        names.insert(Qt::UserRole + i, fields_.at(i));
    return names;
}

QVariantMap RecordListModel::as_map(const QList<QByteArray>& fields, const Record& record) {
    QVariantMap m;
    for (int i = 0; i < fields.size() && i < record.size(); ++i)
        m.insert(QString::fromUtf8(fields.at(i)), record.at(i));
    return m;
}

QVariantMap RecordListModel::get(int row) const {
    if (row < 0 || row >= count())
        return {};
    return as_map(fields_, rows_.at(row));
}

// Needs key_field_ >= 0, which replace checks first. Records too short to hold the key share an
// invalid one, so two of them count as a repeat.
QVariant RecordListModel::key_of(const Record& r) const {
    return key_field_ < r.size() ? r.at(key_field_) : QVariant();
}

bool RecordListModel::keys_unique(const QList<Record>& records) const {
    QSet<QString> seen;
    for (const auto& r : records) {
        // Keys are numbers or texts; their text form tells them apart.
        const QVariant k = key_of(r);
        QString text = k.toString();
        // The type id in front keeps the number 1 and the text "1" apart.
        text.prepend(QString::number(k.typeId()) + u':');
        if (seen.contains(text))
            return false;
        seen.insert(text);
    }
    return true;
}

void RecordListModel::update_row(int row, Record value) {
    if (rows_[row] == value)
        return;
    rows_[row] = std::move(value);
    const QModelIndex i = index(row);
    emit dataChanged(i, i);
}

void RecordListModel::replace(QList<Record> records) {
    const int before = count();
    // The old rows are checked too, since a publish matched by position may have left repeated
    // keys.
    if (key_field_ < 0 || !keys_unique(rows_) || !keys_unique(records))
        replace_by_position(records);
    else
        replace_by_key(records);
    if (count() != before)
        emit count_changed();
}

void RecordListModel::replace_by_position(QList<Record>& next) {
    const int old_n = count();
    const int new_n = static_cast<int>(next.size());
    const int common = std::min(old_n, new_n);
    for (int i = 0; i < common; ++i)
        update_row(i, std::move(next[i]));
    if (new_n > old_n) {
        beginInsertRows(QModelIndex(), old_n, new_n - 1);
        for (int i = old_n; i < new_n; ++i)
            rows_.append(std::move(next[i]));
        endInsertRows();
    } else if (new_n < old_n) {
        beginRemoveRows(QModelIndex(), new_n, old_n - 1);
        rows_.erase(rows_.begin() + new_n, rows_.end());
        endRemoveRows();
    }
}

void RecordListModel::replace_by_key(QList<Record>& next) {
    // Copied up front, because the last loop moves records out of `next` while keys are still
    // compared.
    QList<QVariant> new_keys;
    new_keys.reserve(next.size());
    for (const auto& r : next)
        new_keys.append(key_of(r));

    // Rows that are gone, last first so that earlier positions hold.
    for (int i = count() - 1; i >= 0;) {
        if (new_keys.contains(key_of(rows_.at(i)))) {
            --i;
            continue;
        }
        // Neighbouring gone rows leave as one removal: from A B C D to A D, rows 1 to 2 go
        // together.
        int first = i;
        while (first > 0 && !new_keys.contains(key_of(rows_.at(first - 1))))
            --first;
        beginRemoveRows(QModelIndex(), first, i);
        rows_.erase(rows_.begin() + first, rows_.begin() + i + 1);
        endRemoveRows();
        i = first - 1;
    }

    // Count the moves the new order needs before sending any.
    QList<QVariant> keys;
    keys.reserve(rows_.size());
    for (const auto& r : rows_)
        keys.append(key_of(r));
    int moves = 0;
    // A dry run of the last loop on the keys alone. Moves only go upwards, so taking the first of
    // 18 rows to the end counts 17 and resets the model.
    for (int i = 0; i < new_keys.size(); ++i) {
        if (i < keys.size() && keys.at(i) == new_keys.at(i))
            continue;
        const auto j = keys.indexOf(new_keys.at(i), i);
        if (j < 0) {
            keys.insert(i, new_keys.at(i));
        } else {
            keys.move(j, i);
            ++moves;
        }
    }
    if (moves > max_moves) {
        beginResetModel();
        rows_ = std::move(next);
        endResetModel();
        return;
    }

    // Before each step, rows 0 to i - 1 already match the new sequence, so a key is only sought
    // below i.
    for (int i = 0; i < next.size(); ++i) {
        const QVariant k = new_keys.at(i);
        if (i < count() && key_of(rows_.at(i)) == k) {
            update_row(i, std::move(next[i]));
            continue;
        }
        int j = -1;
        for (int s = i + 1; s < count(); ++s) {
            if (key_of(rows_.at(s)) == k) {
                j = s;
                break;
            }
        }
        if (j < 0) {
            beginInsertRows(QModelIndex(), i, i);
            rows_.insert(i, std::move(next[i]));
            endInsertRows();
        } else {
            // j is greater than i here, so the move is one Qt accepts; values are updated
            // afterwards, at the row's new place.
            beginMoveRows(QModelIndex(), j, j, QModelIndex(), i);
            rows_.move(j, i);
            endMoveRows();
            update_row(i, std::move(next[i]));
        }
    }
}

} // namespace tarnik::ui

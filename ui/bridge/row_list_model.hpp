#pragma once
// A list model of plain rows for the service-fed globals. A row type says
// what QML reads of it:
//
//     struct NameRow {
//         enum Role { Name = Qt::UserRole + 1, Users };
//         static QHash<int, QByteArray> role_names() { return {{Name, "name"}, {Users, "users"}}; }
//         QVariant value(int role) const;
//         QString name, users;
//         bool operator==(const NameRow&) const = default;
//     };
//
// `replace` swaps every row at once and tells the views only when the rows
// differ, so a repost of the same list costs the screen nothing.

#include <QAbstractListModel>

#include <limits>
#include <utility>
#include <vector>

namespace tarnik::ui {

template <class Row>
class RowListModel final : public QAbstractListModel {
public:
    explicit RowListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid())
            return 0;
        return static_cast<int>(
            std::min<std::size_t>(rows_.size(), std::numeric_limits<int>::max()));
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
            return {};
        return rows_[static_cast<std::size_t>(index.row())].value(role);
    }
    QHash<int, QByteArray> roleNames() const override { return Row::role_names(); }

    const std::vector<Row>& rows() const { return rows_; }
    void replace(std::vector<Row> rows) {
        if (rows == rows_)
            return;
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }

private:
    std::vector<Row> rows_;
};

} // namespace tarnik::ui

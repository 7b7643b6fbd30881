#pragma once
// A list model of flat records, as the bridge publishes the services' rows
// (saved servers, groups, found servers, download rows, ...). Each record is
// one value per field; the role names are the field names, so a delegate
// reads `model.name` or a required property `name`, and `get(row)` gives the
// record as an object.
//
// `replace` takes the whole new sequence, as every publish does, and tells
// the views what changed: rows whose key field matches keep their delegates
// and only report changed values; rows that came, went or moved are
// inserted, removed or moved. Without a key field, or when keys repeat, rows
// are matched by position. A reorder of many rows resets the model instead
// of sending one move per row.

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class RecordListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the bridge makes the record lists")
    Q_PROPERTY(int count READ count NOTIFY count_changed)

public:
    using Record = QList<QVariant>;

    // `fields` in record order; `key_field` is the index of the field that
    // names a row across publishes, or -1.
    explicit RecordListModel(QList<QByteArray> fields = {}, int key_field = -1,
                             QObject* parent = nullptr);

    // Each record holds one value per field; missing values read as
    // undefined, extra ones are ignored.
    void replace(QList<Record> records);

    int count() const { return static_cast<int>(rows_.size()); }
    const QList<Record>& records() const { return rows_; }
    const QList<QByteArray>& fields() const { return fields_; }

    // The record at `row` as an object of field names; empty past the end.
    Q_INVOKABLE QVariantMap get(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A record as an object of field names (for a structured property).
    static QVariantMap as_map(const QList<QByteArray>& fields, const Record& record);

signals:
    void count_changed();

private:
    void replace_by_position(QList<Record>& next);
    void replace_by_key(QList<Record>& next);
    void update_row(int row, Record value);
    bool keys_unique(const QList<Record>& records) const;
    QVariant key_of(const Record& r) const;

    QList<QByteArray> fields_;
    int key_field_ = -1;
    QList<Record> rows_;
};

} // namespace tarnik::ui

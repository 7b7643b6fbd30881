#pragma once
// Turning the fields of the view records (view_records.hpp) into what QML
// reads: the Qt type of each field kind, one field as a QVariant, and the
// QML value types that show a whole record (`serverRow`, `task`, ...).

#include "seam/src/task_record.hpp"
#include "ui/bridge/view_records.hpp"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <type_traits>

namespace tarnik::ui {

// The Qt type of each field kind. Written as macros so that moc, which
// reads the Q_PROPERTY lines the X-macros make, sees the plain type names.
#define TARNIK_QT_TYPE_text QString
#define TARNIK_QT_TYPE_int32 int
#define TARNIK_QT_TYPE_int64 qint64
#define TARNIK_QT_TYPE_int64_id double
#define TARNIK_QT_TYPE_real double
#define TARNIK_QT_TYPE_flag bool
// An enum field is a plain int to QML (Qt 6.4 can't read an enum-typed
// property of a value type), compared there with the enum.
#define TARNIK_QT_TYPE_task_kind int
#define TARNIK_QT_TYPE_task_phase int
#define TARNIK_QT_TYPE_task_outcome int
#define TARNIK_QT_TYPE_type_choice int
#define TARNIK_QT_TYPE_discover_answer int
#define TARNIK_QT_TYPE_discover_last_answer int

inline QString qt_value(const std::string& s) {
    return QString::fromStdString(s);
}
inline int qt_value(std::int32_t n) {
    return n;
}
inline qint64 qt_value(std::int64_t n) {
    return n;
}
template <class E>
requires std::is_enum_v<E>
inline int qt_value(E e) {
    return static_cast<int>(e);
}
inline double qt_value(float f) {
    return static_cast<double>(f);
}
inline bool qt_value(bool b) {
    return b;
}

// A field of a QML value type, filled from the plain record's field.
#define TARNIK_GADGET_FIELD(kind, name, init)                                                      \
    Q_PROPERTY(TARNIK_QT_TYPE_##kind name MEMBER name)                                             \
public:                                                                                            \
    TARNIK_QT_TYPE_##kind name = ::tarnik::ui::qt_value(::tarnik::ui::record_kind::kind(init));
#define TARNIK_GADGET_COPY(kind, name, init) name = ::tarnik::ui::qt_value(view.name);

// One saved server as QML reads it: `property serverRow server`, then
// `server.name`, `server.state`, ... with the record's own "unknown" values.
class ServerRow {
    Q_GADGET
    QML_VALUE_TYPE(serverRow)
    TARNIK_SERVER_ROW_FIELDS(TARNIK_GADGET_FIELD)

public:
    ServerRow() = default;
    explicit ServerRow(const ServerRowView& view) { TARNIK_SERVER_ROW_FIELDS(TARNIK_GADGET_COPY) }
    bool operator==(const ServerRow&) const = default;
};

// One task as QML reads it: `property task task`, then `task.phase`,
// `task.done`, ... (bytes as numbers, -1 unknown).
class Task {
    Q_GADGET
    QML_VALUE_TYPE(task)
    TARNIK_TASK_FIELDS(TARNIK_GADGET_FIELD)

public:
    Task() = default;
    explicit Task(const TaskView& view) { TARNIK_TASK_FIELDS(TARNIK_GADGET_COPY) }
    bool operator==(const Task&) const = default;
};

// One row of the launch summary as QML reads it: `property finding finding`,
// then `finding.kind`, `finding.subject`, ...; its mods are a model of their
// own (ServerPanelsBridge.finding_items).
class Finding {
    Q_GADGET
    QML_VALUE_TYPE(finding)
    TARNIK_FINDING_FIELDS(TARNIK_GADGET_FIELD)

public:
    Finding() = default;
    explicit Finding(const FindingView& view) { TARNIK_FINDING_FIELDS(TARNIK_GADGET_COPY) }
    bool operator==(const Finding&) const = default;
};

// One line of the first-run PC check as QML reads it.
class CheckLineValue {
    Q_GADGET
    QML_VALUE_TYPE(checkLine)
    TARNIK_CHECK_LINE_FIELDS(TARNIK_GADGET_FIELD)

public:
    CheckLineValue() = default;
    explicit CheckLineValue(const CheckLine& view) { TARNIK_CHECK_LINE_FIELDS(TARNIK_GADGET_COPY) }
    bool operator==(const CheckLineValue&) const = default;
};

} // namespace tarnik::ui

#pragma once
// A fixture's field value, read out of the QVariant a table of cases holds
// into the record field's own type.

#include <QVariant>

#include <cstdint>
#include <string>
#include <type_traits>

namespace tarnik::ui::testing {

inline void take_field(std::string& field, const QVariant& v) {
    field = v.toString().toStdString();
}
inline void take_field(std::int32_t& field, const QVariant& v) {
    field = v.toInt();
}
inline void take_field(float& field, const QVariant& v) {
    field = v.toFloat();
}
inline void take_field(bool& field, const QVariant& v) {
    field = v.toBool();
}
inline void take_field(std::int64_t& field, const QVariant& v) {
    field = v.toLongLong();
}
template <class E>
requires std::is_enum_v<E>
void take_field(E& field, const QVariant& v) {
    field = static_cast<E>(v.toInt());
}

} // namespace tarnik::ui::testing

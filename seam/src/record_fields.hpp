#pragma once
// The field kinds of the records that the services hand to the window, and
// the macro that makes a record's plain struct from its field list. Each
// record's fields are written once, as an X-macro (`X(kind, name, initial
// value)`): TARNIK_PLAIN_FIELD makes the struct a service fills, and the
// window's side (ui/bridge/record_values.hpp, record_model.hpp) makes the
// QML value type and the model's roles from the same list.
//
// Qt-free: the services below the app and the app's own include it.

#include <cstdint>
#include <string>

namespace tarnik::ui {

// The field kinds of the X-macros, as the plain structs hold them. A field
// typed with one of the seam's enums names it here too
// (`record_kind::task_phase`, beside the enum).
namespace record_kind {
using text = std::string;
using int32 = std::int32_t;
using int64 = std::int64_t;
// An id that QML reads as a number: qmllint knows no qint64 property of a
// value type, and a double holds every id below 2^53 exactly.
using int64_id = std::int64_t;
using real = float;
using flag = bool;
} // namespace record_kind

// X(kind, name, initial value)
#define TARNIK_PLAIN_FIELD(kind, name, init) ::tarnik::ui::record_kind::kind name = init;

} // namespace tarnik::ui

#pragma once
// The numbers that mean something on both sides of the seam between the
// services and QML are each declared once, in the enums header of the
// screen they belong to (servers_enums.hpp, mods_enums.hpp, ...), with
//
//     TARNIK_SEAM_ENUM(QueryState, query_state_enum, {
//         Checking = 0,
//         Online = 1,
//     })
//
// which declares `enum class QueryState` in the namespace
// `query_state_enum`, registers it for QML as `QueryState` (QML compares
// with `QueryState.Online`, never with 1) and brings the short name into
// `tarnik::ui` for C++ (`ui::QueryState`). A property or callback of a
// global names the enum by its namespace
// (`tarnik::ui::query_state_enum::QueryState`), as moc and qmllint know it.
// Each enum has a namespace of its own so that two enums may share a value
// name ("None").
//
// TARNIK_PANEL_ENUM declares the same for an enum whose values open panels
// or menus over the main window: every value but 0, which is closed, must
// open a layer with a component (the shell's tests check each).
//
// Declaring the enum is all it takes: the test table that reads every value
// from QML and compares it with C++ is made from these headers, and the
// interface module registers the enums. The headers carry only Qt's
// declaration macros, so the Qt-free services include them. A screen's
// enums header lives in ui/bridge/enums/ (the app's services link
// `tarnik_ui_seam` for it); an enum that a library below the app names as
// well (the task record's, a mod's status) lives here in seam/src/, which
// those libraries may include (linking `tarnik_seam`).

#include <QtCore/qobjectdefs.h>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

#define TARNIK_SEAM_ENUM(Name, name_space, ...)                                                    \
    namespace name_space {                                                                         \
    Q_NAMESPACE                                                                                    \
    QML_NAMED_ELEMENT(Name)                                                                        \
    enum class Name : std::int32_t __VA_ARGS__;                                                    \
    Q_ENUM_NS(Name)                                                                                \
    }                                                                                              \
    using name_space::Name;

#define TARNIK_PANEL_ENUM(Name, name_space, ...) TARNIK_SEAM_ENUM(Name, name_space, __VA_ARGS__)

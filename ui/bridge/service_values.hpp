#pragma once
// Typed properties of the service-fed globals, one line each:
//
//     TARNIK_SERVICE_VALUE(QString, profile_folder, QString()) // only a service sets it
//     TARNIK_SCREEN_VALUE(bool, menu_open, false)        // the screen sets it too
//
// Each gives QML a typed property with a change signal (`profile_folder`,
// `profile_folder_changed`) and C++ a getter and a setter that notifies only
// when the value changes. A service's value has `post_<name>` and is
// read-only in QML, so a screen that tries to change what only a service
// decides fails qmllint; a screen's own value has `set_<name>`.

#include <QtCore/qobjectdefs.h>

#define TARNIK_SERVICE_VALUE_BODY(Type, name, setter, ...)                                         \
public:                                                                                            \
    const Type& name() const {                                                                     \
        return name##_;                                                                            \
    }                                                                                              \
    void setter(const Type& value) {                                                               \
        if (name##_ == value)                                                                      \
            return;                                                                                \
        name##_ = value;                                                                           \
        emit name##_changed();                                                                     \
    }                                                                                              \
    Q_SIGNAL void name##_changed();                                                                \
                                                                                                   \
private:                                                                                           \
    Type name##_{__VA_ARGS__};

#define TARNIK_SERVICE_VALUE(Type, name, ...)                                                      \
    Q_PROPERTY(Type name READ name NOTIFY name##_changed)                                          \
    TARNIK_SERVICE_VALUE_BODY(Type, name, post_##name, __VA_ARGS__)

#define TARNIK_SCREEN_VALUE(Type, name, ...)                                                       \
    Q_PROPERTY(Type name READ name WRITE set_##name NOTIFY name##_changed)                         \
    TARNIK_SERVICE_VALUE_BODY(Type, name, set_##name, __VA_ARGS__)

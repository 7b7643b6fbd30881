#pragma once
// The properties of the interface globals, each one line in the class:
//
//     TARNIK_POSTED(int, saved_count, 0)      // a value the services post
//     TARNIK_PROPERTY(int, open_menu, 0)      // a value of the interface's own
//
// Both give QML a typed property with a change signal (`saved_count`,
// `saved_count_changed`) and C++ a getter and a setter that notifies only
// when the value changes. A posted value's setter is `post_<name>`: only the
// bridge's posts call it, and QML can't write the value, so a screen that
// tries to change what only a service decides fails qmllint. The
// interface's own values have `set_<name>` and are writable from QML. The
// last argument is the value before anything sets it.

#include <QtCore/qobjectdefs.h>

#define TARNIK_PROPERTY_BODY(Type, name, setter, ...)                                              \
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

#define TARNIK_POSTED(Type, name, ...)                                                             \
    Q_PROPERTY(Type name READ name NOTIFY name##_changed)                                          \
    TARNIK_PROPERTY_BODY(Type, name, post_##name, __VA_ARGS__)

#define TARNIK_PROPERTY(Type, name, ...)                                                           \
    Q_PROPERTY(Type name READ name WRITE set_##name NOTIFY name##_changed)                         \
    TARNIK_PROPERTY_BODY(Type, name, set_##name, __VA_ARGS__)

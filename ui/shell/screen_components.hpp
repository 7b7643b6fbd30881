#pragma once
// ScreenComponents: the window's screens, panels and menus by type name.
// Many of them come from later parts of the interface; until a type exists
// in the Tarnik module its page or layer stays empty, so the window never
// names a type that the module lacks in its own QML.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarnik::ui {

class ScreenComponents : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ScreenComponents(QQmlEngine* engine);
    static ScreenComponents* create(QQmlEngine* engine, QJSEngine*) {
        return new ScreenComponents(engine);
    }

    // A component that makes one `type_name` of the Tarnik module, or null
    // when the module has no such type. Made once per name.
    Q_INVOKABLE QQmlComponent* component(const QString& type_name);

private:
    QQmlEngine* engine_;
    QHash<QString, QPointer<QQmlComponent>> made_;
};

} // namespace tarnik::ui

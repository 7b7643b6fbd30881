/*
 * Prepares a QML engine and builds windows in it from a type name. The engine comes first and is
 * passed to each window's creation, and it has to outlive those windows. Failures come back as
 * error texts, not exceptions.
 */
#include "ui/shell/window_setup.hpp"

#include "ui/src/ui_module.hpp"

#include <QFont>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace tarnik::ui {

tarnik::Result<std::unique_ptr<QQmlEngine>, QString> prepare_window_engine() {
    if (!qGuiApp)
        return tarnik::err(QStringLiteral("the interface application isn't running"));
    // The fonts are registered before the default font is set, so that the Inter family can be
    // found.
    register_fonts();
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    QGuiApplication::setFont(font);
    auto engine = std::make_unique<QQmlEngine>();
    prepare_engine(*engine);
    return engine;
}

tarnik::Result<std::unique_ptr<QQuickWindow>, QString> create_window(QQmlEngine& engine,
                                                                     const QString& type_name) {
    QQmlComponent component(&engine);
    // A one-line document instantiates the type; the URL serves as its base address and appears in
    // error messages.
    component.setData(QStringLiteral("import Tarnik\n%1 {}\n").arg(type_name).toUtf8(),
                      QUrl(QStringLiteral("qrc:/tarnik/shell/%1Root.qml").arg(type_name)));
    if (!component.isReady())
        return tarnik::err(component.errorString().trimmed());
    std::unique_ptr<QObject> object(component.create());
    if (!object)
        return tarnik::err(component.errorString().trimmed());
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    if (!window)
        return tarnik::err(QStringLiteral("%1 isn't a window").arg(type_name));
    // Ownership passes to the typed pointer; until here, an object that isn't a window is deleted
    // on return.
    object.release();
    return std::unique_ptr<QQuickWindow>(window);
}

} // namespace tarnik::ui

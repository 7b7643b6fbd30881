/*
 * Turns a type name into a QQmlComponent by compiling a small QML text that makes one such object,
 * and remembers the answer by name. A name is compiled at most once, whatever came of it.
 */
#include "ui/shell/screen_components.hpp"

#include "rt/src/log.hpp"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>

#include <memory>

namespace tarnik::ui {

ScreenComponents::ScreenComponents(QQmlEngine* engine) : QObject(engine), engine_(engine) {}

QQmlComponent* ScreenComponents::component(const QString& type_name) {
    auto found = made_.constFind(type_name);
    if (found != made_.cend())
        return found.value();
    // Only a plain type name may reach the QML text below.
    static const QRegularExpression type_pattern(QStringLiteral("^[A-Z][A-Za-z0-9_]*$"));
    QQmlComponent* made = nullptr;
    if (type_pattern.match(type_name).hasMatch()) {
        auto c = std::make_unique<QQmlComponent>(engine_);
        c->setData(QStringLiteral("import Tarnik\n%1 {}\n").arg(type_name).toUtf8(),
                   QUrl(QStringLiteral("qrc:/tarnik/shell/%1Slot.qml").arg(type_name)));
        if (c->isReady()) {
            // The parent owns the component from here on, which also keeps the QML engine from
            // collecting it as a parentless object returned to script.
            c->setParent(this);
            made = c.release();
        } else if (c->errorString().contains(QLatin1String("is not a type"))) {
            tarnik::log::get("tarnik_ui::shell")
                ->debug("{} isn't in the interface yet", type_name.toStdString());
        } else {
            tarnik::log::get("tarnik_ui::shell")
                ->warn("{} couldn't be made: {}", type_name.toStdString(),
                       c->errorString().trimmed().toStdString());
        }
    }
    // Null is stored as well, so a refused or failed name is neither compiled nor logged again.
    made_.insert(type_name, made);
    return made;
}

} // namespace tarnik::ui

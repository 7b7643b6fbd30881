#include "ui/words/catalogue_base.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QJSValue>
#include <QMetaProperty>

#include <cstring>

namespace tarnik::ui {

CatalogueBase::CatalogueBase(QQmlEngine* engine, QObject* parent)
    : QObject(parent), engine_(engine) {
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool CatalogueBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange) {
        ++language_;
        emit language_changed();
    }
    return false;
}

void CatalogueBase::depend_on_language() const {
    read_tracked(const_cast<CatalogueBase*>(this), "language");
}

QVariant CatalogueBase::read_tracked(QObject* target, const char* name) const {
    if (!target)
        return {};
    if (engine_) {
        // Only the engine's own property lookup registers the dependency.
        const QJSValue wrapper = engine_->toScriptValue(target);
        return wrapper.property(QString::fromLatin1(name)).toVariant();
    }
    return target->property(name);
}

void CatalogueBase::follow_notified(QObject* target, const QMetaMethod& notify) const {
    if (!engine_)
        return; // no binding to follow it
    const QMetaObject* type = target->metaObject();
    for (int i = 0; i < type->propertyCount(); ++i) {
        const QMetaProperty property = type->property(i);
        if (property.hasNotifySignal() && property.notifySignal() == notify) {
            read_tracked(target, property.name());
            return;
        }
    }
}

QObject* CatalogueBase::global_of_class(const QMetaObject& type) const {
    // A C++ class name carries its namespace; the QML name is the last part.
    const char* name = type.className();
    if (const char* last = std::strrchr(name, ':'))
        name = last + 1;
    return global(name);
}

QObject* CatalogueBase::global(const char* qml_name) const {
    if (!engine_)
        return nullptr;
    const int id = qmlTypeId("Tarnik", 1, 0, qml_name);
    if (id < 0)
        return nullptr;
    return engine_->singletonInstance<QObject*>(id);
}

} // namespace tarnik::ui

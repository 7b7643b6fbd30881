#include "ui/words/catalogue_base.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QJSValue>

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
    track(const_cast<CatalogueBase*>(this), "language");
}

void CatalogueBase::track(QObject* target, const char* name) const {
    if (!target || !engine_)
        return;
    // Only the engine's own property lookup registers the dependency. A
    // small function per name does the lookup: asking the wrapper for the
    // property by name instead makes a script string of the name on every
    // call, and a rule that every row of a page calls in its bindings then
    // keeps the collector busy. The names are our own properties'.
    auto reader = readers_.find(name);
    if (reader == readers_.end())
        reader =
            readers_
                .emplace(name,
                         engine_->evaluate(
                             QStringLiteral("(function (o) { o.%1; })").arg(QLatin1String(name))))
                .first;
    reader->second.call({engine_->toScriptValue(target)});
}

void CatalogueBase::follow_notified(QObject* target, const QMetaMethod& notify) const {
    if (!engine_)
        return; // no binding to follow it
    Followed& followed = followed_[{target, notify.methodIndex()}];
    if (!followed.target) {
        delete followed.stand_in;
        followed.target = target;
        followed.stand_in = new FollowedSignal(const_cast<CatalogueBase*>(this));
        QObject::connect(target, notify, followed.stand_in,
                         QMetaMethod::fromSignal(&FollowedSignal::announced));
    }
    track(followed.stand_in, "n");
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

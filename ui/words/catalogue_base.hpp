#pragma once
// What every word catalogue global shares. A catalogue is made of pure
// functions, but a QML binding that calls one must be evaluated again when the
// language or an interface property that the function reads changes. Reads
// made through the QML engine register with the binding being evaluated, so
// the catalogues read those properties (their own and other globals') that way.
//
// Each catalogue names this base in full (`public tarnik::ui::CatalogueBase`)
// and the base is known to QML as an anonymous type: the type description the
// QML compiler reads takes the base's name as written, and a catalogue whose
// parent it can't find is not known to be a QObject, so no binding that calls
// it would be compiled ahead of time.

#include <QJSValue>
#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <string>
#include <utility>

namespace tarnik::ui {

// What a catalogue's binding follows in place of another object's
// property: `n`, which never changes value, is announced again with each
// of that property's changes. Reading a number through the engine costs
// little; reading the property itself would turn its value (a text, a
// list) into a script value on every evaluation.
class FollowedSignal : public QObject {
    Q_OBJECT
    Q_PROPERTY(int n READ n NOTIFY announced)

public:
    using QObject::QObject;
    int n() const { return 0; }

signals:
    void announced();
};

class CatalogueBase : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // Advances each time a message catalogue is installed or removed.
    Q_PROPERTY(int language READ language NOTIFY language_changed)

public:
    explicit CatalogueBase(QQmlEngine* engine, QObject* parent = nullptr);

    int language() const { return language_; }

signals:
    void language_changed();

protected:
    // The binding being evaluated follows the language from now on.
    void depend_on_language() const;

    // Reads a property through the engine so that the binding being
    // evaluated follows it; the caller reads the value through its getter.
    void track(QObject* target, const char* name) const;

    // The binding being evaluated follows the property of `target` that
    // `notify` announces; the caller then reads it through its getter.
    template <class G, class... A>
    void follow(G* target, void (G::*notify)(A...)) const {
        if (target)
            follow_notified(target, QMetaMethod::fromSignal(notify));
    }

    // The instance of the Tarnik singleton `qml_name` in this engine, or null
    // when the catalogue runs without an engine.
    QObject* global(const char* qml_name) const;

    // The engine's instance of the global `G`, or null.
    template <class G>
    G* global_of() const {
        return qobject_cast<G*>(global_of_class(G::staticMetaObject));
    }

    QQmlEngine* engine() const { return engine_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow_notified(QObject* target, const QMetaMethod& notify) const;
    QObject* global_of_class(const QMetaObject& type) const;

    QPointer<QQmlEngine> engine_;
    int language_ = 0;
    // track()'s reader of each property name, compiled once.
    mutable std::map<std::string, QJSValue, std::less<>> readers_;
    // follow()'s stand-in of each object's signal; an entry whose object
    // has gone is made again for the next one at its address.
    struct Followed {
        QPointer<QObject> target;
        FollowedSignal* stand_in = nullptr;
    };
    mutable std::map<std::pair<const QObject*, int>, Followed> followed_;
};

} // namespace tarnik::ui

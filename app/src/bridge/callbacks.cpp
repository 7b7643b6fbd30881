/*
 * Connects C++ functions to signals that are looked up by name at run time. Each on_ function
 * fixes the argument types, the matching forwarder slot and the member that holds the handler, and
 * install does the rest. When the signal fires, Qt calls the slot on a CallbackForwarder child of
 * the source, which calls the stored function. A new argument list needs a slot, a member and an
 * on_ function that agree.
 */
#include "app/src/bridge/callbacks.hpp"

#include "rt/src/log.hpp"

#include <QMetaMethod>

namespace tarnik::app {

namespace {

// `set` runs before this returns, so the callers' lambdas may capture their handler by reference.
bool install(QObject* source, const char* name, const char* args, const char* slot,
             const std::function<void(CallbackForwarder&)>& set) {
    static auto log = tarnik::log::get("tarnik_app_bridge::callbacks");
    if (!source) {
        log->error("no object for the callback {}", name);
        return false;
    }
    // Qt looks signals up by their normalised signature, such as "move_server(int,int)", so args
    // must hold no spaces.
    const QByteArray signature = QByteArray(name) + '(' + args + ')';
    const int signal_index = source->metaObject()->indexOfSignal(signature.constData());
    if (signal_index < 0) {
        log->error("{} has no callback {}", source->metaObject()->className(),
                   signature.constData());
        return false;
    }
    // One forwarder per callback: a new handler replaces the earlier one.
    const QString tag = QStringLiteral("callback:") + QString::fromUtf8(signature);
    // Direct children only, so that a nested object's forwarder for a callback of the same
    // signature is left alone.
    for (auto* old : source->findChildren<CallbackForwarder*>(tag, Qt::FindDirectChildrenOnly))
        delete old;
    // Has both a parent and a unique_ptr: if the connection fails, the unique_ptr deletes it and
    // it leaves its parent's children.
    auto forwarder = std::make_unique<CallbackForwarder>(source);
    forwarder->setObjectName(tag);
    set(*forwarder);
    // The handler is already stored at this point, so the slot can't be reached with an empty
    // function, which would throw.
    const QMetaObject* fm = forwarder->metaObject();
    const QMetaMethod slot_method = fm->method(fm->indexOfSlot(slot));
    const QMetaMethod signal_method = source->metaObject()->method(signal_index);
    if (!QObject::connect(source, signal_method, forwarder.get(), slot_method)) {
        log->error("the callback {} couldn't be connected", signature.constData());
        return false;
    }
    // Owned by `source` from here on.
    forwarder.release();
    return true;
}

} // namespace

bool on_void(QObject* source, const char* name, std::function<void()> fn) {
    return install(source, name, "", "call0()",
                   [&](CallbackForwarder& f) { f.f0 = std::move(fn); });
}

bool on_int(QObject* source, const char* name, std::function<void(int)> fn) {
    return install(source, name, "int", "call_int(int)",
                   [&](CallbackForwarder& f) { f.f_int = std::move(fn); });
}

bool on_bool(QObject* source, const char* name, std::function<void(bool)> fn) {
    return install(source, name, "bool", "call_bool(bool)",
                   [&](CallbackForwarder& f) { f.f_bool = std::move(fn); });
}

// The slot takes const QString&, which Qt's normalised signature writes as plain QString.
bool on_text(QObject* source, const char* name, std::function<void(QString)> fn) {
    return install(source, name, "QString", "call_text(QString)",
                   [&](CallbackForwarder& f) { f.f_text = std::move(fn); });
}

bool on_int_int(QObject* source, const char* name, std::function<void(int, int)> fn) {
    return install(source, name, "int,int", "call_int_int(int,int)",
                   [&](CallbackForwarder& f) { f.f_int_int = std::move(fn); });
}

bool on_text_text_bool(QObject* source, const char* name,
                       std::function<void(QString, QString, bool)> fn) {
    return install(source, name, "QString,QString,bool",
                   "call_text_text_bool(QString,QString,bool)",
                   [&](CallbackForwarder& f) { f.f_text_text_bool = std::move(fn); });
}

} // namespace tarnik::app

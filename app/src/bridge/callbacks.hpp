#pragma once
// Installing a handler on an interface callback: a signal of a QML
// component (the main window's callbacks are signals declared in QML) or of
// a bridge global, found by name. The handler replaces any earlier one
// installed here on that callback; it lives as long as the object that
// fires it.

#include <QObject>
#include <QString>

#include <functional>

namespace tarnik::app {

// Each returns false when `source` is null or has no signal of that name
// and argument types (a programming error, which is logged).
bool on_void(QObject* source, const char* name, std::function<void()> fn);
bool on_int(QObject* source, const char* name, std::function<void(int)> fn);
bool on_bool(QObject* source, const char* name, std::function<void(bool)> fn);
bool on_text(QObject* source, const char* name, std::function<void(QString)> fn);
bool on_int_int(QObject* source, const char* name, std::function<void(int, int)> fn);
bool on_text_text_bool(QObject* source, const char* name,
                       std::function<void(QString, QString, bool)> fn);

// The forwarder that a callback's signal is connected to.
class CallbackForwarder : public QObject {
    Q_OBJECT

public:
    explicit CallbackForwarder(QObject* parent) : QObject(parent) {}

    std::function<void()> f0;
    std::function<void(int)> f_int;
    std::function<void(bool)> f_bool;
    std::function<void(QString)> f_text;
    std::function<void(int, int)> f_int_int;
    std::function<void(QString, QString, bool)> f_text_text_bool;

public slots:
    void call0() { f0(); }
    void call_int(int a) { f_int(a); }
    void call_bool(bool a) { f_bool(a); }
    void call_text(const QString& a) { f_text(a); }
    void call_int_int(int a, int b) { f_int_int(a, b); }
    void call_text_text_bool(const QString& a, const QString& b, bool c) {
        f_text_text_bool(a, b, c);
    }
};

} // namespace tarnik::app

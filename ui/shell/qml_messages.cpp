#include "ui/shell/qml_messages.hpp"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <mutex>

namespace tarnik::ui {

namespace {

QtMessageHandler g_previous = nullptr;
std::mutex g_lock;
std::function<void(const std::string&)> g_on_warning;

// The engine reports errors of QML and JavaScript code with the file's URL
// and line ("qrc:/qt/qml/Tarnik/shell/MainWindow.qml:12:5: ..."), under the
// qml and js categories; the type loader names files in quotes, as in a
// cycle between two singletons ("Cyclic dependency detected between
// \"qrc:/qt/qml/Tarnik/table/TableLayout.qml\" and ...").
// An item that refuses a value its QML gave it says so under no category
// and without the file ("QQuickItem: Cannot set activeFocusOnTab to false
// once item is the active focus item."): the binding then silently keeps
// the old value.
bool from_qml(const QMessageLogContext& context, const QString& message) {
    const QByteArray category(context.category ? context.category : "");
    return message.contains(QLatin1String(".qml:")) || message.contains(QLatin1String(".qml\"")) ||
           message.startsWith(QLatin1String("QQuickItem: ")) || category.startsWith("qt.qml") ||
           category == "qml" || category == "js";
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if ((type == QtWarningMsg || type == QtCriticalMsg) && from_qml(context, message)) {
        std::function<void(const std::string&)> on_warning;
        {
            std::lock_guard lk(g_lock);
            on_warning = g_on_warning;
        }
        if (on_warning)
            on_warning(message.toStdString());
    }
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

void on_qml_warnings(std::function<void(const std::string&)> on_warning) {
    static std::once_flag installed;
    {
        std::lock_guard lk(g_lock);
        g_on_warning = std::move(on_warning);
    }
    std::call_once(installed, [] { g_previous = qInstallMessageHandler(handler); });
}

} // namespace tarnik::ui

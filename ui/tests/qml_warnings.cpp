#include "qml_warnings.hpp"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace {

QtMessageHandler g_previous = nullptr;

// The engine reports errors of QML and JavaScript code with the file's URL
// and line ("qrc:/qt/qml/Tarnik/shell/MainWindow.qml:12:5: ..."), under the
// qml and js categories; the type loader names files in quotes, as in a
// cycle between two singletons ("Cyclic dependency detected between
// \"qrc:/qt/qml/Tarnik/table/TableLayout.qml\" and ...").
bool from_qml(const QMessageLogContext& context, const QString& message) {
    const QByteArray category(context.category ? context.category : "");
    return message.contains(QLatin1String(".qml:")) || message.contains(QLatin1String(".qml\"")) ||
           category.startsWith("qt.qml") || category == "qml" || category == "js";
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if ((type == QtWarningMsg || type == QtCriticalMsg) && from_qml(context, message))
        ADD_FAILURE() << "QML warning: " << message.toStdString();
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

void fail_tests_on_qml_warnings() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    g_previous = qInstallMessageHandler(handler);
}

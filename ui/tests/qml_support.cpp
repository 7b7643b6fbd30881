/*
 * Gives a test an engine with the fonts and the Tarnik module set up, and a shown, active window
 * built from a piece of QML. Lookups by object name record a test failure when nothing matches, so
 * callers get a null pointer together with a report. The engine is held by reference and must
 * outlive the window.
 */
#include "qml_support.hpp"

#include "ui/src/ui_module.hpp"

#include <QQmlComponent>
#include <QTest>
#include <gtest/gtest.h>

std::unique_ptr<QQmlEngine> make_engine() {
    tarnik::ui::register_fonts();
    auto engine = std::make_unique<QQmlEngine>();
    tarnik::ui::prepare_engine(*engine);
    return engine;
}

TestWindow::TestWindow(QQmlEngine& engine, const QString& body, int width, int height)
    : engine_(engine) {
    // The body goes in last, so a percent marker inside it isn't taken for the width or the
    // height.
    const QString source = QStringLiteral(R"(
import QtQuick
import Tarnik
Window {
    width: %1
    height: %2
    color: ThemeColours.surface
    %3
})")
                               .arg(width)
                               .arg(height)
                               .arg(body);
    QQmlComponent component(&engine);
    component.setData(source.toUtf8(), QUrl(QStringLiteral("qrc:/test/TestWindow.qml")));
    QObject* object = component.create();
    if (!object) {
        ADD_FAILURE() << component.errorString().toStdString();
        return;
    }
    window_.reset(qobject_cast<QQuickWindow*>(object));
    window_->show();
    window_->requestActivate();
    if (!QTest::qWaitForWindowExposed(window_.get()))
        ADD_FAILURE() << "the window wasn't exposed";
    if (!QTest::qWaitForWindowActive(window_.get()))
        ADD_FAILURE() << "the window didn't become active";
}

TestWindow::~TestWindow() = default;

QObject* TestWindow::find(const char* object_name) const {
    if (!window_)
        return nullptr;
    QObject* found = window_->findChild<QObject*>(QString::fromLatin1(object_name));
    if (!found)
        ADD_FAILURE() << "no object named " << object_name;
    return found;
}

QObject* TestWindow::global(const char* name) const {
    // The instance belongs to this engine, so what a test sets on it is what the window's bindings
    // read.
    return engine_.singletonInstance<QObject*>(qmlTypeId("Tarnik", 1, 0, name));
}

QString TestWindow::tooltip() const {
    QObject* state = global("TooltipState");
    return state ? state->property("text").toString() : QString();
}

void TestWindow::lay_out() const {
    if (window_)
        (void)window_->grabWindow();
}

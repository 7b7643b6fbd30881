#pragma once
// Loading Tarnik QML in a fresh engine for a test: each engine has its own
// globals (WindowTheme, Words, ...), so tests do not share state.

#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>

#include <memory>

// A window made from `body` (the inside of a Window { ... } that imports
// QtQuick and Tarnik).
class TestWindow {
public:
    TestWindow(QQmlEngine& engine, const QString& body, int width = 400, int height = 200);
    ~TestWindow();

    QQuickWindow* window() const { return window_.get(); }
    QObject* find(const char* object_name) const;
    QObject* global(const char* name) const;
    // The text of the tooltip the widgets show now (TooltipState).
    QString tooltip() const;
    // Runs the polish pass now, in which positioners and layouts place their
    // children: grabbing a frame of the software renderer polishes first,
    // on this thread, so no wait for the next frame is needed.
    void lay_out() const;

private:
    QQmlEngine& engine_;
    std::unique_ptr<QQuickWindow> window_;
};

// A fresh engine with the Tarnik module ready.
std::unique_ptr<QQmlEngine> make_engine();

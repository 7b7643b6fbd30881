#pragma once
// The main window as the program holds it: what `main` calls to make the
// window, and the handle through which the program reaches the window's
// properties, its interface globals and its window functions.
//
//     QGuiApplication app(argc, argv);
//     tarnik::ui::install_translations();               // ui/src/ui_module.hpp
//     auto made = tarnik::ui::main_window_new();
//     if (!made)
//         ... "the window couldn't be created: " + made.error() ...
//     std::shared_ptr<tarnik::ui::MainWindow> window = *made;
//     window->global<tarnik::ui::App>()->post_version(QStringLiteral("4.0.4"));
//     window->global<tarnik::ui::WindowTheme>()->set_light(light);
//     // The page callback and the close request reach the program:
//     window->global<tarnik::ui::Shell>()->set_actions(program_side);
//     window->window()->resize(1366, 768);
//     window->window()->show();
//
// Services keep a std::weak_ptr<MainWindow> and lock it only on the
// interface thread, inside a closure posted there.

#include "rt/src/result.hpp"

#include <QObject>
#include <QString>

#include <memory>

class QQmlEngine;
class QQuickWindow;
class QTimer;

namespace tarnik::ui {

class MainWindow {
    struct Made {};

public:
    // Made only by main_window_new().
    explicit MainWindow(Made);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow();

    // The window (the QML component MainWindow): the shell's layout. What
    // the program reads and sets is in the window's globals (`Shell`,
    // `ListBridge`, ...). Not shown until the program shows it.
    QQuickWindow* window() const { return window_.get(); }
    QQmlEngine& engine() const { return *engine_; }

    // One interface global of this window (each window has its own), by its
    // C++ type: window->global<tarnik::ui::ModsBridge>(). Null when the type
    // is not a global of the Tarnik module, which is a programming error.
    template <class G>
    G* global() const {
        return qobject_cast<G*>(global_named(G::staticMetaObject.className()));
    }
    // The same by the global's QML name ("ModsBridge").
    QObject* global_named(const char* name) const;

    // Goes to a page (Shell::go_to_page). On the interface thread.
    void go_to_page(int page);

    // Collects the script objects left behind once the window has been
    // quiet a moment; a call meanwhile puts it off again. A publish of the
    // list's rows leaves the old rows' texts behind, and the collector,
    // left to itself, comes round when they reach its limit: in the middle
    // of a later publish, which then stops the window for as long as it
    // takes to mark the whole window (some 12 ms). On the interface thread.
    void collect_garbage_soon();

private:
    friend tarnik::Result<std::shared_ptr<MainWindow>, QString> main_window_new();

    // Declared first so that the window goes before its engine.
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    // Last, so that it stops before the engine it collects goes.
    std::unique_ptr<QTimer> collect_timer_;
};

// Makes the main window with its own interface globals, fonts and defaults,
// runs its start-up pass and returns it unshown. Needs a QGuiApplication;
// on the interface thread only. The error is the toolkit's reason, which the
// caller reports after "the window couldn't be created: ".
tarnik::Result<std::shared_ptr<MainWindow>, QString> main_window_new();

} // namespace tarnik::ui

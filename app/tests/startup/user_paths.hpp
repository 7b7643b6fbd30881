#pragma once
// This test program in the role of tarnik-client, for the user-path tests:
// the real start-up with a driver that works the window.

#include <QQmlEngine>
#include <QQuickWindow>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QQuickItem;
class QString;

namespace tarnik::app::test {

// A step of a path that another file of this program drives: it waits
// until `ready` holds on the main window, then does `act`.
struct WindowStep {
    std::string what;
    std::function<bool(QQuickWindow*)> ready;
    std::function<void(QQuickWindow*)> act = [](QQuickWindow*) {};
};

// The window's singleton of type G, as QML knows it under its class name;
// null before the window has an engine.
template <class G>
G* window_global(QQuickWindow* window) {
    QQmlEngine* engine = window ? qmlEngine(window) : nullptr;
    if (!engine)
        return nullptr;
    const char* name = G::staticMetaObject.className();
    if (const char* last = std::strrchr(name, ':'))
        name = last + 1;
    const int type = qmlTypeId("Tarnik", 1, 0, name);
    return type < 0 ? nullptr : qobject_cast<G*>(engine->singletonInstance<QObject*>(type));
}

// The item of the visual tree under `item` named `name`; null for none.
QQuickItem* item_named(QQuickItem* item, const QString& name);

// The single number a query of the store at `db` gives; -1 when it fails.
std::int64_t count_rows(const std::filesystem::path& db, const std::string& sql);

// The overlay editor's paths (overlay_paths_test.cpp); none for another name.
std::vector<WindowStep> overlay_path_steps(const std::string& scenario);

// True when the program was started to run a user path.
bool is_user_path_run();

// Runs the program as tarnik-client would, driving the path named in the
// environment; returns the program's exit status.
int run_user_path(int argc, char** argv);

} // namespace tarnik::app::test

#pragma once
// The one table of the windowed program's subsystems (subsystems.cpp). Each
// subsystem declares itself there once, in the order the services start:
// its start (which takes its channels from the hub and spawns its service
// and window side), what a `--snapshots` run does with it (putting its screen
// back before each picture, the tokens it shows) and its part of `--seed`.
// program.cpp, the snapshot runner and the seeding read the table; nothing
// else lists the subsystems.

#include "app/src/services/service_hub.hpp"
#include "app/src/services/shared_watches.hpp"
#include "db/src/paths.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::rt {
class Runtime;
}
namespace tarnik::db {
class DatabaseService;
}
namespace tarnik::ui {
class MainWindow;
}

namespace tarnik::app {

class WindowBridge;
struct ModsWindow;
struct SnapshotRunner;

// What a start is given, and what it leaves for the program.
struct StartContext {
    StartContext(rt::Runtime& r, const std::shared_ptr<ui::MainWindow>& m, const WindowBridge& b,
                 ServiceHub& h, SharedWatches& w)
        : runtime(r), main(m), bridge(b), hub(h), watches(w) {}

    rt::Runtime& runtime;
    const std::shared_ptr<ui::MainWindow>& main;
    const WindowBridge& bridge;
    ServiceHub& hub;
    SharedWatches& watches;
    // The origin of the list's instants (Unix ms).
    std::int64_t start_time = 0;
    bool snapshot_mode = false;
    // --seed: the services show demonstration data where they would ask
    // the outside world.
    bool seeded = false;
    db::StartPaths folders;
    // The apply step that started this Tarnik didn't install the update
    // (StartImage::install_tried, "?" for one it never read) and said why
    // (install_refused, as a window says it); empty where none did.
    std::string install_tried;
    std::string install_refused;
    // The services' window sides: they live as long as the window, their
    // posts find nothing once they have gone, and they go at shutdown in
    // the order they came.
    std::vector<std::shared_ptr<void>> window_sides;
    // The Mods screen's window side, to which the start-up task posts the
    // installed-mods check.
    std::shared_ptr<ModsWindow> mods_window;
};

struct Subsystem {
    std::string_view name;
    // Spawns the service and its window side.
    void (*start)(StartContext&) = nullptr;
    // `--snapshots`: puts the subsystem's screen back before each picture.
    void (*snapshot_reset)(SnapshotRunner&, ui::MainWindow&) = nullptr;
    // `--snapshots`: shows a state token; false when it isn't one of the
    // subsystem's.
    bool (*snapshot_token)(SnapshotRunner&, ui::MainWindow&, const std::string&) = nullptr;
    // `--seed`: the subsystem's part of the demonstration data; each part
    // fills only what is empty.
    boost::asio::awaitable<void> (*seed)(db::DatabaseService, std::uint64_t count) = nullptr;
};

// Every subsystem, in the order the services start: list, tray, backup,
// setup, updates, overlay, offline, accounts, Mods screen, settings,
// Discover, maintenance, mod check. A subsystem joins with its line.
const std::vector<Subsystem>& subsystems();

// Every part of `--seed`, in the table's order.
boost::asio::awaitable<void> seed_demo_data(db::DatabaseService db, std::uint64_t count);

} // namespace tarnik::app

#pragma once
// --bench <file>: the scroll benchmark's 4 ms timer on the window's thread,
// driving the window through its script (app/src/bench/scroll_bench.hpp).

#include "app/src/list_inbox/command.hpp"
#include "app/src/metrics/metrics_log.hpp"
#include "rt/src/channel.hpp"

#include <filesystem>
#include <memory>

class QTimer;

namespace tarnik::ui {
class MainWindow;
}

namespace tarnik::app {

// Starts the timer, a child of the window; it runs until the event loop
// ends, which the script asks for once it has written its report.
QTimer* start_scroll_bench(const std::shared_ptr<ui::MainWindow>& window, MetricsLog metrics,
                           rt::Sender<ListCommand> list, std::filesystem::path report);

} // namespace tarnik::app

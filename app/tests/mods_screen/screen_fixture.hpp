#pragma once
// The Mods screen service's state over a real store and real mod folders,
// with a window that records what it was told. Its parts are compiled once
// here rather than in every test: the screen's state and the list's command
// are large types whose copies and clean-up cost a file much code.

#include "app/src/mods_screen/service.hpp"
#include "mods/tests/support/service_fixture.hpp"

#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app::test {

// The window as the service sees it: what it was told, in order.
struct SeenWindow final : ModsWindow {
    std::mutex m;
    std::vector<std::string> calls;
    std::vector<ModsView> views;
    std::vector<ModsPanelRecord> panels;
    std::vector<ModsFixtureRecord> fixtures;
    std::vector<ui::TaskView> scans;

    void add(std::string s);
    void view(ModsView v, bool fixtures) override;
    void notice(ui::ModsNotice kind, std::int32_t count, std::string text) override;
    void clear_notice() override;
    // "scan started" for a scan at work with nothing counted yet, "scan
    // ended" once it ended, else "scan done/total".
    void scan(ui::TaskView task) override;
    void clear_search() override;
    void close_panel() override;
    void open_add_collection() override;
    void panel(ModsPanelRecord r) override;
    void check_found(std::int32_t count) override;
    void fixture(ModsFixtureRecord r) override;
};

class ModsScreen : public mods::testing::ServiceTest {
protected:
    ModsScreen();
    ~ModsScreen() override;

    std::shared_ptr<HeldPostQueue> queue;
    std::shared_ptr<SeenWindow> window;
    rt::Receiver<ModsCommand> own;
    rt::Receiver<LaunchCommand> launch;
    rt::Receiver<std::string> opened;
    std::optional<rt::Sender<std::string>> opener;
    ModsScreenState s;

    void SetUp() override;

    // Mods 100 and 300 installed, 200 needed by a server and missing; the
    // screen's rows built from the service's snapshot.
    void load_rows(std::optional<std::int64_t> owner = std::nullopt);

    std::vector<std::uint64_t> shown() const;

    // What was posted since the last look; a notice's clearing, which its
    // own task posts whenever it runs, is left out.
    std::vector<std::string> posted();

    std::vector<LaunchCommand> launch_commands();

    std::uint64_t started(const std::string& task) const;

    // The next result one of the started tasks reported.
    mods::ModsTaskResult next_result();
};

// The download a list command asks for, or null.
const std::vector<launch::ModFixEntry>* downloads_in(const LaunchCommand& c);
bool is_download_cancel(const LaunchCommand& c);

// Runs the whole service on `ex` until `stop` is cancelled (the service
// keeps a sender of its own for its tasks, so it doesn't end by itself).
std::future<void> serve_until_stopped(rt::Executor ex, ModsScreenState state,
                                      rt::Receiver<ModsCommand> commands, rt::CancelToken stop);

// Marks every mod changed and publishes a snapshot, as a scan would.
boost::asio::awaitable<void> publish_changed_snapshot(std::shared_ptr<mods::ModsService> svc);

} // namespace tarnik::app::test

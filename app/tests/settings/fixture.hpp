#pragma once
// The settings service's state on a real store in a temporary folder, with
// a stand-in window that records every post, tasks on a real runtime, the
// list service's channel, recording hooks and a fixed wall clock.

#include "app/src/services/window_posts.hpp"
#include "app/src/settings/service.hpp"
#include "app/src/settings/setting_ids.hpp"
#include "app/src/settings/tasks.hpp"
#include "app/src/settings/view.hpp"
#include "app/tests/log_capture.hpp"
#include "app/tests/support/service_windows.hpp"
#include "db/src/accounts.hpp"
#include "db/src/settings.hpp"
#include "db/tests/support.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/watch.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app::test {

struct RecordingSettingsWindow final : SettingsWindow {
    std::vector<SettingsView> views;
    struct Search {
        std::vector<bool> rows;
        std::vector<bool> sections;
        bool no_match = false;
    };
    std::vector<Search> searches;
    std::vector<std::vector<SettingsGroupRow>> groups;
    std::vector<std::int32_t> clamped; // kinds; -kind - 100 for an expiry
    std::vector<std::string> saved_times;
    int layout_resets = 0;

    void settings_view(SettingsView v) override;
    void search_result(std::vector<bool> rows, std::vector<bool> sections, bool none) override;
    void group_rows(std::vector<SettingsGroupRow> rows) override;
    // A clamp as its row's number; an expiry as -100 - the number.
    void clamped_row(ui::ClampedRow row) override;
    void clamped_row_expired(ui::ClampedRow row) override;
    void last_saved_time(std::string time) override;
    void reset_window_layout() override;
};

// What the hooks were asked to do.
struct HookRecord {
    std::mutex m;
    std::condition_variable changed;
    // Waits until `done` holds (under the lock); the limit only keeps a
    // broken run from hanging the suite.
    template <class Done>
    bool wait(Done done) {
        std::unique_lock l(m);
        return changed.wait_for(l, std::chrono::seconds(60), done);
    }
    std::vector<std::pair<bool, bool>> registrations; // (links, files)
    std::vector<bool> start_at_login;
    std::vector<bool> close_to_tray;
    std::vector<std::string> log_levels;
    std::vector<bool> month_first;
    std::vector<std::chrono::seconds> mod_check;
    int backup_refreshes = 0;
    std::vector<std::filesystem::path> opened;
    std::vector<std::filesystem::path> deleted;
};

// A folder chooser that answers what the test says.
struct ScriptedFolderChooser final : FileDialogs {
    std::optional<std::filesystem::path> answer;
    std::vector<std::optional<std::filesystem::path>> starts;
    std::optional<std::filesystem::path> open_file(const std::string&,
                                                   const std::vector<std::string>&) override;
    std::optional<std::filesystem::path> save_file(const std::string&, const std::string&,
                                                   const std::string&) override;
    std::optional<std::filesystem::path>
    pick_folder(const std::string&, const std::optional<std::filesystem::path>& start) override;
};

class SettingsTest : public ::testing::Test {
protected:
    db::test::TempDir dir;
    db::DatabaseService db = db::test::open_service(dir / "client.db");
    rt::Runtime runtime{2};
    std::pair<rt::Sender<SettingsCommand>, rt::Receiver<SettingsCommand>> own =
        rt::channel<SettingsCommand>();
    std::pair<rt::Sender<ListCommand>, rt::Receiver<ListCommand>> list = rt::channel<ListCommand>();
    rt::NewsSender<OverlayNews> overlay_news;
    rt::Receiver<OverlayNews> overlay_heard = overlay_news.follow();
    std::shared_ptr<WaitingPostQueue> queue = std::make_shared<WaitingPostQueue>();
    std::shared_ptr<RecordingSettingsWindow> window = std::make_shared<RecordingSettingsWindow>();
    std::shared_ptr<RecordingAppWindow> app = std::make_shared<RecordingAppWindow>();
    std::shared_ptr<HookRecord> hooks = std::make_shared<HookRecord>();
    std::shared_ptr<ScriptedFolderChooser> chooser = std::make_shared<ScriptedFolderChooser>();
    std::map<std::string, std::string> env;
    // 2025-06-15 12:00:00 UTC.
    std::int64_t wall_ms = 1'749'988'800'000;
    // The settings watch the service publishes on, and a follower of it.
    SharedWatchWriter<SettingsValue> settings_watch =
        std::make_shared<const rt::WatchSender<SettingsValue>>(SettingsValue());
    rt::WatchReceiver<SettingsValue> settings_seen = settings_watch->subscribe();
    SettingsState state;

    SettingsTest();
    ~SettingsTest() override;

    SettingsHooks recording_hooks();
    // The service's tasks and its save queue run on `tasks`, else on the
    // runtime.
    SettingsState make_state(std::optional<boost::asio::any_io_executor> tasks = std::nullopt);
    void TearDown() override;

    void dispatch(SettingsCommand c);
    db::Settings stored_settings();
    std::optional<db::SteamAccount> add_account(std::uint64_t steam_id, const std::string& name);
    // The list service's Loaded, with the settings as stored now.
    void load(std::optional<db::SteamAccount> account = std::nullopt);
    // Hands the next command of a task back to the service.
    void pump();
    // Waits until `saves` changes in all have been stored (each stored
    // change posts the time of the save).
    void wait_saved(std::size_t saves);
    std::vector<ListCommand> list_commands();
    // The settings watch's value when it changed since the last look, else
    // none.
    SettingsValue newly_published();
    const SettingsView& last_view();
    // Runs the service's loop with the state on a strand of the runtime;
    // the future is ready once the loop has ended.
    std::future<void> serve(rt::Receiver<SettingsCommand> commands, rt::CancelToken stop);
};

} // namespace tarnik::app::test

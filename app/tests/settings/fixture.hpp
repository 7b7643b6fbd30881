#pragma once
// The settings service's state on a real store in a temporary folder, with
// a stand-in window that records every post, tasks on a real runtime, the
// list service's channel, recording hooks and a fixed wall clock.

#include "app/src/settings/service.hpp"
#include "app/src/settings/setting_ids.hpp"
#include "app/src/settings/tasks.hpp"
#include "app/src/settings/view.hpp"
#include "app/src/window_posts.hpp"
#include "app/tests/log_capture.hpp"
#include "app/tests/support/service_windows.hpp"
#include "db/src/accounts.hpp"
#include "db/src/settings.hpp"
#include "db/tests/support.hpp"
#include "rt/src/runtime.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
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

    void settings_view(SettingsView v) override { views.push_back(std::move(v)); }
    void search_result(std::vector<bool> rows, std::vector<bool> sections, bool none) override {
        searches.push_back({std::move(rows), std::move(sections), none});
    }
    void group_rows(std::vector<SettingsGroupRow> rows) override {
        groups.push_back(std::move(rows));
    }
    // A clamp as its row's number; an expiry as -100 - the number.
    void clamped_row(ui::ClampedRow row) override { clamped.push_back(static_cast<int>(row)); }
    void clamped_row_expired(ui::ClampedRow row) override {
        clamped.push_back(-static_cast<int>(row) - 100);
    }
    void last_saved_time(std::string time) override { saved_times.push_back(std::move(time)); }
    void reset_window_layout() override { ++layout_resets; }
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
                                                   const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> save_file(const std::string&, const std::string&,
                                                   const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path>
    pick_folder(const std::string&, const std::optional<std::filesystem::path>& start) override {
        starts.push_back(start);
        return answer;
    }
};

class SettingsTest : public ::testing::Test {
protected:
    db::test::TempDir dir;
    db::DatabaseService db = db::test::open_service(dir / "client.db");
    rt::Runtime runtime{2};
    std::pair<rt::Sender<SettingsCommand>, rt::Receiver<SettingsCommand>> own =
        rt::channel<SettingsCommand>();
    std::pair<rt::Sender<ListCommand>, rt::Receiver<ListCommand>> list = rt::channel<ListCommand>();
    std::shared_ptr<WaitingPostQueue> queue = std::make_shared<WaitingPostQueue>();
    std::shared_ptr<RecordingSettingsWindow> window = std::make_shared<RecordingSettingsWindow>();
    std::shared_ptr<RecordingAppWindow> app = std::make_shared<RecordingAppWindow>();
    std::shared_ptr<HookRecord> hooks = std::make_shared<HookRecord>();
    std::shared_ptr<ScriptedFolderChooser> chooser = std::make_shared<ScriptedFolderChooser>();
    std::map<std::string, std::string> env;
    // 2025-06-15 12:00:00 UTC.
    std::int64_t wall_ms = 1'749'988'800'000;
    SettingsState state = make_state();

    SettingsHooks recording_hooks() {
        SettingsHooks h;
        auto r = hooks;
        h.register_tnk_handlers = [r](bool links, bool files) {
            std::lock_guard l(r->m);
            r->registrations.emplace_back(links, files);
        };
        h.set_start_at_login = [r](bool on) {
            std::lock_guard l(r->m);
            r->start_at_login.push_back(on);
        };
        h.set_close_to_tray = [r](bool on) {
            std::lock_guard l(r->m);
            r->close_to_tray.push_back(on);
        };
        h.set_log_level = [r](std::string_view name) {
            std::lock_guard l(r->m);
            r->log_levels.emplace_back(name);
        };
        h.set_month_first = [r](bool on) {
            std::lock_guard l(r->m);
            r->month_first.push_back(on);
        };
        h.effective_log_level = [](const db::AppSettings& a) {
            return a.log_level.value_or("Warning");
        };
        h.set_mod_check_interval = [r](const std::shared_ptr<mods::ModsService>&,
                                       std::chrono::seconds s) {
            std::lock_guard l(r->m);
            r->mod_check.push_back(s);
        };
        h.refresh_mod_backups = [r](const std::shared_ptr<mods::ModsService>&, const db::Settings&,
                                    std::optional<std::int64_t>, const std::filesystem::path&) {
            std::lock_guard l(r->m);
            ++r->backup_refreshes;
        };
        h.disk_size = [](const std::filesystem::path& p) -> std::optional<std::uint64_t> {
            std::error_code ec;
            std::uint64_t total = 0;
            for (auto it = std::filesystem::recursive_directory_iterator(p, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                if (it->is_regular_file())
                    total += it->file_size();
            if (ec)
                return std::nullopt;
            return total;
        };
        h.open_folder = [r](const std::filesystem::path& p) -> Result<void, std::string> {
            std::lock_guard l(r->m);
            r->opened.push_back(p);
            r->changed.notify_all();
            return {};
        };
        h.dialogs = chooser;
        return h;
    }

    SettingsState make_state() {
        SettingsStateInit init;
        init.window = SettingsPosts(queue, window, nullptr);
        init.app_window = AppPosts(queue, app, nullptr);
        init.own_sender = own.first;
        init.list_sender = list.first;
        init.task_executor = runtime.executor();
        init.hooks = recording_hooks();
        auto s = make_settings_state(std::move(init));
        s.wall_clock = [this] { return wall_ms; };
        s.env = [this](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
        return s;
    }

    void TearDown() override {
        // The service's state holds the save queue's sender: the queue's task
        // ends once it goes, as it does when the service ends in the program.
        // Kept, the task would hold the runtime's shutdown to its limit.
        state = {};
        runtime.shutdown(std::chrono::seconds(5));
        if (db)
            db::test::run(db::stop_database_service(db));
    }

    void dispatch(SettingsCommand c) { settings_dispatch(state, std::move(c)); }

    db::Settings stored_settings() {
        auto r = db::test::run(db::load_settings(db));
        EXPECT_TRUE(r.ok());
        return r.ok() ? std::move(r).value() : db::Settings{};
    }

    std::optional<db::SteamAccount> add_account(std::uint64_t steam_id, const std::string& name) {
        auto r = db::test::run(db::activate_steam_account(db, steam_id, name));
        EXPECT_TRUE(r.ok());
        if (!r.ok())
            return std::nullopt;
        return std::move(r).value();
    }

    // The list service's Loaded, with the settings as stored now.
    void load(std::optional<db::SteamAccount> account = std::nullopt) {
        ListServices services;
        services.db = db;
        dispatch(settings_cmd::Loaded{std::move(services), std::move(account), stored_settings(),
                                      dir.path()});
    }

    // Hands the next command of a task back to the service.
    void pump() {
        auto next = own.second.receive_blocking();
        ASSERT_TRUE(next.has_value());
        dispatch(std::move(*next));
    }

    // Waits until `saves` changes in all have been stored (each stored
    // change posts the time of the save).
    void wait_saved(std::size_t saves) {
        ASSERT_TRUE(queue->run_until([&] { return window->saved_times.size() >= saves; }));
    }

    std::vector<ListCommand> list_commands() {
        std::vector<ListCommand> out;
        while (auto c = list.second.try_receive())
            out.push_back(std::move(*c));
        return out;
    }

    const SettingsView& last_view() {
        queue->run_pending();
        EXPECT_FALSE(window->views.empty());
        static const SettingsView none;
        return window->views.empty() ? none : window->views.back();
    }
};

} // namespace tarnik::app::test

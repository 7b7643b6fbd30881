#pragma once
// Stand-ins on the window's side for the tests of services: a post queue a
// test can wait on, and a window-wide side that records what it was asked.

#include "app/src/services/app_window.hpp"
#include "app/src/services/window_posts.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tarnik::app::test {

// Holds posts like HeldPostQueue, and lets a test wait until a number of
// them have been queued (the tasks post from the runtime's threads).
class WaitingPostQueue final : public PostQueue {
public:
    bool queue(rt::UniqueFunction<void()> run) override {
        {
            std::lock_guard lock(m_);
            held_.push_back(std::move(run));
        }
        cv_.notify_all();
        return true;
    }
    // Runs what is held on this thread, in order.
    void run_pending() {
        for (;;) {
            rt::UniqueFunction<void()> next;
            {
                std::lock_guard lock(m_);
                if (held_.empty())
                    return;
                next = std::move(held_.front());
                held_.pop_front();
            }
            next();
        }
    }
    // Runs the posts as they come until `done` holds. The limit only keeps
    // a broken run from hanging the suite.
    template <class Done>
    bool run_until(Done done) {
        for (;;) {
            run_pending();
            if (done())
                return true;
            std::unique_lock lock(m_);
            if (!cv_.wait_for(lock, std::chrono::seconds(60), [&] { return !held_.empty(); }))
                return false;
        }
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<rt::UniqueFunction<void()>> held_;
};

struct RecordingAppWindow final : AppWindow {
    // The notices, as "kind text".
    std::vector<std::string> toasts;
    std::vector<std::string> clipboard;
    std::vector<ui::Page> pages;
    std::vector<std::string> identities;
    struct Steam {
        bool running = false;
        bool signed_in = false;
        std::string account;
        bool dayz = false;
        bool not_answering = false;
    };
    std::vector<Steam> steam;
    std::vector<std::string> switching;
    std::vector<bool> mods_busy_posts;
    // The quit question's counts: mods downloading, mods queued.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> tray_counts;
    // The status line's ready update, "" when none is.
    std::vector<std::string> ready_versions;
    int shown = 0;
    int quits = 0;
    // When set, pages are also written here, in order with another
    // window's records.
    std::vector<std::string>* events = nullptr;

    void show_toast(std::int32_t kind, std::string text) override {
        toasts.push_back(std::to_string(kind) + " " + text);
    }
    void identity(std::string name) override { identities.push_back(std::move(name)); }
    void accounts_state(bool running, bool signed_in, std::string account, bool dayz,
                        bool not_answering) override {
        steam.push_back({running, signed_in, std::move(account), dayz, not_answering});
    }
    void switching_to(std::string name) override { switching.push_back(std::move(name)); }
    void mods_busy(bool busy) override { mods_busy_posts.push_back(busy); }
    void last_session(bool, std::string, std::int32_t, std::string) override {}
    void crash_dismissed() override {}
    void update_ready(std::string version) override {
        ready_versions.push_back(std::move(version));
    }
    // The status line's update that couldn't be installed, as "version: why",
    // "" once none is said.
    std::vector<std::string> update_failures;
    void update_failed(std::string version, std::string why) override {
        update_failures.push_back(version.empty() ? std::string() : version + ": " + why);
    }
    void mods_reading(std::int32_t) override {}
    void steam_missing() override {}
    void mod_check_result(ModCheckResult) override {}
    void tray_count(std::uint64_t downloading, std::uint64_t queued) override {
        tray_counts.emplace_back(downloading, queued);
    }
    void show_window() override { ++shown; }
    void quit() override { ++quits; }
    void copy_to_clipboard(std::string text) override { clipboard.push_back(std::move(text)); }
    void go_to_page(ui::Page page) override {
        pages.push_back(page);
        if (events)
            events->push_back(page == ui::Page::Servers ? "page Servers"
                              : page == ui::Page::Discover
                                  ? "page Discover"
                                  : "page " + std::to_string(static_cast<int>(page)));
    }
};

} // namespace tarnik::app::test

#pragma once
// The Discover service over a real client.db, a loopback stand-in of the
// directory and a test clock, with a window that records what it was told.
// Compiled once here: the service's state and commands are large types.

#include "app/src/discover/service.hpp"
#include "app/src/discover/task_result.hpp"
#include "app/tests/test_support.hpp"
#include "db/src/service.hpp"
#include "net/tests/support/web_stand_in.hpp"
#include "rt/src/runtime.hpp"
#include "rt/tests/support/manual_clock.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app::test {

// The window as the service sees it.
struct SeenWindow final : DiscoverWindow {
    mutable std::mutex m;
    std::vector<std::string> calls;
    std::vector<DiscoverScreenState> published;
    std::vector<DiscoverEditorFill> editors;
    std::vector<DiscoverMovedPanel> moved_panels;
    std::vector<std::vector<ui::DiscoverItemView>> item_posts;

    void add(std::string s);
    std::size_t publishes() const;
    // Every call so far that starts with `prefix`.
    std::vector<std::string> calls_of(const std::string& prefix) const;

    void publish(DiscoverScreenState state) override;
    void clear_search() override;
    void open_menu(ui::DiscoverMenu menu) override;
    void show_discover_page() override;
    void copy_to_clipboard(std::string text) override;
    void open_panel(ui::DiscoverPanel panel) override;
    void close_panel() override;
    void panel_busy(bool busy) override;
    void sign_in(ui::DiscoverSignIn state) override;
    void sign_in_for(ui::DiscoverSignInFor what) override;
    void lists(std::vector<ui::DiscoverItemView> followed, std::vector<ui::DiscoverItemView> own,
               std::string notice, bool open) override;
    void clear_follow_input() override;
    void clear_new_list_input() override;
    void add_to_list(std::string listing_name, std::vector<ui::DiscoverItemView> rows,
                     std::string notice) override;
    void report_panel(std::string listing_name) override;
    void report_result(std::string error) override;
    void editor(DiscoverEditorFill fill) override;
    void editor_owners(std::vector<ui::DiscoverItemView> owners) override;
    void editor_languages(std::vector<std::string> names, std::int32_t chosen) override;
    void editor_group(std::int32_t chosen) override;
    void owners_message(std::string text) override;
    void clear_owner_input() override;
    void owner_input_error(std::string text) override;
    void submit_outcome(ui::DiscoverSubmit outcome, std::string text) override;
    void address_check(ui::DiscoverLookup state, std::string text) override;
    void address_answer(DiscoverAddressAnswer answer) override;
    void groups(std::vector<ui::DiscoverItemView> rows, std::vector<std::string> names) override;
    void clear_group_input() override;
    void panel_message(std::string text) override;
    void blacklist(std::vector<ui::DiscoverItemView> entries) override;
    void blacklist_target(ui::DiscoverBlacklistKind kind, std::string target) override;
    void blacklist_added(bool added) override;
    void listing_mods(std::vector<std::string> names) override;
    void moved(DiscoverMovedPanel panel) override;
    void close_moved() override;
    void admin_listing(std::string name) override;
};

// The directory's stand-in: an answer per path ending, each request counted.
class Directory {
public:
    Directory();
    // Answers requests whose path ends with `ending` (the longest ending
    // that matches wins); anything else is a 404.
    void answer(const std::string& ending, net::testing::WebReply reply);
    // Answers them with what `fn` gives for each request instead.
    void answer_with(const std::string& ending,
                     std::function<net::testing::WebReply(const net::testing::WebRequest&)> fn);
    // Requests so far whose path ends with `ending`.
    std::size_t asked(const std::string& ending) const;
    std::vector<net::testing::WebRequest> requests() const { return web.requests(); }
    std::shared_ptr<const discover::DiscoverClient> client() const;

private:
    mutable std::mutex m_;
    std::map<std::string, net::testing::WebReply> replies_;
    std::map<std::string, std::function<net::testing::WebReply(const net::testing::WebRequest&)>>
        answerers_;

public:
    // Last, so that it stops answering before what it answers with goes.
    net::testing::WebStandIn web;
};

class DiscoverService : public ::testing::Test {
protected:
    DiscoverService();
    ~DiscoverService() override;

    TempDir dir;
    db::DatabaseService db;
    Directory directory;
    std::shared_ptr<rt::testing::ManualClock> clock = std::make_shared<rt::testing::ManualClock>();
    std::shared_ptr<HeldPostQueue> queue = std::make_shared<HeldPostQueue>();
    std::shared_ptr<SeenWindow> window = std::make_shared<SeenWindow>();
    rt::Receiver<DiscoverCommand> own;
    std::optional<rt::Sender<DiscoverCommand>> own_tx;
    rt::Receiver<ListCommand> list;
    DiscoverServiceState s;

    // The hooks every test starts from: the test clock, the directory's
    // client, no probes.
    DiscoverHooks hooks();
    DiscoverServiceState make_state(DiscoverHooks h);
    // The same over another window (the real one's bridges).
    DiscoverServiceState make_state_over(DiscoverHooks h, std::shared_ptr<DiscoverWindow> to);
    std::shared_ptr<DiscoverContext> context(bool querier = false) const;

    // Applies a command as the loop would, then runs the window's posts.
    bool apply(DiscoverCommand c);
    // Waits (in real time) for the next command the service's tasks sent
    // itself and applies it; false when none came within the limit.
    bool apply_next(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Applies the tasks' commands until `done` holds.
    bool apply_until(const std::function<bool()>& done,
                     std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Puts the listings in the cache and publishes them (the shown order
    // rows refer to).
    void show(std::vector<db::DiscoverListing> listings);
    // Runs Start with the test's context and applies its cache load.
    void start(std::optional<db::SteamAccount> account = std::nullopt);
    // The list service's commands so far.
    std::vector<DiscoverToList> to_list();
    std::vector<std::string> posted();

    std::int64_t add_server(const std::string& address, std::uint16_t game_port,
                            db::AddressChanges policy = db::AddressChanges::Ask);
    std::vector<DiscoverSavedServer> saved_servers();
    void sql(std::string text);
};

// Runs the whole service on `ex` until `stop` is cancelled.
std::future<void> serve_until_stopped(rt::Executor ex, DiscoverServiceState state,
                                      rt::Receiver<DiscoverCommand> commands, rt::CancelToken stop);

// Polls `done` every 5 ms until it holds; false after `limit`.
bool eventually(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(20));

// A cached listing with a name and a language.
db::DiscoverListing listing(std::int64_t id, std::string address, std::uint16_t port = 2302);

// A task's result as the task sends it.
template <class R>
DiscoverCommand result_command(R r) {
    return discover_cmd::TaskResult{
        std::make_shared<DiscoverTaskResult>(DiscoverTaskResult{std::move(r)})};
}

// The first message of type T among the list service's.
template <class T>
const T* find_message(const std::vector<DiscoverToList>& messages) {
    for (const auto& m : messages)
        if (const auto* t = std::get_if<T>(&m))
            return t;
    return nullptr;
}

bool holds(const std::vector<std::string>& calls, const std::string& call);

// A directory listing as the export writes it.
std::string export_entry(std::int64_t id, const std::string& address, std::uint16_t port,
                         const std::string& more = {});

} // namespace tarnik::app::test

#pragma once
// The Mods screen service's state, owned by its one task.

#include "app/src/launch/command.hpp"
#include "app/src/list_inbox/command.hpp"
#include "app/src/mods_screen/command.hpp"
#include "app/src/mods_screen/view.hpp"
#include "app/src/mods_screen/window.hpp"
#include "mods/src/service.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarnik::app {

namespace pending {
struct None {};
struct Uninstall {
    std::vector<std::uint64_t> ids;
};
struct Collection {
    std::uint64_t workshop_id = 0;
    std::string title;
    std::vector<std::uint64_t> members;
};
} // namespace pending
using PendingConfirmation = std::variant<pending::None, pending::Uninstall, pending::Collection>;

// What the service does outside itself; tests replace them.
struct ModsScreenHooks {
    // Hands a link or folder to the desktop's opener; runs on the blocking
    // pool. An error text when it failed.
    std::function<std::optional<std::string>(std::string)> open;
    // Where the screen's waits (the notices' clearing, the tick) get their time.
    std::shared_ptr<rt::Clock> clock;
    // DayZ's folder for an uninstall's link clean-up.
    std::function<std::optional<std::filesystem::path>(const ModsContext&)> dayz_folder;
};

ModsScreenHooks default_mods_screen_hooks();

struct ModsScreenState {
    std::optional<std::int64_t> owner;
    mods::ModsSnapshot snapshot;
    std::optional<std::uint64_t> anchor;
    std::optional<std::int64_t> error_since;
    std::vector<ModListRow> rows;
    std::vector<std::size_t> order;
    ModsChoices choices;
    ModsChoices saved_choices;
    std::vector<std::uint64_t> selection;
    std::optional<ModsContext> context;
    PendingConfirmation pending;
    ModsPosts window;
    std::optional<rt::Sender<ModsCommand>> sender;
    // The launch service, which runs the screen's downloads through its fix.
    std::optional<rt::Sender<LaunchCommand>> launch_sender;
    std::int64_t started_at = 0;
    std::map<std::int64_t, ScreenServer> servers;
    std::map<std::uint64_t, std::int64_t> last_used;
    std::optional<rt::CancelToken> scan;
    bool fixtures = false;
    bool ready = false;

    // Where the tasks run (the runtime's pool); none runs without one.
    boost::asio::any_io_executor executor;
    ModsScreenHooks hooks;
    // How many tasks of each name were started (what the commands set off).
    std::map<std::string, std::uint64_t> started_tasks;
};

// What main gives the service.
struct ModsScreenInit {
    ModsPosts window;
    rt::Sender<ModsCommand> sender;
    std::optional<rt::Sender<LaunchCommand>> launch_sender;
    std::int64_t started_at = 0;
    boost::asio::any_io_executor executor;
    ModsScreenHooks hooks = default_mods_screen_hooks();
};

ModsScreenState make_mods_screen_state(ModsScreenInit init);

// ---- The rows and the view (view.cpp holds the pieces) ----

void rebuild_rows(ModsScreenState& s);
std::vector<std::uint64_t> visible_mod_ids(const ModsScreenState& s);
std::vector<const ModRowFacts*> selected_mod_rows(const ModsScreenState& s);
// Recomputes the order and posts the view, once the screen is ready.
void publish_view(ModsScreenState& s);

// ---- Commands ----

// Handles one command (AccountReady's receiver swap and LeaveFixtures are
// the loop's); true when the view must be published.
bool dispatch_mods_command(ModsScreenState& s, ModsCommand command);
void leave_fixtures(ModsScreenState& s);

// The actions and task results (actions.cpp); none publishes.
void act_on_selection(ModsScreenState& s, std::int32_t action);
// The plain and text commands that act rather than choose.
void handle_action_command(ModsScreenState& s, const mods_cmd::Plain& command);
void handle_text_action(ModsScreenState& s, mods_cmd::Text& command);
void show_scan_progress(ModsScreenState& s, ui::TaskView progress);
// Runs a task of the screen's on its executor, counted by name.
void start_task(ModsScreenState& s, std::string name, boost::asio::awaitable<void> task);
void handle_task_result(ModsScreenState& s, mods::ModsTaskResult result);
void start_uninstall_listing(ModsScreenState& s, std::vector<std::uint64_t> ids, bool unused_only);
void start_mod_validation(ModsScreenState& s, bool all);
// Posts the notice; a kind other than None clears itself 6 seconds later.
void post_mods_notice(ModsScreenState& s, ui::ModsNotice kind, std::int32_t count,
                      std::string text);
void request_mod_downloads(ModsScreenState& s, const std::vector<std::uint64_t>& ids);

// The fixtures of the snapshot run (demo.cpp): every state's name, and the
// state itself (a name it doesn't know shows "default").
const std::vector<std::string_view>& mods_demo_names();
void mods_demo_state(ModsScreenState& s, const std::string& name, float width, float height);
std::optional<std::int64_t> parse_demo_date(std::string_view text);

} // namespace tarnik::app

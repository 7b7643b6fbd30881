#pragma once
// --snapshots: renders the listed interface states of the main window to PNG
// files, one entry after another, then ends the event loop. Driven by a
// repeating interface timer; each entry is reset, its state tokens applied
// (the edit form's steps once the edit panel is open), left to settle (see
// SnapshotTimings), then captured.

#include "app/src/list_inbox/command.hpp"
#include "app/src/process/snapshot_list.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/unique_function.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QTimer;

namespace tarnik::ui {
class MainWindow;
}

namespace tarnik::app {

// A reset and a state's tokens are settled once every service has handled
// what it was sent, the posts they made have run on the window, what the
// state waits for is shown, nothing is being made in the background, and
// the window has drawn no frame for `frame_quiet`. The waits below are
// upper limits: one that runs out is logged and the picture taken as it is.
struct SnapshotTimings {
    std::chrono::milliseconds tick{100};
    std::chrono::milliseconds first_wait{2000}; // after start, before the first reset
    // The longest a reset waits to settle before the tokens.
    std::chrono::milliseconds apply_wait{10000};
    // The longest the first entry waits for the saved servers to load, so a
    // list that never loads doesn't stall the run.
    std::chrono::milliseconds loading_limit{20000};
    // false: a state's limit is apply_wait too, in place of its own
    // (snapshot_settle_limit).
    bool use_settle_delays = true;
    // The longest a state waits for the edit panel to open, and for the
    // answer to its Save.
    std::chrono::milliseconds panel_limit{20000};
    // How long the window must have drawn nothing after the last change.
    std::chrono::milliseconds frame_quiet{150};
};

// What a run knows of the services beside the window, to wait for them:
// whether every service has handled what it was sent and waits for more
// (the names of those that haven't go to the vector), and a way to run a
// closure on the interface thread behind every post queued so far. Empty:
// the run waits on the window alone.
struct SnapshotQuiet {
    std::function<bool(std::vector<std::string>*)> services_waiting;
    std::function<bool(rt::UniqueFunction<void()>)> behind_posts;
};

// The Mods screen's demo states: one shown at the window's size, and the
// end of them once the run is over.
struct SnapshotModsFixtures {
    std::function<void(std::string, float, float)> show;
    std::function<void()> leave;
};

// The demo states of the offline profiles and backup services
// ("offline:variant", "backup:preview"), by the name after the prefix.
struct SnapshotServiceDemos {
    std::function<void(std::string)> offline;
    std::function<void(std::string)> backup;
    // Opens the overlay's editor: kind 0 the everywhere layout, 2 a server's.
    std::function<void(std::int32_t kind, std::int64_t target_id)> overlay_editor;
};

// The edit panel's states that only its form can show: each opens the
// selected server's edit panel as the "edit" token does and, once it is
// open, does what a user would on the form.
enum class EditFormStep {
    OpenAdvanced, // opens the Advanced part and scrolls to the end of the form
    BadWipe,      // types a day that doesn't exist as the last wipe, presses Save
                  // and scrolls to the end of the form, where the row is
    SaveError,    // types another saved server's address and game port, presses Save
};

// The step of a token ("edit-advanced", "edit-bad-wipe", "edit-save-error").
std::optional<EditFormStep> edit_form_step(std::string_view token);

// The tokens the subsystems' snapshot parts carry out (snapshots_*.cpp),
// besides those with an argument ("page:<n>", "add:<address>",
// "mods:<state>"); every other token is a demo scene of the list service
// (demo_scene_names()).
const std::vector<std::string_view>& snapshot_runner_tokens();

struct SnapshotRunner {
    using Clock = std::chrono::steady_clock;
    // AwaitPanel: the state waits for the edit panel to open, then does its
    // form steps; AwaitAnswer: a Save it pressed waits for the list service's
    // answer.
    enum class Phase { Start, Prepare, Apply, AwaitPanel, AwaitAnswer, Settle };

    std::vector<SnapshotJob> entries;
    std::size_t index = 0;
    Clock::time_point created_at;
    Clock::time_point step_at;
    Phase phase = Phase::Start;
    std::chrono::milliseconds settle{0};
    std::weak_ptr<ui::MainWindow> window;
    std::optional<rt::Sender<ListCommand>> list;
    // The list service's demo scenes, which only a snapshot run opens.
    std::optional<rt::Sender<DemoScene>> demo;
    SnapshotTimings timings;
    SnapshotQuiet quiet;
    SnapshotModsFixtures mods;
    SnapshotServiceDemos demos;
    // The Discover screen's demo states, shown at the window's size.
    SnapshotModsFixtures discover;
    // The state shows the edit panel, which the list service opens.
    bool await_edit = false;
    // The state's steps on the edit form, until the panel is open.
    std::vector<EditFormStep> form_steps;
    // A step pressed Save and the state is the list service's answer.
    bool await_answer = false;
    // The picture shows the end of the open edit panel's form.
    bool form_end = false;
    bool mods_shown = false;
    bool discover_shown = false;
    // Holds once the state shows what a token of it waits for beyond its
    // services' posts (the add panel's lookup has answered); empty: nothing.
    std::function<bool()> shown;
    // How far the reset's or the state's settling has come.
    struct Settling {
        // Set, to the time it ran, by the closure queued behind the
        // services' posts once they all waited; none before it runs.
        std::shared_ptr<std::optional<Clock::time_point>> behind_posts;
        // The last frame the window drew, and how many it has drawn.
        Clock::time_point last_frame{};
        std::uint64_t frames = 0;
        std::uint64_t frames_before = 0; // when the state's tokens were applied
        // What the last look found still pending (for the log).
        std::string waited_for;
    } settling;
};

// Reads the list file and readies the off-screen platform (before the
// application object exists). The error text follows "the snapshots can't
// run: ".
Result<std::vector<SnapshotJob>, std::string> prepare_snapshots(const std::filesystem::path& list);

// What the subsystems' snapshot parts send: a command to the list service,
// a demo scene for it (snapshots_servers.cpp, snapshots_mods.cpp, ...).
void snapshot_send(SnapshotRunner& r, ListCommand command);
void snapshot_show_scene(SnapshotRunner& r, std::string scene);

// The Servers screen's, the Mods screen's, the first-run setup's and the
// Discover screen's parts of a snapshot run, which the table of subsystems
// names.
void servers_snapshot_reset(SnapshotRunner& r, ui::MainWindow& main);
bool servers_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token);
void mods_snapshot_reset(SnapshotRunner& r, ui::MainWindow& main);
bool mods_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token);
void accounts_snapshot_reset(SnapshotRunner& r, ui::MainWindow& main);
bool accounts_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token);
void setup_snapshot_reset(SnapshotRunner& r, ui::MainWindow& main);
bool setup_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token);
// The Offline and Backup screens' parts: their panels closed, and their
// services' demo states (`offline:<state>`, `backup:<state>`) on their pages.
void offline_snapshot_reset(SnapshotRunner& r, ui::MainWindow& main);
bool offline_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token);
void backup_snapshot_reset(SnapshotRunner& r, ui::MainWindow& main);
bool backup_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token);
// The Settings screen's part: its states (`settings:<state>`), set on its
// global only.
void settings_snapshot_reset(SnapshotRunner& r, ui::MainWindow& main);
bool settings_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token);
// The Maintenance page's part: its states (`maintenance:<state>`) and its
// dialogs (`clean-panel`, `move:<phase>`), posted on its globals only.
void maintenance_snapshot_reset(SnapshotRunner& r, ui::MainWindow& main);
bool maintenance_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token);
std::vector<std::string_view> maintenance_snapshot_names();
// The Help page's part: a search (`help:<query>`) and an open topic
// (`help-topic:<n>`), through the help code.
void help_snapshot_reset(SnapshotRunner& r, ui::MainWindow& main);
bool help_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token);
// The About page's part: its update states (`about:<0-7>`), the licences
// panel (`licences`) and the tour's steps (`tour:<1-9>`).
void about_snapshot_reset(SnapshotRunner& r, ui::MainWindow& main);
bool about_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token);
// The tray's part: the quit question (`quit:<n>`).
void tray_snapshot_reset(SnapshotRunner& r, ui::MainWindow& main);
bool tray_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token);
// The overlay editor's part: `overlay` and `overlay:server` open it for
// everywhere or the selected server through the real overlay service, and
// the other `overlay:<state>` tokens work it through its global.
void overlay_snapshot_reset(SnapshotRunner& r, ui::MainWindow& main);
bool overlay_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token);
std::vector<std::string_view> overlay_snapshot_names();
void discover_snapshot_reset(SnapshotRunner& r, ui::MainWindow& main);
bool discover_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token);

// One tick of the runner.
void snapshot_step(SnapshotRunner& runner, SnapshotRunner::Clock::time_point now);

// Starts the runner's repeating timer on the interface thread; the timer is
// a child of the window and lives as long as it does.
QTimer* start_snapshot_timer(const std::shared_ptr<ui::MainWindow>& window,
                             std::vector<SnapshotJob> jobs,
                             std::optional<rt::Sender<ListCommand>> list,
                             std::optional<rt::Sender<DemoScene>> demo,
                             SnapshotTimings timings = {}, SnapshotModsFixtures mods = {},
                             SnapshotServiceDemos demos = {}, SnapshotModsFixtures discover = {},
                             SnapshotQuiet quiet = {});

} // namespace tarnik::app

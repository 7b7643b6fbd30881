/*
 * Fills the Servers screen with made-up content. A seeded row is computed from its number and
 * player count alone, so the same input gives the same row. A demo scene is matched by name
 * against each kind in turn and then driven through the list's ordinary functions: dialogs are
 * opened by row position, bar scenes turn an invented fix status into tasks, and summary scenes
 * deliver an invented question. Many scenes act on the selected server, so one has to be selected
 * beforehand, which a "select:" scene can do.
 */
#include "app/src/list/demo.hpp"

#include "app/src/launch/launch_findings.hpp"
#include "app/src/list/bar.hpp"
#include "app/src/list/dialogs.hpp"
#include "app/src/list/dispatch.hpp"
#include "app/src/list/fix_bugs.hpp"
#include "app/src/list/launching.hpp"
#include "app/src/list/loadorder.hpp"
#include "app/src/list/posts.hpp"
#include "app/src/list/rows.hpp"
#include "app/src/list/search.hpp"
#include "app/src/list/selection.hpp"
#include "app/src/list/startup_results.hpp"
#include "app/src/list/state.hpp"
#include "launch/src/mod_fix.hpp"
#include "rt/src/numbers.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

namespace tarnik::app {

namespace {

// seed_server_row indexes this with % 12 and seed_maps with % 6, so a change of either length has
// to be made there too.
constexpr std::array<std::string_view, 12> seed_words = {
    "Raid",      "Survival", "Hardcore", "Vanilla", "PvE",  "Frontier",
    "Community", "Weekend",  "Zombie",   "Trader",  "Wild", "Coast"};

constexpr std::array<std::string_view, 6> seed_maps = {"chernarusplus", "enoch",   "sakhal",
                                                       "deerisle",      "namalsk", "banov"};

// Keeps the last two decimal digits and pads with a zero: 7 gives "07", 123 gives "23".
std::string two_digits(std::uint64_t v) {
    return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

} // namespace

// For n = 14 the words are number 2 and number 14 / 12 = 1, so the name is "Hardcore Survival 14".
// The map is number 2, "sakhal", and the time is "14:14". The number at the end keeps names
// distinct when the words repeat, which they do after 144 rows.
LastAnswer seed_server_row(std::uint64_t n, std::uint64_t players) {
    LastAnswer a;
    a.time_acceleration = 6.0;
    a.night_time_acceleration = 2.0;
    a.name = std::string(seed_words[n % 12]) + " " + std::string(seed_words[n / 12 % 12]) + " " +
             std::to_string(n);
    a.map = std::string(seed_maps[n % 6]);
    a.version = "1.28.159447";
    a.server_time = two_digits(n % 24) + ":" + two_digits(n % 60);
    a.keywords = "battleye,";
    if (n % 4 == 0)
        a.keywords += "no3rd,";
    // Repeats the two accelerations and the time set above as text, so they have to be changed
    // together, and server_time must be set before it is read here. For n = 14 the whole string is
    // "battleye,lqs4,etm6.000000,entm2.000000,14:14".
    a.keywords += "lqs" + std::to_string(n % 5) + ",etm6.000000,entm2.000000," + *a.server_time;
    a.players = players;
    a.max_players = 60;
    return a;
}

const std::vector<DemoMod>& demo_mods() {
    // Built once on the first call, so the returned reference stays good. The scenes pick mods by
    // position and repeat some sizes as plain numbers, so a new order or size here has to be
    // carried over to them.
    static const std::vector<DemoMod> mods = {
        {"@CF", 4'200'000},
        {"@Dabs Framework", 38'000'000},
        {"@Namalsk Island", 370'000'000},
        {"@Namalsk Survival", 1'100'000'000},
        {"@BaseBuildingPlus", 92'000'000},
    };
    return mods;
}

std::optional<launch::FixTasks> demo_fix_bar(std::string_view scene, std::string_view server_name) {
    const auto& mods = demo_mods();
    // The five demo mods in order, each `done` of its size in `state`.
    using S = launch::ModFixState;
    // Pairs the progress entries with the mods by position and numbers the mods from 1. When the
    // list is shorter than the mods, the remaining ones keep the default bytes and state of a
    // ModFixEntry.
    const auto five = [&](std::initializer_list<std::pair<std::uint64_t, S>> progress) {
        launch::ModFixStatus r;
        r.label = std::string(server_name);
        r.space_on = "C:";
        std::uint64_t id = 1;
        auto p = progress.begin();
        for (const auto& m : mods) {
            launch::ModFixEntry item;
            item.size = m.size;
            item.name = m.name;
            item.id = id++;
            if (p != progress.end()) {
                item.bytes_done = p->first;
                item.state = p->second;
                ++p;
            }
            r.mods.push_back(std::move(item));
        }
        return r;
    };
    if (scene == "bar-mods") {
        launch::ModFixStatus r;
        r.phase = launch::ModFixPhase::Downloading;
        r.nothing_to_launch = true;
        // The same mods without the leading "@": the Mods screen's download.
        const std::pair<std::uint64_t, S> progress[] = {
            {38'000'000, S::Done}, {66'600'000, S::Downloading}, {0, S::Queued}};
        // Starts at the second mod, past "@CF". The first progress is therefore the full
        // 38'000'000 of "Dabs Framework", and 66'600'000 of 370'000'000 puts "Namalsk Island" at
        // 18%.
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& m = mods[i + 1];
            launch::ModFixEntry item;
            item.size = m.size;
            item.name = m.name.substr(1);
            item.id = i + 1;
            item.bytes_done = progress[i].first;
            item.state = progress[i].second;
            r.mods.push_back(std::move(item));
        }
        return launch::fix_tasks(r);
    }
    if (scene == "bar-working") {
        // "@CF" is complete and "@Dabs Framework" stands at 15'200'000 of 38'000'000, which is
        // 40%.
        auto r = five({{mods[0].size, S::Done},
                       {15'200'000, S::Downloading},
                       {0, S::Queued},
                       {0, S::Queued},
                       {0, S::Queued}});
        r.phase = launch::ModFixPhase::Downloading;
        // Less than what is still to come: 22'800'000 + 370'000'000 + 1'100'000'000 + 92'000'000 =
        // 1'584'800'000 bytes.
        r.free_bytes = 1'200'000'000;
        return launch::fix_tasks(r);
    }
    if (scene == "bar-failed") {
        auto r = five({{mods[0].size, S::Done},
                       {22'800'000, S::Failed},
                       {0, S::Failed},
                       {mods[3].size, S::Done},
                       {mods[4].size, S::Done}});
        // The failures belong to the two entries given as Failed above, at positions 1 and 2, so
        // they have to move along with those states.
        r.mods[1].failure = launch::ModFixFailure::SteamStopped;
        r.mods[2].failure = launch::ModFixFailure::SteamRefused;
        r.phase = launch::ModFixPhase::AskFailed;
        return launch::fix_tasks(r);
    }
    if (scene == "bar-ready") {
        // Here the state alone marks the mods as done; their byte counts stay at 0.
        auto r = five({{0, S::Done}, {0, S::Done}, {0, S::Done}, {0, S::Done}, {0, S::Done}});
        r.phase = launch::ModFixPhase::AskReady;
        return launch::fix_tasks(r);
    }
    if (scene == "bar-steam") {
        // With no progress given, all five mods keep their default state, and only the phase tells
        // this scene apart.
        auto r = five({});
        r.phase = launch::ModFixPhase::WaitingForSteam;
        return launch::fix_tasks(r);
    }
    return std::nullopt;
}

namespace {

// The selected server's place among the visible rows.
std::optional<std::int32_t> selected_position(const ListState& state) {
    // Without a selection there is no position, and the scenes that need one then open nothing.
    if (!state.selected_server)
        return std::nullopt;
    return visible_position_of(state, state.selected_server);
}

// Takes the first match in the order of state.rows, not in the visible order, and compares
// case-sensitively. An empty text matches the first row. When no name matches, the selection stays
// as it was, yet the result is still true.
bool select_by_name(ListState& state, std::string_view text) {
    for (const auto& row : state.rows) {
        if (row.server.name.find(text) != std::string::npos) {
            state.selected_server = row.server.id;
            state.rows_changed = true;
            break;
        }
    }
    return true;
}

void open_fixbugs(ListState& state, bool running) {
    state.fixbugs_running = running;
    post_open_panel(state, ServerPanel::ClearCaches);
    // Stands in for the report of the real check, with DayZ not running and no profiles counted,
    // and goes straight to the handler that dialog_dispatch uses for that message.
    fixbugs::Found found{false, 0};
    on_fixbugs(state, found);
}

// The first three demo mods, to download.
std::vector<launch::FindingMod> demo_summary_mods(std::uint8_t state) {
    std::vector<launch::FindingMod> out;
    for (const auto& m : demo_mods()) {
        // Stops after "@CF", "@Dabs Framework" and "@Namalsk Island", 412'200'000 bytes in all.
        if (out.size() == 3)
            break;
        out.push_back(launch::FindingMod{m.size, m.name, state});
    }
    return out;
}

// The selected server's edit panel, for a server on Discover or not. A
// snapshot run has no Discover service, so these scenes alone say which
// saved servers Discover lists, in the facts the service would send.
void open_edit(ListState& state, bool on_discover) {
    if (!state.selected_server)
        return;
    discover_msg::ListingFacts listed;
    if (on_discover)
        listed.facts.push_back(ListingFact{*state.selected_server, {}, {}, false});
    // Applied even when the list of facts is empty, so "edit" states that Discover lists no such
    // server. It comes before the dialog opens, so that the form is opened with these facts in
    // place.
    apply_discover_message(state, std::move(listed));
    if (auto position = selected_position(state))
        open_row_dialog(state, ui::RowAction::Edit, *position);
}

// A made-up question for the selected server, handled as a launch's own;
// its answer goes nowhere.
void ask_demo_question(ListState& state, std::int64_t server_id, std::string_view scene) {
    namespace fnd = launch::finding;
    namespace mf = launch::mods_finding;
    launch::SummaryRequest r;
    r.server_id = server_id;
    if (scene == "summary-all") {
        r.findings = {fnd::DlcNotOwned{"Badlands", launch::badlands_app},
                      fnd::DayzOlder{"1.30.164289", "1.30.164078"},
                      fnd::Mods{mf::Ask{demo_summary_mods(launch::FindingMod::Missing)}},
                      fnd::DlcUnchecked{{"Livonia"}}, fnd::Full{60, 60, 4u}};
        r.password = launch::PasswordNeed::Needed;
        r.trouble = true;
    } else if (scene == "summary-ask") {
        r.findings = {fnd::Mods{mf::Ask{demo_summary_mods(launch::FindingMod::Missing)}}};
    } else if (scene == "summary-full") {
        r.findings = {fnd::Full{60, 60, 4u}};
    } else if (scene == "summary-password") {
        r.password = launch::PasswordNeed::Needed;
    } else if (scene == "summary-password-ask") {
        r.password = launch::PasswordNeed::Ask;
    } else if (scene == "summary-noanswer") {
        r.findings = {fnd::NoAnswer{}};
    } else {
        // Of the names in summary_scenes only "skip" gets here. A name added there without a
        // branch of its own would show this question as well.
        r.findings = {fnd::Mods{mf::NotReady{demo_summary_mods(launch::FindingMod::OutOfDate)}}};
    }
    // The receiver is a local that ends with this function, while the sender lives on in the
    // request, so the panel has something to reply to.
    auto [tx, rx] = rt::oneshot<launch::SummaryAnswer>();
    r.reply = std::make_shared<rt::OneshotSender<launch::SummaryAnswer>>(std::move(tx));
    auto findings = std::make_shared<LaunchFindings>();
    findings->request = std::move(r);
    launch_findings_arrived(state, std::move(findings));
}

// The scenes by kind.
constexpr std::pair<std::string_view, ui::RowAction> row_action_scenes[] = {
    {"share", ui::RowAction::ShareLink},
    {"export", ui::RowAction::Export},
    {"remove", ui::RowAction::Remove}};
// Both the list of scene names and apply_demo_scene read this array. A name added here also needs
// a branch in demo_fix_bar, or the scene does nothing.
constexpr std::string_view bar_scenes[] = {"bar-mods", "bar-ready", "bar-steam", "bar-failed",
                                           "bar-working"};
constexpr std::string_view summary_scenes[] = {
    "summary-all",      "summary-ask",          "summary-full", "summary-password",
    "summary-noanswer", "summary-password-ask", "skip"};

// "offline-launch:<profile id>:<phase>" and "offline-outcome:<profile
// id>:<end kind>": an offline launch's status, as a launch would post it,
// without a launch.
bool offline_launch_scene(ListState& state, std::string_view scene) {
    // The result says whether the name was of this kind, not whether it was valid: a malformed one
    // is still claimed and changes nothing.
    const bool outcome = scene.starts_with("offline-outcome:");
    if (!outcome && !scene.starts_with("offline-launch:"))
        return false;
    // "offline-launch:12:3" becomes "12:3", which splits into profile 12 and phase 3. Without a
    // second colon there is no value, and the scene is dropped below.
    scene.remove_prefix(scene.find(':') + 1);
    const auto colon = scene.find(':');
    const auto id = rt::parse_signed_i64(scene.substr(0, colon));
    const auto value = colon == std::string_view::npos
                           ? std::nullopt
                           : rt::parse_signed_i64(scene.substr(colon + 1));
    if (!id || *id <= 0 || !value || *value < 0 || *value > 64)
        return true;
    LaunchStatus status;
    // An offline launch is addressed by the negated profile id, so profile 12 becomes target -12.
    // The id was checked to be above 0, so the negation can't overflow.
    status.target_id = -*id;
    if (outcome) {
        status.counters[launch_counter_end_kind] = static_cast<std::uint32_t>(*value);
        status.text = "exit code 3";
    } else {
        status.phase = static_cast<ui::LaunchPhase>(*value);
    }
    post_launch_status(state, status);
    return true;
}

} // namespace

// The views point at string literals, so they outlive the returned vector. Scenes that take a
// parameter, "select:" and the two offline kinds, are not listed.
std::vector<std::string_view> demo_scene_names() {
    std::vector<std::string_view> names = {"maint", "maint-running", "takeover-failed",
                                           "edit",  "edit-linked",   "loadorder"};
    for (const auto& [name, action] : row_action_scenes)
        names.push_back(name);
    names.insert(names.end(), std::begin(bar_scenes), std::end(bar_scenes));
    names.insert(names.end(), std::begin(summary_scenes), std::end(summary_scenes));
    return names;
}

// Only a "select:" scene returns true. The others return false even when they have opened or
// posted something.
bool apply_demo_scene(ListState& state, std::string_view scene) {
    if (offline_launch_scene(state, scene))
        return false;
    if (scene == "maint" || scene == "maint-running") {
        open_fixbugs(state, scene == "maint-running");
        return false;
    }
    // The prefix is 7 characters long, so "select:Raid" looks for "Raid".
    if (scene.starts_with("select:"))
        return select_by_name(state, scene.substr(7));

    if (scene == "takeover-failed") {
        post_takeover_notice(state, takeover_failure_text("Tarnik 3's database is damaged: "
                                                          "database disk image is malformed"));
        return false;
    }
    if (scene == "edit" || scene == "edit-linked") {
        open_edit(state, scene == "edit-linked");
        return false;
    }
    for (auto [name, action] : row_action_scenes) {
        if (scene == name) {
            if (auto position = selected_position(state))
                open_row_dialog(state, action, *position);
            return false;
        }
    }
    if (scene == "loadorder") {
        if (auto position = selected_position(state))
            open_load_order(state, *position);
        return false;
    }

    const auto among = [&](const auto& names) {
        return std::find(std::begin(names), std::end(names), scene) != std::end(names);
    };
    if (among(bar_scenes)) {
        // Stays empty when no server is selected or its row is gone; the bar is shown all the
        // same.
        std::string name;
        if (state.selected_server)
            if (const ListRow* row = list_row_by_id(state, *state.selected_server))
                name = row->server.name;
        if (auto tasks = demo_fix_bar(scene, name)) {
            // The failed fix shows its tasks, as after Details.
            post_fix_bar(state.window, *tasks, scene == "bar-failed");
            // The tasks are moved away here, so this has to come after post_fix_bar has read them.
            state.launch.fix_bar = std::make_shared<launch::FixTasks>(std::move(*tasks));
        }
        return false;
    }
    if (among(summary_scenes)) {
        if (state.selected_server)
            ask_demo_question(state, *state.selected_server, scene);
        return false;
    }
    return false;
}

} // namespace tarnik::app

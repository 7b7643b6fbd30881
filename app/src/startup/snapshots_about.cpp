/*
 * Puts the About page, its licences panel and the tour into a state named by a token, and undoes
 * that at the next reset. An update state passes through three steps: the token's number is parsed
 * and range-checked, the bridge's present values are kept, then made-up ones are posted over them.
 * The kept values sit in one static slot shared by the token and reset functions, so keeping has
 * to come before posting, and the reset has to empty the slot for the next state to be kept
 * afresh.
 */
#include "app/src/startup/build_day.hpp"
#include "app/src/startup/snapshot_runner.hpp"
#include "app/src/startup/version.hpp"
#include "ui/bridge/enums/shell_enums.hpp"
#include "ui/bridge/list_view_bridge.hpp"
#include "ui/bridge/tasks_bridge.hpp"
#include "ui/bridge/tour_bridge.hpp"
#include "ui/bridge/updates_bridge.hpp"
#include "ui/shell/main_window.hpp"

#include <charconv>
#include <optional>
#include <vector>

// The About page's part of a snapshot run: `about:<state>` shows the page
// in one update state (0 to 7) with the values the updates service posts
// with it, `licences` the licences panel over it, and `tour:<step>` the
// tour at one of its nine steps. What the service had posted is kept
// first and put back by the next picture's reset.

namespace tarnik::app {

namespace {

using ui::UpdatesBridge;

struct AboutSaved {
    ui::UpdateState state = ui::UpdateState::Idle;
    int last_check = -1, last_answer = -1;
    QString new_version, new_notes, new_size, failure, older_version;
    std::vector<ui::TaskView> tasks;
    ui::UpdateTrack older_track = ui::UpdateTrack::Live;
    std::vector<ui::UpdateTrackRowRecord> rows;
};

// Empty means there is nothing to put back. The slot outlives the calls because the token that
// fills it and the reset that empties it run separately.
std::optional<AboutSaved>& about_saved() {
    static std::optional<AboutSaved> s;
    return s;
}

// Does nothing while the slot is full: with two `about:` tokens before one reset, the second would
// otherwise keep the first one's made-up values.
void about_keep(UpdatesBridge& u, ui::TasksBridge* tasks) {
    if (about_saved())
        return;
    AboutSaved s;
    s.state = u.update_state();
    s.last_check = u.last_check();
    s.last_answer = u.last_answer();
    if (tasks)
        s.tasks = tasks->tasks().records();
    s.new_version = u.new_version();
    s.new_notes = u.new_notes();
    s.new_size = u.new_size();
    s.failure = u.failure();
    s.older_track = u.older_track();
    s.older_version = u.older_track_version();
    s.rows = u.track_rows().records();
    about_saved() = std::move(s);
}

// Posts the same values whatever the state, apart from the flags of the track rows; the state
// itself goes last, once the values beside it are in place.
void about_post(UpdatesBridge& u, ui::TasksBridge* tasks, int state, int clock) {
    // A snapshot run's store never tells the updates service it is ready,
    // which is when the live program posts the versions.
    u.post_running_version(
        QString::fromUtf8(version_text.data(), static_cast<qsizetype>(version_text.size())));
    u.post_build_date(
        QString::fromUtf8(build_day_text.data(), static_cast<qsizetype>(build_day_text.size())));
    // Both times count back from the caller's clock: a clock of 1000 gives 880 and 700.
    u.post_last_check(clock - 120);
    u.post_last_answer(clock - 300);
    u.post_new_version(QStringLiteral("4.1.0"));
    u.post_new_notes(QStringLiteral("Servers load their mods in half the time.\n"
                                    "The overlay shows the server's time of day."));
    u.post_new_size(QStringLiteral("38.2 MB"));
    if (tasks) {
        ui::TaskView download;
        download.id = ui::task_id_of(ui::TaskKind::Update);
        download.kind = ui::TaskKind::Update;
        download.phase = ui::TaskPhase::Working;
        // Agrees with the byte counts below and the size text above: 17.6 of 38.2 million is about
        // 46 percent.
        download.percent = 46;
        download.bytes_done = 17'600'000;
        download.bytes_total = 38'200'000;
        tasks->post_task(download);
    }
    u.post_failure(QStringLiteral("The download's SHA-256 didn't match the feed's."));
    u.post_older_track(ui::UpdateTrack::Live);
    u.post_older_track_version(QStringLiteral("4.0.3"));
    // Flags the 4.0.3 row in the OlderTrack state and the 4.1.0 row in the others, so exactly one
    // row is flagged.
    const bool moving = state == static_cast<int>(ui::UpdateState::OlderTrack);
    u.track_rows().replace(std::vector<ui::UpdateTrackRowRecord>{
        {"4.0.3", 0, moving}, {"4.1.0", 1, !moving}, {"—", 2, false}});
    u.post_update_state(static_cast<ui::UpdateState>(state));
}

// Takes the whole text or nothing: "7" gives 7, while "", "7x", "+7" and a number too big for int
// give none. "-1" does parse, so callers check the range themselves.
std::optional<int> about_number(std::string_view digits) {
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return n;
}

} // namespace

// The tour and the panel are closed on every reset, since `tour:` and `licences` keep nothing in
// the slot. Without the updates bridge it returns before touching the slot.
void about_snapshot_reset(SnapshotRunner&, ui::MainWindow& main) {
    if (auto* tour = main.global<ui::TourBridge>())
        tour->post_tour_step(0);
    auto* u = main.global<UpdatesBridge>();
    if (!u)
        return;
    u->set_about_panel(ui::AboutPanel::None);
    auto& saved = about_saved();
    if (!saved)
        return;
    const AboutSaved s = std::move(*saved);
    // Moving from the value leaves the optional engaged, so it is emptied explicitly; otherwise
    // the next about_keep would return early.
    saved.reset();
    u->post_last_check(s.last_check);
    u->post_last_answer(s.last_answer);
    u->post_new_version(s.new_version);
    u->post_new_notes(s.new_notes);
    u->post_new_size(s.new_size);
    // Replaces the whole list, which also drops the update download that about_post added.
    if (auto* tasks = main.global<ui::TasksBridge>())
        tasks->tasks().replace(s.tasks);
    u->post_failure(s.failure);
    u->post_older_track(s.older_track);
    u->post_older_track_version(s.older_version);
    u->track_rows().replace(s.rows);
    u->post_update_state(s.state);
}

// The result says whether the token belongs to this part, not whether it changed anything:
// `tour:12` returns true and does nothing, and `about:9` only goes to the page.
bool about_snapshot_token(SnapshotRunner&, ui::MainWindow& main, const std::string& token) {
    const std::string_view t = token;
    if (t.starts_with("tour:")) {
        const auto step = about_number(t.substr(5));
        if (auto* tour = main.global<ui::TourBridge>(); tour && step && *step >= 1 && *step <= 9)
            tour->post_tour_step(*step);
        return true;
    }
    const bool state = t.starts_with("about:");
    if (!state && t != "licences")
        return false;
    main.go_to_page(static_cast<int>(ui::Page::About));
    auto* u = main.global<UpdatesBridge>();
    if (!u)
        return true;
    if (state) {
        const auto n = about_number(t.substr(6));
        if (n && *n >= 0 && *n <= 7) {
            // Must precede about_post, which overwrites the values read here.
            about_keep(*u, main.global<ui::TasksBridge>());
            auto* clock = main.global<ui::ListViewBridge>();
            about_post(*u, main.global<ui::TasksBridge>(), *n, clock ? clock->clock() : 0);
        }
    } else {
        u->set_about_panel(ui::AboutPanel::Licences);
    }
    return true;
}

} // namespace tarnik::app

/*
 * Pure conversions that keep no state between calls. A launch status becomes a task record whose
 * phase comes first from the launch phase and, failing that, from how the launch ended. Stored
 * mods become status references, and the Mods screen's rows become a list of positions, filtered
 * first and sorted after.
 */
#include "app/src/list/search.hpp"

#include "app/src/launch/launch_status_view.hpp"
#include "app/src/list_inbox/command.hpp"
#include "app/src/view/text_util.hpp"
#include "db/src/servers_mods.hpp"
#include "rt/src/text.hpp"
#include "ui/bridge/enums/launch_enums.hpp"

#include <algorithm>
#include <limits>

namespace tarnik::app {

namespace {

// The chip that shows rows of a Mods screen state; 0 for states 0 and 1,
// which only the all-states chip shows.
std::int32_t chip_of_state(std::int32_t state) {
    // Chips and states are numbered differently: 2 and 3 trade places, 7 is chip 1, and 4 to 6
    // keep their number.
    switch (state) {
    case 2:
        return 3;
    case 3:
        return 2;
    case 4:
        return 4;
    case 5:
        return 5;
    case 6:
        return 6;
    case 7:
        return 1;
    default:
        return 0;
    }
}

} // namespace

ui::TaskView launch_task(const LaunchStatus& status) {
    const auto counter = [&](std::size_t i) { return ui::task_count(status.counters[i]); };
    ui::TaskView t;
    const bool offline = status.target_id < 0;
    t.kind = offline ? ui::TaskKind::OfflineLaunch : ui::TaskKind::Launch;
    t.subject_id = window_id(status.target_id);
    t.detail = status.text;
    t.step = static_cast<std::int32_t>(status.phase);
    t.done = counter(launch_counter_downloaded);
    t.total = counter(launch_counter_mods_total);
    t.percent = counter(launch_counter_percent);
    t.reason = counter(launch_counter_end_kind);
    t.seconds = ui::task_count(status.wait_seconds);
    switch (status.phase) {
    // Leaves the task's phase at its default, which the check for an ended launch below then looks
    // at.
    case ui::LaunchPhase::None:
        break;
    case ui::LaunchPhase::WaitingForAnswer:
    case ui::LaunchPhase::WaitingForSteam:
    case ui::LaunchPhase::WaitingForSignIn:
        t.phase = ui::TaskPhase::Waiting;
        break;
    // A launch phase without a case of its own shows as working.
    default:
        t.phase = ui::TaskPhase::Working;
        break;
    }
    // A launch that isn't running but ended in a way the window reports is
    // an ended task; one played to a normal end is none.
    if (t.phase == ui::TaskPhase::None && t.reason > 0) {
        t.phase = ui::TaskPhase::Ended;
        // An end kind without a case here is reported as failed, so a new harmless ending needs
        // its own case.
        switch (static_cast<ui::LaunchEnd>(t.reason)) {
        case ui::LaunchEnd::ModsReadyNotLaunched:
        case ui::LaunchEnd::DayZEndNotSeen:
            t.outcome = ui::TaskOutcome::Done;
            break;
        case ui::LaunchEnd::Unreported:
            t.outcome = ui::TaskOutcome::Cancelled;
            break;
        default:
            t.outcome = ui::TaskOutcome::Failed;
            break;
        }
    }
    // A running launch takes Cancel (the launch service's Cancel).
    t.cancellable = t.phase == ui::TaskPhase::Working || t.phase == ui::TaskPhase::Waiting;
    return t;
}

std::vector<ServerModRef> server_mod_refs(const std::vector<db::ServerMod>& mods) {
    std::vector<ServerModRef> out;
    out.reserve(mods.size());
    for (const auto& m : mods) {
        // The range is tested before the cast, which would otherwise wrap: 4294967301 would turn
        // into 5 and pass for a real hash.
        const bool hash_fits = m.hash && *m.hash >= 0 && *m.hash <= 4294967295;
        out.push_back(
            {m.name, m.workshop_id, hash_fits ? static_cast<std::uint32_t>(*m.hash) : 0u});
    }
    return out;
}

std::vector<std::size_t> visible_mod_order(const std::vector<ModsScreenRow>& rows,
                                           const ModsScreenView& view, const ModRowLess& less) {
    // A search of nothing but spaces trims to empty and filters nothing out.
    const std::string search = to_lower_unicode(trim_unicode_space(view.search));
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        if (view.state_chip != 0 && chip_of_state(r.state) != view.state_chip)
            continue;
        if (view.collections == ModsScreenView::Collections::None && r.collection)
            continue;
        // Rows without a collection fail here too, even if the wanted name is empty.
        if (view.collections == ModsScreenView::Collections::Named &&
            (!r.collection || *r.collection != view.collection))
            continue;
        // A row stays if either its lower-cased name or the decimal digits of its id contain the
        // search, so "45" finds id 123456.
        if (!search.empty() && to_lower_unicode(r.name).find(search) == std::string::npos &&
            std::to_string(r.workshop_id).find(search) == std::string::npos)
            continue;
        kept.push_back(i);
    }
    // Without a comparison the rows keep their incoming order, which also settles ties when there
    // is one. `less` must return false for equal rows, as the sort requires a strict ordering.
    if (less)
        std::stable_sort(kept.begin(), kept.end(), [&](std::size_t a, std::size_t b) {
            return less(view.sort_column, view.descending, rows[a], rows[b]);
        });
    return kept;
}

} // namespace tarnik::app

#include "launch/src/fix_tasks.hpp"

#include "launch/src/mod_fix.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace tarnik::launch {

namespace {

constexpr auto max_bytes = std::numeric_limits<std::uint64_t>::max();

std::uint64_t saturated_sum(std::uint64_t a, std::uint64_t b) {
    return b > max_bytes - a ? max_bytes : a + b;
}

bool in_work(const ModFixEntry& e) {
    return e.state == ModFixState::Downloading || e.state == ModFixState::Installing;
}

// Over the mods not done whose size is known and at least their bytes
// done: the bytes still to come.
std::uint64_t bytes_to_come(const ModFixStatus& s) {
    std::uint64_t sum = 0;
    for (const auto& e : s.mods)
        if (e.state != ModFixState::Done && e.size && *e.size >= e.bytes_done)
            sum = saturated_sum(sum, *e.size - e.bytes_done);
    return sum;
}

// The mod the fix works on (`current` when it is in work, else the first
// mod in work) with its place counted from 1.
std::optional<std::pair<std::size_t, const ModFixEntry*>> mod_in_work(const ModFixStatus& s) {
    if (s.current)
        for (std::size_t i = 0; i < s.mods.size(); ++i)
            if (s.mods[i].id == *s.current && in_work(s.mods[i]))
                return std::pair{i + 1, &s.mods[i]};
    for (std::size_t i = 0; i < s.mods.size(); ++i)
        if (in_work(s.mods[i]))
            return std::pair{i + 1, &s.mods[i]};
    return std::nullopt;
}

// The overall percent over the mods of known size, 0 to 100.
std::int32_t batch_percent(const ModFixStatus& s) {
    std::vector<mods::DownloadEntry> entries;
    entries.reserve(s.mods.size());
    for (const auto& e : s.mods)
        entries.push_back(mods::DownloadEntry{e.size, e.bytes_done, e.state == ModFixState::Done});
    return static_cast<std::int32_t>(mods::download_batch_percent(entries));
}

ui::TaskView fix_task(const ModFixStatus& s) {
    ui::TaskView t;
    t.kind = ui::TaskKind::ModFix;
    switch (s.phase) {
    case ModFixPhase::Idle:
        break;
    case ModFixPhase::AskReady:
        t.phase = ui::TaskPhase::Ended;
        t.outcome = ui::TaskOutcome::Done;
        break;
    case ModFixPhase::AskFailed:
        t.phase = ui::TaskPhase::Ended;
        t.outcome = ui::TaskOutcome::Failed;
        break;
    case ModFixPhase::WaitingForSteam:
        t.phase = ui::TaskPhase::Waiting;
        break;
    case ModFixPhase::Downloading:
    default:
        t.phase = ui::TaskPhase::Working;
        break;
    }
    // A ready fix is over: its Launch and Dismiss take Cancel's place.
    t.cancellable = t.phase != ui::TaskPhase::None && t.outcome != ui::TaskOutcome::Done;
    // What it waits for while it waits for Steam (a SteamWait).
    t.step = ui::task_count(s.detail);
    if (const auto current = mod_in_work(s)) {
        t.name = current->second->name;
        t.current = ui::task_count(current->first);
        if (current->second->size)
            t.item_percent = ui::task_percent(current->second->bytes_done, *current->second->size);
    }
    // The Mods screen's own download is for no server.
    if (!s.nothing_to_launch)
        t.subject = s.label;
    t.subject_id = ui::task_id(s.server_id);
    std::uint64_t total = 0;
    std::uint64_t done = 0;
    std::uint64_t failed = 0;
    for (const auto& e : s.mods) {
        if (e.size)
            total = saturated_sum(total, *e.size);
        done += e.state == ModFixState::Done;
        failed += e.state == ModFixState::Failed;
    }
    t.done = ui::task_count(done);
    t.failed = ui::task_count(failed);
    t.total = ui::task_count(s.mods.size());
    t.percent = batch_percent(s);
    const std::uint64_t left = std::min(bytes_to_come(s), total);
    t.bytes_total = ui::task_bytes(total);
    t.bytes_done = ui::task_bytes(total - left);
    t.free_bytes = ui::task_bytes(s.free_bytes);
    t.free_place = s.space_on;
    return t;
}

ui::TaskView mod_task(const ModFixEntry& e, std::int32_t place) {
    ui::TaskView t;
    t.id = place;
    t.kind = ui::TaskKind::ModDownload;
    t.name = e.name;
    switch (e.state) {
    case ModFixState::Downloading:
        t.phase = ui::TaskPhase::Working;
        break;
    case ModFixState::Installing:
        t.phase = ui::TaskPhase::Finishing;
        break;
    case ModFixState::Done:
        t.phase = ui::TaskPhase::Ended;
        t.outcome = ui::TaskOutcome::Done;
        break;
    case ModFixState::Failed:
        t.phase = ui::TaskPhase::Ended;
        t.outcome = ui::TaskOutcome::Failed;
        // A FixFailure: the same numbers as the fix's own failures.
        t.reason = static_cast<std::int32_t>(e.failure);
        break;
    case ModFixState::Cancelled:
        t.phase = ui::TaskPhase::Ended;
        t.outcome = ui::TaskOutcome::Cancelled;
        break;
    case ModFixState::Queued:
    default:
        t.phase = ui::TaskPhase::Queued;
        break;
    }
    t.percent = e.state == ModFixState::Done ? 100
                : e.size                     ? ui::task_percent(e.bytes_done, *e.size)
                                             : 0;
    t.bytes_total = ui::task_bytes(e.size);
    t.bytes_done = ui::task_bytes(e.bytes_done);
    return t;
}

} // namespace

FixTasks fix_tasks(const ModFixStatus& status) {
    FixTasks out;
    out.fix = fix_task(status);
    out.mods.reserve(status.mods.size());
    std::int32_t place = 0;
    for (const auto& e : status.mods)
        out.mods.push_back(mod_task(e, ++place));
    return out;
}

} // namespace tarnik::launch

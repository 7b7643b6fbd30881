#pragma once
// The task record: what the window shows of every long job, whichever
// service runs it (the Mods screen's scan, a mod fix and each of its mods,
// a launch, and the backups, updates, data-folder moves and Discover syncs
// alike). Declared once as an X-macro field list, like the view records
// (ui/bridge/view_records.hpp): from it come the plain struct a service
// fills, the QML value type `task` (ui/bridge/record_values.hpp), the typed
// model `TaskModel` (ui/bridge/record_model.hpp) and the QML task line
// (ui/tasks/TaskLine.qml).
//
// A Qt-free service fills a TaskView with plain numbers and texts, the
// helpers below turning its 64-bit figures into the record's, and posts it
// through its window port; the window side puts it into a `task` property
// (`post_scan(Task(view))`) or a TaskModel (`replace(tasks)`). Sizes are
// bytes: the window puts them into words.
//
// Qt-free but for the declaration macros of its enums (tarnik_seam): the
// services below the app fill it as the app's do.

#include "seam/src/record_fields.hpp"
#include "seam/src/task_enums.hpp"

#include <cstdint>
#include <limits>
#include <optional>

namespace tarnik::ui {

namespace record_kind {
using task_kind = TaskKind;
using task_phase = TaskPhase;
using task_outcome = TaskOutcome;
} // namespace record_kind

// X(kind, name, initial value)
#define TARNIK_TASK_FIELDS(X)                                                                      \
    /* Which task of its list this is (a mod's place in its batch from 1); the model's key. */     \
    X(int32, id, 0)                                                                                \
    /* What runs. */                                                                               \
    X(task_kind, kind, ::tarnik::ui::TaskKind::None)                                               \
    /* Where it stands; None: there is no task to show. */                                         \
    X(task_phase, phase, ::tarnik::ui::TaskPhase::None)                                            \
    /* How it ended, once phase is Ended (a batch's answer may still be awaited). */               \
    X(task_outcome, outcome, ::tarnik::ui::TaskOutcome::None)                                      \
    /* The kind's own step within the phase (TaskKind says which enum); 0 without one. */          \
    X(int32, step, 0)                                                                              \
    /* Why it ended so, in the kind's own enum (a FixFailure, a LaunchEnd); 0 none. */             \
    X(int32, reason, 0)                                                                            \
    /* What it works on now: the mod hashed or downloaded, the file copied. */                     \
    X(text, name, "")                                                                              \
    /* Whom the whole task is for (the server a fix or a launch is for); empty: nobody. */         \
    X(text, subject, "")                                                                           \
    /* The id of that subject (a saved server's); 0 none, -1 when it doesn't fit. */               \
    X(int32, subject_id, 0)                                                                        \
    /* The text that goes with `reason` (fills its sentence). */                                   \
    X(text, detail, "")                                                                            \
    /* The item in work, counted from 1; 0 when none is. */                                        \
    X(int32, current, 0)                                                                           \
    /* Items done, failed and in all. */                                                           \
    X(int32, done, 0)                                                                              \
    X(int32, failed, 0)                                                                            \
    X(int32, total, 0)                                                                             \
    /* The whole task's percent, 0 to 100. */                                                      \
    X(int32, percent, 0)                                                                           \
    /* The percent of the item in work. */                                                         \
    X(int32, item_percent, 0)                                                                      \
    /* Bytes done and in all (of the items whose size is known); -1 unknown. */                    \
    X(int64, bytes_done, -1)                                                                       \
    X(int64, bytes_total, -1)                                                                      \
    /* The free space where it writes, and that place's name; -1 unknown. */                       \
    X(int64, free_bytes, -1)                                                                       \
    X(text, free_place, "")                                                                        \
    /* Whole seconds it has waited so far in this phase. */                                        \
    X(int32, seconds, 0)                                                                           \
    /* Cancel stops it now. */                                                                     \
    X(flag, cancellable, false)

struct TaskView {
    TARNIK_TASK_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const TaskView&) const = default;
};

// A count as the record holds it: saturated at the largest 32-bit number.
constexpr std::int32_t task_count(std::uint64_t n) {
    return static_cast<std::int32_t>(n > std::numeric_limits<std::int32_t>::max()
                                         ? std::numeric_limits<std::int32_t>::max()
                                         : n);
}

// done × 100 ÷ total, at most 100 (the product saturates); 0 when total is 0.
constexpr std::int32_t task_percent(std::uint64_t done, std::uint64_t total) {
    if (total == 0)
        return 0;
    constexpr auto max = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t scaled = done > max / 100 ? max : done * 100;
    const std::uint64_t p = scaled / total;
    return static_cast<std::int32_t>(p > 100 ? 100 : p);
}

// A 64-bit id as the record holds it (`subject_id`): -1 when it doesn't fit.
constexpr std::int32_t task_id(std::int64_t id) {
    return id >= std::numeric_limits<std::int32_t>::min() &&
                   id <= std::numeric_limits<std::int32_t>::max()
               ? static_cast<std::int32_t>(id)
               : -1;
}

// A byte count as the record holds it: -1 when unknown, saturated.
constexpr std::int64_t task_bytes(std::optional<std::uint64_t> n) {
    if (!n)
        return -1;
    return static_cast<std::int64_t>(*n > std::numeric_limits<std::int64_t>::max()
                                         ? std::numeric_limits<std::int64_t>::max()
                                         : *n);
}

// The record's byte count back: none when unknown.
constexpr std::optional<std::uint64_t> known_bytes(std::int64_t n) {
    if (n < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(n);
}

// The task is under way: it has a phase and hasn't ended. Reads a TaskView
// and its QML value type alike.
template <class T>
constexpr bool task_running(const T& t) {
    const auto phase = static_cast<TaskPhase>(t.phase);
    return phase != TaskPhase::None && phase != TaskPhase::Ended;
}

// The bytes a task has still to do: 0 when its size isn't known. Reads a
// TaskView and its QML value type alike.
template <class T>
constexpr std::int64_t task_bytes_left(const T& t) {
    if (t.bytes_total < 0)
        return 0;
    const std::int64_t done = t.bytes_done < 0               ? 0
                              : t.bytes_done > t.bytes_total ? t.bytes_total
                                                             : t.bytes_done;
    return t.bytes_total - done;
}

// The task needs more room than is free where it writes: the free space
// and the sizes are known, it has items, and fewer bytes are free than it
// has still to do.
template <class T>
constexpr bool task_short_of_space(const T& t) {
    return t.free_bytes >= 0 && t.total > 0 && t.bytes_total >= 0 &&
           t.free_bytes < task_bytes_left(t);
}

} // namespace tarnik::ui

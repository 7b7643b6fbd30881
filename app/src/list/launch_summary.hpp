#pragma once
// The launch's question as the window shows it: the summary's rows built
// from the launch's findings (with the Steam link each row's button opens),
// the verdict that chooses the primary button, and the list's handling of
// a question: the summary, or the skip panel when the only thing to decide
// is launching without the mods that aren't ready.

#include "launch/src/pipeline.hpp"
#include "ui/bridge/view_records.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app {

struct ListState;

// DayZ's Steam app ids: the stable game and the experimental branch.
inline constexpr std::uint32_t dayz_app = 221100;
inline constexpr std::uint32_t dayz_experimental_app = 1024020;

// Row kinds the summary adds of its own.
inline constexpr std::int32_t password_row_kind = 14;
inline constexpr std::int32_t caches_row_kind = 15;
inline constexpr std::int32_t no_answer_row_kind = 11;

// Row 15's number: the trouble before the caches are cleared.
inline constexpr std::int32_t trouble_crashed = 0;
inline constexpr std::int32_t trouble_did_not_start = 1;

struct SummaryRows {
    std::vector<ui::FindingView> rows;
    // One per row: the Steam link its button opens, none without one.
    std::vector<std::optional<std::string>> links;
};

// A mods finding's mods as the window's lines.
std::vector<ui::ModItemView> mod_lines(const std::vector<launch::FindingMod>& mods);

// The rows of a question, in the findings' order, with the password row
// (before the first unanswered, full or DayZ-running row) unless the
// password is known, and the caches row last when caches will be cleared.
// `game_app`: the DayZ app id the install links name.
SummaryRows summary_rows(const launch::SummaryRequest& request, std::uint32_t game_app);

// 3 fix and launch (mods to download and nothing that warns or stops),
// 2 join the queue (a full server), 1 launch anyway (a warning), else 0.
std::int32_t findings_verdict(const std::vector<ui::FindingView>& rows);

// The first row that stops the join; -1 for none.
std::int32_t first_blocker(const std::vector<ui::FindingView>& rows);

// 1 the stays-open note (some row has a Steam link), 2 the make-it-automatic
// note (verdict 3), else 0.
std::int32_t summary_note_kind(const std::vector<std::optional<std::string>>& links,
                               std::int32_t verdict);

// Whole seconds from `since_ms` to `now_ms`: 0 when never or in the future,
// saturated at the largest 32-bit number.
std::int32_t seconds_since(std::optional<std::int64_t> since_ms, std::int64_t now_ms);

// Whether a question goes straight to the skip panel: its one finding is
// mods that aren't ready and no password is asked.
bool asks_only_to_skip(const launch::SummaryRequest& request);

// Shows a launch's question (the reply is already kept by the caller): the
// skip panel or the summary, and keeps the rows' links and the mods that
// "Launch without them" moves to the skip panel.
void show_launch_question(ListState& state, const launch::SummaryRequest& request);

} // namespace tarnik::app

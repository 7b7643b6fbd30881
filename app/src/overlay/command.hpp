#pragma once
// Everything the overlay service is told: the list's news (overlay_news,
// app/src/services/list_news.hpp), the editor's edits, the window's answer and the
// service's own tasks' results.

#include "app/src/services/list_news.hpp"
#include "db/src/overlay.hpp"
#include "db/src/servers.hpp"
#include "db/src/service.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::app::overlay {

// A scope the editor can choose: kind 0 everywhere, 1 a group, 2 a server,
// 3 an offline profile.
struct OverlayScope {
    std::int32_t kind = 0;
    std::int64_t id = 0;
    std::string name;
    bool operator==(const OverlayScope&) const = default;
};

namespace overlay_cmd {
// Start-up has opened the store: the store, and the account then in force.
struct Start {
    db::DatabaseService db;
    std::optional<std::int64_t> account_id;
};
using OpenEditor = overlay_news::OpenEditor;
using PingTimes = overlay_news::PingTimes;
using SessionStarted = overlay_news::SessionStarted;
using SessionEnded = overlay_news::SessionEnded;
struct AccountChanged {
    std::optional<std::int64_t> account_id;
};
struct PhaseWords {
    std::string day;
    std::string night;
};
struct ScopesLoaded {
    std::vector<OverlayScope> scopes;
    std::vector<db::SavedServer> preview_servers;
};
struct DesignLoaded {
    bool has_own = false;
    db::OverlayLayoutCounts counts;
    db::OverlayStyle style;
    std::vector<db::OverlayItem> items;
};
struct ChooseScope {
    std::int32_t index = 0;
};
struct Back {};
struct Reset {};
struct Cancel {};
struct Save {};
struct Saved {};
struct SelectItem {
    std::int32_t index = 0;
};
struct AddItem {};
struct SetText {
    std::string text;
};
// Inserts `text` into the selected template at byte `at` (clamped to the
// template, moved back to the start of a character).
struct InsertField {
    std::string text;
    std::int64_t at = 0;
};
struct SetAnchor {
    std::int32_t value = 0;
};
struct SetOffsetX {
    std::int32_t value = 0;
};
struct SetOffsetY {
    std::int32_t value = 0;
};
struct DragItem {
    std::int32_t index = 0;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
};
struct SetColour {
    std::int32_t slot = 0;
    std::string text;
};
struct SetFontSize {
    std::int32_t value = 0;
};
struct SetBgOpacity {
    std::int32_t percent = 0;
};
struct SetTextOpacity {
    std::int32_t percent = 0;
};
struct SetWarnEnabled {
    bool on = false;
};
struct SetWarnMinutes {
    std::int32_t value = 0;
};
struct SetWarnSound {
    bool on = false;
};
struct TestFlash {};
struct TestFlashEnd {};
struct SetPreviewServer {
    std::int32_t index = 0;
};
struct UseGlobal {};
} // namespace overlay_cmd

using OverlayCommand = std::variant<
    overlay_cmd::Start, overlay_cmd::AccountChanged, overlay_cmd::PingTimes,
    overlay_cmd::PhaseWords, overlay_cmd::OpenEditor, overlay_cmd::ScopesLoaded,
    overlay_cmd::DesignLoaded, overlay_cmd::ChooseScope, overlay_cmd::Back, overlay_cmd::Reset,
    overlay_cmd::Cancel, overlay_cmd::Save, overlay_cmd::Saved, overlay_cmd::SelectItem,
    overlay_cmd::AddItem, overlay_cmd::SetText, overlay_cmd::InsertField, overlay_cmd::SetAnchor,
    overlay_cmd::SetOffsetX, overlay_cmd::SetOffsetY, overlay_cmd::DragItem, overlay_cmd::SetColour,
    overlay_cmd::SetFontSize, overlay_cmd::SetBgOpacity, overlay_cmd::SetTextOpacity,
    overlay_cmd::SetWarnEnabled, overlay_cmd::SetWarnMinutes, overlay_cmd::SetWarnSound,
    overlay_cmd::TestFlash, overlay_cmd::TestFlashEnd, overlay_cmd::SetPreviewServer,
    overlay_cmd::UseGlobal, overlay_cmd::SessionStarted, overlay_cmd::SessionEnded>;

} // namespace tarnik::app::overlay

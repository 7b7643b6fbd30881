#pragma once
// The Mods screen service's window side: what it posts to ModsBridge. The
// bridge implements it on the interface thread; the service reaches it
// only through ModsPosts.

#include "app/src/mods_screen/view.hpp"
#include "app/src/services/window_posts.hpp"
#include "seam/src/task_record.hpp"
#include "ui/bridge/enums/mods_enums.hpp"
#include "ui/bridge/mods_records.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app {

// An open panel's contents: the uninstall panel, or the answer of a
// collection look-up. Fields that a kind doesn't name stay empty or 0.
struct ModsPanelRecord {
    ui::ModsPanelKind kind = ui::ModsPanelKind::None;
    // Uninstall: the mods to uninstall and those left out.
    std::int32_t to_uninstall = 0;
    std::int32_t left_out = 0;
    // The other Steam accounts on this PC subscribed to the left-out mods.
    std::string accounts;
    std::string total_size;
    // One mod: its name, Workshop id and size, and how many saved servers
    // and offline profiles need it.
    std::string mod_name;
    std::string mod_id;
    std::string mod_size;
    std::int32_t servers = 0;
    std::int32_t profiles = 0;
    // Several: the mods past those listed.
    std::int32_t more = 0;
    // Refused look-up: why, and the mod's title for SingleMod.
    ui::CollectionRefusal refusal = ui::CollectionRefusal::None;
    std::string single_title;
    // Found collection.
    std::string collection_title;
    std::string collection_id;
    std::int32_t members = 0;
    std::int32_t installed = 0;
    std::int32_t not_installed = 0;
    std::string download_size;
    // The subject in the panel's title, and the load order's source line
    // and the age of its mod list in seconds (-1 unknown).
    std::string title;
    std::string source;
    std::int32_t age_s = -1;
    // The lines the panel lists.
    std::vector<ui::ModPanelRowView> rows;
    // The link the user typed stays (a look-up's answer); otherwise `link`
    // replaces it.
    bool keep_link = true;
    std::string link;
};

// What a demo fixture of the snapshot run adds to its view: the open menu
// and the row it belongs to, the layout flags and the open panel.
struct ModsFixtureRecord {
    std::int32_t installed_count = 0;
    // The display position of the row the row menu opens on.
    std::int32_t menu_row = 0;
    // Where the open menu stands, in window coordinates: the row menu at a
    // pointer over the list; -1 lets a toolbar menu stand at its button.
    double menu_x = -1;
    double menu_y = 0;
    ui::ModsMenu menu = ui::ModsMenu::None;
    bool workshop_down = false;
    // A scan's progress line, while its task runs.
    ui::TaskView scan;
    // The window is taller than 760 px.
    bool tall = false;
    // The window is 1100 px wide or less and a mod is selected.
    bool narrow_with_selection = false;
    std::optional<ModsPanelRecord> panel;
};

struct ModsWindow {
    virtual ~ModsWindow() = default;
    virtual void view(ModsView view, bool fixtures) = 0;
    virtual void notice(ui::ModsNotice kind, std::int32_t count, std::string text) = 0;
    // Sets the notice back to none, whatever shows.
    virtual void clear_notice() = 0;
    // The scan's task, replaced whole: at work while it runs, then ended
    // with its outcome, which takes its line away.
    virtual void scan(ui::TaskView task) = 0;
    virtual void clear_search() = 0;
    virtual void close_panel() = 0;
    virtual void open_add_collection() = 0;
    virtual void panel(ModsPanelRecord record) = 0;
    // The installed-mods check found this many mods.
    virtual void check_found(std::int32_t count) = 0;
    virtual void fixture(ModsFixtureRecord record) = 0;
};

using ModsPosts = WindowPosts<ModsWindow>;

} // namespace tarnik::app

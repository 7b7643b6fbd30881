// The overlay editor through the real program under --seed: the window, the
// overlay service and the store of a data folder of the test's own. A new
// user opens the editor from Settings, adds a second overlay, drags it,
// inserts a field at the cursor, picks a colour and a size, sets and
// test-flashes the reboot warning and saves; a second start of the same
// folder, in the dark theme, finds the layout, and Reset then Cancel leave
// the store as it was. A store that refuses the write keeps the edits
// unsaved and says so.

#include "app/tests/startup/client_process.hpp"
#include "app/tests/startup/user_paths.hpp"
#include "app/tests/test_support.hpp"
#include "net/tests/support/web_stand_in.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/overlay_bridge.hpp"
#include "ui/bridge/settings_bridge.hpp"
#include "ui/overlay/overlay_rules.hpp"
#include "ui/shell/shell.hpp"
#include "ui/theme/window_theme.hpp"
#include "ui/words/app_global.hpp"

#include <QQmlEngine>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>

namespace tarnik::app::test {

namespace {

using namespace std::chrono_literals;

// ---------------------------------------------------------------------------
// The program's side.

ui::OverlayBridge& editor_of(QQuickWindow* w) {
    // Dereferenced without a check: the first step of opening_from_settings waits until the bridge
    // exists, and every path begins with those steps.
    return *window_global<ui::OverlayBridge>(w);
}

// False, rather than a crash, while the window has no shell yet, so a step can go on asking.
bool shows_page(QQuickWindow* w, ui::Page page) {
    auto* shell = window_global<ui::Shell>(w);
    return shell && shell->page() == page;
}

ui::ToastKind notice_of(QQuickWindow* w) {
    auto* app = window_global<ui::App>(w);
    return app ? app->toast_kind() : ui::ToastKind::None;
}

int overlay_count(QQuickWindow* w) {
    return static_cast<int>(editor_of(w).overlay_rows().records().size());
}

// The second overlay as the first path leaves it.
bool shows_the_saved_layout(QQuickWindow* w) {
    // The size is compared first, so rows[1] is read only when there are two rows. The offsets are
    // those seen after the drag by 30 and 20. Since unsaved() must be false too, the same check
    // serves after the save, after the restart and after Cancel.
    auto& e = editor_of(w);
    const auto& rows = e.overlay_rows().records();
    return rows.size() == 2 && rows[1].template_text == "{map} {localtime}" &&
           rows[1].x_offset == 40 && rows[1].y_offset == 30 &&
           e.text_colour() == QColor(0xFF, 0xD1, 0x66) && e.text_size() == 20 &&
           e.warn_minutes() == 15 && e.warn_sound() && !e.unsaved();
}

// The start shared by all the paths, and the whole of "overlay-none". The theme is captured by
// value because the steps are run after this function has returned.
std::vector<WindowStep> opening_from_settings(bool light) {
    return {
        {"the store is read; the Settings page's Edit… is pressed",
         [](QQuickWindow* w) {
             // Both globals must be there and the list must have finished loading before the
             // editor is opened; the action below uses its pointers unchecked.
             auto* list = window_global<ui::ListBridge>(w);
             return list && !list->loading() && window_global<ui::OverlayBridge>(w);
         },
         [light](QQuickWindow* w) {
             window_global<ui::WindowTheme>(w)->set_light(light);
             window_global<ui::SettingsBridge>(w)->action(ui::SettingsAction::OverlayEdit);
         }},
        {"the editor shows everywhere's layout and the seeded server's own text",
         [](QQuickWindow* w) {
             // The everywhere layout is the target on opening, while the one server with its own
             // text is only counted. With nothing unsaved the footer shows those counts, here 1, 0
             // and 0.
             auto& e = editor_of(w);
             return shows_page(w, ui::Page::OverlayEditor) &&
                    e.target_kind() == ui::OverlayTarget::Everywhere &&
                    e.targets_model()->rowCount() > 1 && e.servers_with_own() == 1 &&
                    ui::overlay_footer_text(e.unsaved(), e.servers_with_own(), e.groups_with_own(),
                                            e.profiles_with_own()) ==
                        QStringLiteral(
                            "1 server, 0 groups and 0 offline profiles have their own text");
         }},
    };
}

// Each condition checks what the action of the step before it did, so steps can't be reordered or
// dropped without changing their neighbours.
std::vector<WindowStep> editing_and_saving() {
    auto steps = opening_from_settings(true);
    const std::vector<WindowStep> more = {
        {"one overlay; \"Add an overlay\" is pressed",
         [](QQuickWindow* w) { return overlay_count(w) == 1; },
         [](QQuickWindow* w) { editor_of(w).add_overlay(); }},
        {"the second overlay is selected; it is dragged 30 right and 20 down",
         [](QQuickWindow* w) {
             // Overlays are numbered from 0 here, so 1 is the one just added. It is selected
             // without a further call, and the later edits go to the selected overlay.
             auto& e = editor_of(w);
             return overlay_count(w) == 2 && e.selected_overlay() == 1 && e.unsaved() &&
                    e.selected_template() == QStringLiteral("{localtime}");
         },
         [](QQuickWindow* w) { editor_of(w).drag_overlay(1, 30, 20); }},
        {"it moved; \"{map} \" is inserted at the start of its text",
         [](QQuickWindow* w) {
             auto& e = editor_of(w);
             return e.selected_x() == 40 && e.selected_y() == 30;
         },
         [](QQuickWindow* w) { editor_of(w).insert_field(QStringLiteral("{map} "), 0); }},
        {"the field stands at the cursor; a text colour and a size are chosen",
         [](QQuickWindow* w) {
             // Inserting at position 0 puts "{map} ", with its space, before the "{localtime}"
             // that was there.
             return editor_of(w).selected_template() == QStringLiteral("{map} {localtime}");
         },
         [](QQuickWindow* w) {
             // Swatch 2 has to be the colour FFD166 that the next step waits for; a change to the
             // order of the swatches shows up there.
             editor_of(w).pick_swatch(ui::ColourSlot::Text, 2);
             editor_of(w).set_text_size(20);
         }},
        {"the look is posted back; the warning is set and flashed",
         [](QQuickWindow* w) {
             auto& e = editor_of(w);
             return e.text_colour() == QColor(0xFF, 0xD1, 0x66) && e.text_size() == 20;
         },
         [](QQuickWindow* w) {
             editor_of(w).set_warn_minutes(15);
             editor_of(w).set_warn_sound(true);
             editor_of(w).test_flash();
         }},
        {"the boxes flash",
         [](QQuickWindow* w) {
             // All three must hold at once, so the warning's values are checked while the flash
             // still lasts.
             auto& e = editor_of(w);
             return e.flashing() && e.warn_minutes() == 15 && e.warn_sound();
         }},
        {"the flash ends; Save is pressed",
         [](QQuickWindow* w) { return !editor_of(w).flashing(); },
         [](QQuickWindow* w) { editor_of(w).save_layout(); }},
        {"the notice says it was saved and nothing is unsaved",
         [](QQuickWindow* w) {
             // The notice alone isn't enough: the layout must also still be the edited one, with
             // nothing left unsaved.
             return notice_of(w) == ui::ToastKind::OverlaySaved && shows_the_saved_layout(w);
         }},
    };
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// Needs the folder that "overlay-edit" has saved into; on a fresh one the first check after
// opening would not find two overlays.
std::vector<WindowStep> reopening() {
    auto steps = opening_from_settings(false);
    const std::vector<WindowStep> more = {
        {"the saved layout is back; Reset is pressed", shows_the_saved_layout,
         [](QQuickWindow* w) { editor_of(w).reset_layout(); }},
        {"one default overlay, unsaved; Cancel is pressed",
         [](QQuickWindow* w) { return overlay_count(w) == 1 && editor_of(w).unsaved(); },
         [](QQuickWindow* w) { editor_of(w).cancel_edits(); }},
        {"the Settings page again, the saved layout reloaded",
         [](QQuickWindow* w) {
             // Reset had left one overlay in the editor, so finding both again shows that Cancel
             // brought back the stored layout.
             return shows_page(w, ui::Page::Settings) && shows_the_saved_layout(w);
         }},
    };
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// Expects a store without an everywhere layout, for which the editor shows a single default
// overlay, and one that refuses new overlay rows.
std::vector<WindowStep> refused_save() {
    auto steps = opening_from_settings(true);
    const std::vector<WindowStep> more = {
        {"the editor is open; the text is typed and Save pressed",
         [](QQuickWindow* w) { return overlay_count(w) == 1; },
         [](QQuickWindow* w) {
             editor_of(w).set_template(QStringLiteral("{server}"));
             editor_of(w).save_layout();
         }},
        {"the failure notice, and the edits still unsaved",
         [](QQuickWindow* w) {
             auto& e = editor_of(w);
             // The counts 1, 0, 0 are passed but don't appear in the expected text: unsaved edits
             // take the footer over.
             return notice_of(w) == ui::ToastKind::OverlayNotSaved && e.unsaved() &&
                    ui::overlay_footer_text(e.unsaved(), 1, 0, 0) ==
                        QStringLiteral("Unsaved changes");
         }},
    };
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// ---------------------------------------------------------------------------
// The test's side.

std::int64_t overlay_rows_where(const std::filesystem::path& db, const std::string& where) {
    // The condition is joined to the SQL as it stands, so it must be a complete expression written
    // by the test itself.
    return count_rows(db, "SELECT count(*) FROM overlay_item WHERE " + where);
}

// A row that names no server, group or profile belongs to the everywhere layout.
constexpr const char* everywhere_rows =
    "server_id IS NULL AND group_id IS NULL AND profile_id IS NULL";

// One folder of the test's own, started again for each path; every web
// service it could ask is a loopback stand-in that knows nothing.
struct OverlayRun {
    TempDir dir;
    std::filesystem::path data = dir / "data";
    std::filesystem::path home = dir / "home";
    std::filesystem::path runtime = dir / "run";
    net::testing::WebStandIn web{
        [](const net::testing::WebRequest&) { return net::testing::WebReply::status_only(404); }};

    OverlayRun() {
        std::filesystem::create_directories(runtime);
        // Sets the mode to 0700 exactly, whatever the umask left on the new folder.
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(data);
    }

    // Starts the program once on this run's folder and waits for its end. Files are named after
    // the path, as in "report-overlay-edit", so two different paths don't mix their reports. A
    // failed ASSERT leaves only this function; the calling test goes on.
    void drive(const std::string& path) {
        const auto report = dir / ("report-" + path);
        // The home and XDG folders point into the temporary folder, which keeps the user's own
        // settings and data out of the run.
        std::map<std::string, std::string> env = {
            {"TARNIK_TEST_USER_PATH", path},
            {"TARNIK_TEST_USER_PATH_REPORT", report.string()},
            {"HOME", home.string()},
            {"XDG_DATA_HOME", (home / ".local/share").string()},
            {"XDG_CONFIG_HOME", (home / ".config").string()},
            {"XDG_STATE_HOME", (home / ".local/state").string()},
            {"XDG_CACHE_HOME", (home / ".cache").string()},
            {"TARNIK_STEAM_WEB_API", web.base() + "/"},
            {"TARNIK_DISCOVER_API", web.base()},
            {"TARNIK_CA_FILE", web.ca_file()}};
        // The link resolves to the running test binary, so the child is this same program started
        // again, with the path's name in its environment.
        ClientProcess client(std::filesystem::read_symlink("/proc/self/exe").string(),
                             {"--data", data.string(), "--seed", "20"}, runtime,
                             dir / ("stderr-" + path), env);
        ASSERT_TRUE(client.started());
        EXPECT_EQ(client.wait(300s), 0) << read_file(dir / ("stderr-" + path));
        // An exit status of 0 doesn't show that the steps were done; the report must also read
        // exactly "ok".
        EXPECT_EQ(read_file(report), "ok") << read_logs(data / "logs");
    }
};

TEST(UserPaths, AnOverlayLayoutMadeInTheEditorIsSavedAndFoundOnTheNextStart) {
    OverlayRun run;
    run.drive("overlay-edit");
    const auto db = run.data / "client.db";
    EXPECT_EQ(overlay_rows_where(db, everywhere_rows), 2);
    // The second overlay, index 1 in the editor, is slot 2 in the store.
    EXPECT_EQ(overlay_rows_where(db, std::string(everywhere_rows) +
                                         " AND slot = 2 AND template = '{map} {localtime}' AND "
                                         "anchor = 0 AND offset_x = 40 AND offset_y = 30"),
              1);
    // Saving the everywhere layout must leave the rows of a server's own layout alone.
    EXPECT_EQ(overlay_rows_where(db, "server_id IS NOT NULL"), 2) << "the seeded server's own";

    run.drive("overlay-reopen");
    EXPECT_EQ(overlay_rows_where(db, everywhere_rows), 2) << "Reset then Cancel stored nothing";
}

TEST(UserPaths, ASaveTheStoreRefusesKeepsTheEditsUnsavedAndSaysSo) {
    OverlayRun run;
    // This run must come first: it creates the table that the trigger is attached to, and the
    // seeding has to insert its own overlay rows before inserts are refused.
    run.drive("overlay-none"); // seeded once, then the store refuses overlay rows
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open((run.data / "client.db").c_str(), &c), SQLITE_OK);
    // A trigger is kept in the database file, so it also acts on the connection of the client
    // started next. ABORT makes the insert fail with the given message.
    ASSERT_EQ(sqlite3_exec(c,
                           "CREATE TRIGGER refuse_overlay BEFORE INSERT ON overlay_item BEGIN "
                           "SELECT RAISE(ABORT, 'the disk is read-only'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(c);
    run.drive("overlay-refused");
    // No everywhere row was stored by either run; the one overlay the editor showed was a default.
    EXPECT_EQ(overlay_rows_where(run.data / "client.db", everywhere_rows), 0);
    EXPECT_NE(read_logs(run.data / "logs").find("the overlay couldn't be saved"),
              std::string::npos);
}

} // namespace

// Turns the name given to drive() into its steps, so a new path needs its name in both places. An
// unknown name gives an empty list.
std::vector<WindowStep> overlay_path_steps(const std::string& scenario) {
    if (scenario == "overlay-edit")
        return editing_and_saving();
    if (scenario == "overlay-reopen")
        return reopening();
    if (scenario == "overlay-refused")
        return refused_save();
    if (scenario == "overlay-none")
        return opening_from_settings(true);
    return {};
}

} // namespace tarnik::app::test

// The Offline screen in the real main window, off screen: the list and its
// rows, the page's mod rows dragged by their grips, the keys, the launch
// bar, the choice menus and the Discard panel, each checked by the calls
// they send and by what they show.

#include "layout_checks.hpp"
#include "recorded_actions.hpp"
#include "shell_support.hpp"

#include "ui/bridge/offline_bridge.hpp"
#include "ui/src/ui_module.hpp"
#include "ui/theme/window_theme.hpp"
#include "ui/words/app_global.hpp"

#include <QColor>
#include <QImage>
#include <QQmlProperty>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tarnik::ui;

namespace {

// The id in a row view is 32 bits wide. Ids that don't fit go through set_profile_row_ids instead,
// as post_list shows.
ProfileListRowView profile(const char* name, std::int32_t id,
                           ProfileKind kind = ProfileKind::Standalone) {
    ProfileListRowView r;
    r.name = name;
    r.id = id;
    r.kind = static_cast<std::int32_t>(kind);
    return r;
}

// A head is a row of the same list with only its section set, so it takes up a row number:
// profiles after it are counted from past it.
ProfileListRowView head(ProfileSection section) {
    ProfileListRowView r;
    r.section = static_cast<std::int32_t>(section);
    return r;
}

// The two zeros are the source and the state, and false means not inherited, so each of these rows
// has a grip and a remove button.
std::vector<ProfileModRowView> own_mods(int count) {
    std::vector<ProfileModRowView> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({"Mod " + std::to_string(i), "1 MB", 0, 0, false});
    return rows;
}

// Each test calls open() first, because the pointers below are null until then. Input goes in as
// real mouse and key events, the bridge is filled by hand in place of the service, and the calls
// the screen sends are read back from `calls` as text, in order.
class OfflinePage : public ::testing::Test {
protected:
    void open(int width = 1280, int height = 800) {
        // The language is set before the window is built, so its texts are made in English
        // whatever the machine's locale.
        install_translations(QLocale(QLocale::English));
        main = open_main_window(width, height);
        // ASSERT_TRUE leaves the function with a bare return, so a helper that uses it, such as
        // this one and drag_grip, has to return void.
        ASSERT_TRUE(main);
        w = main->window();
        calls = RecordedActions::install(main->engine());
        offline = main->global<OfflineBridge>();
        main->go_to_page(static_cast<int>(Page::Offline));
        settle_frame(w);
        // take() returns the calls recorded so far and empties the record. Taking them here drops
        // what opening the page sent, so a test sees only its own calls.
        calls->take();
    }
    // Three rows: the modpacks' head, one modpack whose id is past 32 bits,
    // the others' head and one standalone profile.
    void post_list(bool selected_second = false) {
        auto big = profile("Big pack", 0, ProfileKind::Modpack);
        auto solo = profile("Solo", 7);
        solo.selected = selected_second;
        solo.favourite = true;
        // One id for each row, in the same order, with 0 for the heads. 4294967301 is 2^32 + 5, so
        // an id cut to 32 bits on its way would arrive as 5 and be noticed.
        offline->set_profile_row_ids({0, 4294967301LL, 0, 7});
        offline->profile_rows().replace(
            {head(ProfileSection::ModpacksHead), big, head(ProfileSection::OthersHead), solo});
        // The count is of profiles and leaves out the two heads, so it is 2 for a list of four
        // rows.
        offline->post_profile_count(2);
        settle_frame(w);
    }
    // Fills the page as the service would for profile 7, the "Solo" of post_list. Tests that post
    // a launch for this page must use the same id.
    void open_page(std::vector<ProfileModRowView> mods, bool unsaved = false) {
        offline->set_open_profile_id(7);
        offline->post_has_profile(true);
        offline->set_profile_name(QStringLiteral("Solo"));
        offline->post_unsaved(unsaved);
        offline->profile_mods().replace(std::move(mods));
        settle_frame(w);
    }
    // The screen is looked up on each call and not kept, since a test may leave the page and come
    // back to it.
    QQuickItem* screen() { return loaded_item(w, "screen_OfflineScreen"); }
    QQuickItem* in_screen(const char* name) {
        QQuickItem* s = screen();
        return s ? find_quietly(s, name) : nullptr;
    }
    // Null passes through, so a lookup inside a missing row gives null and fails the test's own
    // check instead of crashing.
    QQuickItem* in(QQuickItem* item, const char* name) {
        return item ? find_quietly(item, name) : nullptr;
    }
    // Visible alone isn't enough: an item laid out with no width can't be seen either.
    bool shown(QQuickItem* item) { return item && item->isVisible() && item->width() > 0; }
    QString text_of(QQuickItem* item) {
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    // Waits for a frame after the key, so whatever the key changed has reached the items before
    // the test looks at them.
    void press(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        key(w, k, m);
        settle_frame(w);
    }
    // Presses the grip of mod row `row`, moves by `dy` and releases there.
    void drag_grip(int row, int dy, Qt::MouseButton button = Qt::LeftButton) {
        QQuickItem* grip = in(in_screen(("mod_row_" + std::to_string(row)).c_str()), "mod_grip");
        ASSERT_TRUE(grip) << "row " << row;
        // The point is taken once, before the press. The later positions are measured from it, so
        // they stay right even if the grip moves along with the pointer.
        const QPoint at = centre_of(grip).toPoint();
        QTest::mousePress(w, button, Qt::NoModifier, at);
        // The pointer goes halfway first, so the drag gets an intermediate move as from a real
        // hand. The halving drops a fraction (17 gives 8), which doesn't matter as the next move
        // is by the full `dy`.
        QTest::mouseMove(w, at + QPoint(0, dy / 2));
        QTest::mouseMove(w, at + QPoint(0, dy));
        QTest::mouseRelease(w, button, Qt::NoModifier, at + QPoint(0, dy));
        settle_frame(w);
    }

    // Owns the window and its engine. `w` and `offline` point into it, so they hold good only
    // until it is reset or open() replaces it.
    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
    std::shared_ptr<RecordedActions> calls;
    OfflineBridge* offline = nullptr;
};

// The count and the rows are posted apart. No rows are posted in this test, so what changes
// between its two halves is the count alone: 0 shows the notice, 3 with an empty list doesn't.
TEST_F(OfflinePage, NoProfilesShowsTheNoticeAndNoHeads) {
    open();
    offline->post_profile_count(0);
    settle_frame(w);
    EXPECT_TRUE(shown(in_screen("no_profiles_notice")));
    EXPECT_FALSE(in_screen("profile_row_0")) << "no rows, no heads";
    EXPECT_EQ(text_of(in_screen("profile_count_text")), QStringLiteral("No profiles"));
    EXPECT_TRUE(shown(in_screen("no_profile_title")));

    // Profiles the search hides: the notice stays away.
    offline->post_profile_count(3);
    settle_frame(w);
    EXPECT_FALSE(shown(in_screen("no_profiles_notice")));
    EXPECT_EQ(text_of(in_screen("profile_count_text")), QStringLiteral("3 profiles"));
}

// Three clicks give two calls. The star lies inside its row, yet clicking it must not open the
// profile as well, and the head between the profiles must send nothing. The full list is compared,
// so an extra call fails too.
TEST_F(OfflinePage, RowsOpenAndStarTheirProfilesByTheStoredId) {
    open();
    post_list();
    // Heads are 28 px high and profiles 44 px, in one list with mixed heights.
    EXPECT_EQ(in_screen("profile_row_0")->height(), 28);
    EXPECT_EQ(in_screen("profile_row_1")->height(), 44);
    click(w, in_screen("profile_row_1"));
    click(w, in(in_screen("profile_row_3"), "profile_star_area"));
    // A head takes no click.
    click(w, in_screen("profile_row_2"));
    EXPECT_EQ(calls->take(), (Calls{"select_profile 4294967301", "toggle_favourite 7"}));
}

// The colour is checked twice: as the item's property, and as a pixel of the grabbed window, which
// also shows that nothing covers the background there.
TEST_F(OfflinePage, TheOpenProfilesRowHasTheSelectionColourInEachTheme) {
    open();
    for (bool light : {true, false}) {
        main->global<WindowTheme>()->set_light(light);
        // Posted again after the theme changes, with row 3 selected. Row 1 is the unselected one
        // to compare with.
        post_list(true);
        QQuickItem* background = in(in_screen("profile_row_3"), "profile_row_background");
        ASSERT_TRUE(background);
        const QColor want = light ? QColor(0xE4, 0xEE, 0xF9) : QColor(0x27, 0x36, 0x48);
        EXPECT_EQ(background->property("color").value<QColor>(), want) << light;
        const QImage image = w->grabWindow();
        // Sampled near the top right of the row, 20 px in and 4 px down, and mapped to window
        // coordinates because the grabbed image covers the whole window.
        const QPointF at = background->mapToScene(QPointF(background->width() - 20, 4));
        EXPECT_EQ(image.pixelColor(at.toPoint()).rgb(), want.rgb()) << light;
        // The other profile row isn't selected.
        EXPECT_EQ(in(in_screen("profile_row_1"), "profile_row_background")
                      ->property("color")
                      .value<QColor>()
                      .alpha(),
                  0);
    }
}

// The numbers sent are the row and the place it was dropped, worked out in rows of 36 px: 17 px
// stays at 2, 18 px gives 3. The screen sends a place before the list's start as it is (-3 for row
// 0 moved by -100) and also sends a drop that moves nothing.
TEST_F(OfflinePage, DraggingAGripSendsTheRowsMoved) {
    open();
    open_page(own_mods(5));
    struct Case {
        int row, dy;
        const char* sent;
    };
    const Case cases[] = {
        {2, 17, "move_mod 2 2"},    {2, 18, "move_mod 2 3"}, {2, -54, "move_mod 2 0"},
        {0, -100, "move_mod 0 -3"}, {3, 0, "move_mod 3 3"},  {1, 40, "move_mod 1 2"},
    };
    for (const auto& c : cases) {
        drag_grip(c.row, c.dy);
        EXPECT_EQ(calls->take(), Calls{c.sent}) << c.row << " " << c.dy;
    }
    // The same 40 px drag that moved row 1 by one place, made with the right button, must send
    // nothing.
    drag_grip(2, 40, Qt::RightButton);
    EXPECT_TRUE(calls->take().empty()) << "the right button";

    // A variant's modpack rows: no grip, no remove.
    auto mods = own_mods(3);
    // A row from the modpack carries both marks, as a variant's rows do: inherited, and source 2
    // for the words under its name.
    mods[0].inherited = true;
    mods[0].source = 2;
    open_page(mods);
    EXPECT_FALSE(in(in_screen("mod_row_0"), "mod_grip"));
    EXPECT_FALSE(in(in_screen("mod_row_0"), "mod_remove"));
    click(w, in_screen("mod_row_0"));
    EXPECT_TRUE(calls->take().empty());
    // The number sent counts from the top of the whole list, inherited rows included, so the third
    // row is 2.
    click(w, in(in_screen("mod_row_2"), "mod_remove"));
    EXPECT_EQ(calls->take(), Calls{"remove_mod 2"});
    EXPECT_EQ(text_of(in(in_screen("mod_row_0"), "mod_source")),
              QStringLiteral("From the modpack"));
}

// Checks that the key rules reach the screen: the same key gives different calls by profile,
// modifiers and phase.
TEST_F(OfflinePage, KeysSaveLaunchAndCancelFromTheKeyHandlerOnly) {
    open();
    // No profile: Ctrl+S goes on.
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(calls->take().empty());
    open_page(own_mods(1), true);
    main->go_to_page(static_cast<int>(Page::Offline));
    settle_frame(w);
    calls->take();
    press(Qt::Key_S, Qt::ControlModifier);
    press(Qt::Key_S);
    press(Qt::Key_Return, Qt::ControlModifier);
    // Three keys were pressed and two calls are expected: a plain S outside a field does nothing.
    EXPECT_EQ(calls->take(), (Calls{"save_profile", "launch_profile"}));
    // The calls expected after Escape and after Ctrl+Return in one phase; an empty list means the
    // key must send nothing.
    struct Case {
        LaunchPhase phase;
        Calls escape, control_return;
    };
    const Case cases[] = {
        {LaunchPhase::WaitingForSteam, {"cancel_launch"}, {}},
        {LaunchPhase::WaitingForSignIn, {"cancel_launch"}, {}},
        {LaunchPhase::DownloadingMods, {}, {}},
        {LaunchPhase::None, {}, {"launch_profile"}},
    };
    for (const auto& c : cases) {
        // The last value is the id of the profile being launched. It is 7, the one open_page
        // opens, so the launch belongs to this page.
        offline->post_launch(c.phase, LaunchEnd::None, {}, 7);
        settle_frame(w);
        press(Qt::Key_Escape);
        EXPECT_EQ(calls->take(), c.escape) << static_cast<int>(c.phase);
        press(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(calls->take(), c.control_return) << static_cast<int>(c.phase);
    }
    // In a field the screen's keys still act; what the field types stays
    // the field's.
    offline->post_launch(LaunchPhase::None, LaunchEnd::None, {}, 7);
    QQuickItem* name = in_screen("profile_name_field");
    click(w, name);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(calls->take(), Calls{"save_profile"}) << "Ctrl+S in the name field";
    press(Qt::Key_S);
    // One "s" was added to "Solo", which also shows that the Ctrl+S before it typed no letter.
    EXPECT_EQ(calls->take(), Calls{"set_name Solos"}) << "S in the name field";
}

// Typing in a field must not cut it off from the bridge: when another profile arrives, the box has
// to take its name. Otherwise the first name, edited, could be saved over the second profile.
TEST_F(OfflinePage, TheNameBoxFollowsTheOpenProfileAfterAnEdit) {
    open();
    open_page(own_mods(1));
    QQuickItem* name = in_screen("profile_name_field");
    ASSERT_TRUE(name);
    click(w, name);
    QTest::keyClick(w, 'x');
    press(Qt::Key_S, Qt::ControlModifier);
    // An edit sends the whole new name, not the letter typed.
    EXPECT_EQ(calls->take(), (Calls{"set_name Solox", "save_profile"}));
    // Another profile is opened: the box shows its name, and an edit is
    // made to that name, not to the first profile's.
    offline->set_open_profile_id(8);
    offline->set_profile_name(QStringLiteral("Duo"));
    settle_frame(w);
    EXPECT_EQ(text_of(name), QStringLiteral("Duo"));
    click(w, name);
    QTest::keyClick(w, 'y');
    settle_frame(w);
    EXPECT_EQ(calls->take(), Calls{"set_name Duoy"});
    // Typed after another profile was asked for, before its page came, an
    // edit is the page's being left: it is dropped, never sent to the one
    // opening.
    post_list();
    // Takes the row's number, 1, and sends the id stored for that row. From here until the new id
    // is posted, the page still shows the old profile.
    offline->select_profile(1);
    EXPECT_EQ(calls->take(), Calls{"select_profile 4294967301"});
    click(w, name);
    QTest::keyClick(w, 'z');
    settle_frame(w);
    EXPECT_EQ(calls->take(), Calls{}) << "an edit of the page being left";
    // The awaited id arrives and edits count again. The "z" typed in between must have left no
    // trace, so the next edit sends "Big packx".
    offline->set_open_profile_id(4294967301LL);
    offline->set_profile_name(QStringLiteral("Big pack"));
    settle_frame(w);
    EXPECT_EQ(text_of(name), QStringLiteral("Big pack"));
    click(w, name);
    QTest::keyClick(w, 'x');
    settle_frame(w);
    EXPECT_EQ(calls->take(), Calls{"set_name Big packx"});

    // The launch options' extra arguments follow the open profile likewise.
    QQuickItem* args = in_screen("extra_args_field");
    ASSERT_TRUE(args);
    click(w, args);
    QTest::keyClick(w, 'z');
    // A value posted after typing replaces the typed "z", so the field holds exactly what was
    // posted.
    offline->post_extra_args(QStringLiteral("-window"));
    settle_frame(w);
    EXPECT_EQ(text_of(args), QStringLiteral("-window"));
}

// Walks one page through the states of its bar: nothing to save, unsaved, waiting for Steam,
// checking mods, and the ways a launch can end.
TEST_F(OfflinePage, TheLaunchBarFollowsThePhaseAndTheSavedState) {
    open();
    App* app = main->global<App>();
    // Signed in first, because without Steam the idle button reads "Start Steam and launch"
    // instead of "Launch Local".
    app->post_steam_state(SteamState::SignedIn);
    open_page(own_mods(1));
    QQuickItem* save = in_screen("save_button");
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->isEnabled()) << "nothing to save";
    // Clicking the disabled button shows that it is truly dead and not merely drawn grey.
    click(w, save);
    EXPECT_TRUE(calls->take().empty());
    offline->post_unsaved(true);
    settle_frame(w);
    EXPECT_TRUE(save->isEnabled());
    click(w, save);
    EXPECT_EQ(calls->take(), Calls{"save_profile"});
    EXPECT_EQ(text_of(in_screen("launch_label")), QStringLiteral("Launch Local"));
    EXPECT_TRUE(in_screen("launch_key_hint"));
    click(w, in_screen("launch_button"));
    EXPECT_EQ(calls->take(), Calls{"launch_profile"});

    offline->post_launch(LaunchPhase::WaitingForSteam, LaunchEnd::None, {}, 7);
    settle_frame(w);
    EXPECT_EQ(text_of(in_screen("launch_label")), QStringLiteral("Waiting for Steam…"));
    EXPECT_FALSE(in_screen("launch_key_hint"));
    click(w, in_screen("launch_button"));
    click(w, in_screen("cancel_launch_button"));
    EXPECT_EQ(calls->take(), Calls{"cancel_launch"}) << "a running launch's button takes no click";

    offline->post_launch(LaunchPhase::CheckingMods, LaunchEnd::None, {}, 7);
    settle_frame(w);
    // Cancel is offered while waiting for Steam but is gone once the mods are being checked.
    EXPECT_FALSE(in_screen("cancel_launch_button"));
    EXPECT_TRUE(shown(in_screen("offline_checking_line")));

    // The end: hidden for none and unreported, amber for mods ready, red else.
    const std::pair<LaunchEnd, const char*> ends[] = {{LaunchEnd::None, nullptr},
                                                      {LaunchEnd::Unreported, nullptr},
                                                      {LaunchEnd::ModsReadyNotLaunched, "#8f5a00"},
                                                      {LaunchEnd::DayZDidNotStart, "#bc2f3e"}};
    // The colours in the table are the light theme's, so that theme is set before they are
    // compared.
    main->global<WindowTheme>()->set_light(true);
    for (auto [end, colour] : ends) {
        offline->post_launch(LaunchPhase::None, end, QStringLiteral("exit 3"), 7);
        settle_frame(w);
        QQuickItem* title = in_screen("outcome_title");
        // A null colour in the table means that no title may exist. Comparing the two conditions
        // catches both a missing title and one that shouldn't be there.
        EXPECT_EQ(title != nullptr, colour != nullptr) << static_cast<int>(end);
        // EXPECT_EQ doesn't stop the test, so this guard keeps a failed row from reading through a
        // null title or a null colour.
        if (title && colour) {
            EXPECT_EQ(title->property("color").value<QColor>().name(), QString::fromLatin1(colour));
        }
    }
    // Another profile's end isn't this page's.
    offline->post_launch(LaunchPhase::None, LaunchEnd::DayZDidNotStart, {}, 8);
    settle_frame(w);
    EXPECT_FALSE(in_screen("outcome_title"));
}

// The names are posted before the menu opens. A choice closes the menu and sends a row number,
// with 0 for the default name.
TEST_F(OfflinePage, MenusOpenUnderTheirFieldsAndSendTheRowsNumber) {
    open();
    offline->post_player_names({QStringLiteral("Night Owl"), QStringLiteral("Zoë")});
    offline->post_default_player_name(QStringLiteral("Survivor"));
    open_page(own_mods(1));
    QQuickItem* field = in_screen("player_name_field");
    ASSERT_TRUE(field);
    click(w, field);
    EXPECT_EQ(offline->menu_kind(), OfflineMenu::PlayerName);
    QQuickItem* menu = in_screen("offline_menu");
    ASSERT_TRUE(menu);
    // Both corners are mapped to window coordinates, because the field and the menu may have
    // different parents and their own x values can't be compared.
    const QPointF corner = field->mapToScene(QPointF(0, 0));
    const QPointF placed = menu->mapToScene(QPointF(0, 0));
    EXPECT_EQ(placed.x(), corner.x());
    // Kept above the status bar when the field is low on the page.
    EXPECT_LE(placed.y() + menu->height(), w->height() - 24 - 4 + 0.5);

    // The catcher only closes it.
    click_at(w, QPointF(w->width() - 30, 100));
    EXPECT_EQ(offline->menu_kind(), OfflineMenu::None);
    EXPECT_TRUE(calls->take().empty());

    // Choosing a row closes the menu, so the field is clicked again for the second one. Row 0 is
    // the default and row 2 the second name, "Zoë".
    for (int row : {0, 2}) {
        click(w, field);
        click(w, in_screen(("offline_menu_row_" + std::to_string(row)).c_str()));
        EXPECT_EQ(offline->menu_kind(), OfflineMenu::None);
    }
    EXPECT_EQ(calls->take(), (Calls{"set_player_name 0", "set_player_name 2"}));

    click(w, in_screen("profile_folder_field"));
    // Row 1 of the folder menu is "Choose a folder…"; row 0 would be the account's own folder.
    click(w, in_screen("offline_menu_row_1"));
    EXPECT_EQ(calls->take(), Calls{"choose_profile_folder 1"});
}

// In a small window the page is narrower than its rows: every control of
// the header, the kind and build rows, each mod row, the add row and the
// launch options stays where the page's scroll areas can bring it.
TEST_F(OfflinePage, EveryControlOfThePageIsReachableInASmallWindow) {
    // A new window is opened for each size, so no layout is carried over from the size before.
    for (QSize size : tarnik::ui::test::layout_sizes) {
        SCOPED_TRACE(tarnik::ui::test::size_name(size));
        open(size.width(), size.height());
        post_list(true);
        // A variant is used because it belongs to a modpack, and the modpack field is one of the
        // controls looked for below.
        offline->post_kind(ProfileKind::Variant);
        offline->post_parent_name(QStringLiteral("Big pack"));
        open_page(own_mods(3));
        // Away and back in the other theme, as a snapshot run goes: the page
        // lays itself out again without a loop.
        main->go_to_page(static_cast<int>(Page::Servers));
        // A frame is drawn on the other page before going back, so the Offline page really leaves
        // the view between the two changes.
        settle_frame(w);
        main->global<WindowTheme>()->set_light(true);
        main->go_to_page(static_cast<int>(Page::Offline));
        settle_frame(w);
        const char* controls[] = {
            "profile_name_field",  "duplicate_button",     "share_button",
            "delete_button",       "kind_choice",          "modpack_field",
            "branch_choice",       "auto_order_button",    "workshop_field",
            "add_workshop_button", "add_installed_button", "add_folder_button",
            "extra_args_field",    "player_name_field",    "profile_folder_field",
            "open_folder_button",  "fix_mods_choice",      "auto_launch_choice",
            "edit_overlay_button", "save_button",          "launch_button"};
        for (const char* name : controls) {
            QQuickItem* item = in_screen(name);
            ASSERT_TRUE(item) << name;
            EXPECT_TRUE(tarnik::ui::test::reachable(w, item)) << name;
        }
        for (int row = 0; row < 3; ++row) {
            QQuickItem* mod = in_screen(("mod_row_" + std::to_string(row)).c_str());
            ASSERT_TRUE(mod) << row;
            // The mods are the profile's own, since an inherited row has no remove button to
            // reach.
            for (const char* name : {"mod_state", "mod_remove"}) {
                QQuickItem* item = in(mod, name);
                ASSERT_TRUE(item) << name;
                EXPECT_TRUE(tarnik::ui::test::reachable(w, item)) << row << " " << name;
            }
        }
        // Closes this window before the next size opens. `w` and `offline` must not be used again
        // until open() has set them.
        main.reset();
    }
}

// With unsaved changes, opening another profile or making a new one first raises the panel and
// sends nothing. Escape drops the request, Return carries it out.
TEST_F(OfflinePage, DiscardAsksBeforeTheUnsavedChangesGo) {
    open();
    post_list();
    open_page(own_mods(1), true);
    click(w, in_screen("profile_row_1"));
    EXPECT_EQ(offline->open_panel(), OfflinePanel::Discard);
    EXPECT_TRUE(calls->take().empty());
    // Searched from the window's content and not from the screen, because the panel lies over the
    // page.
    QQuickItem* title = find_quietly(w->contentItem(), "panel_title");
    EXPECT_EQ(text_of(title), QStringLiteral("Discard the changes to Solo?"));
    press(Qt::Key_Escape);
    EXPECT_EQ(offline->open_panel(), OfflinePanel::None) << "Escape keeps editing";
    EXPECT_TRUE(calls->take().empty());

    click(w, in_screen("new_profile_button"));
    EXPECT_EQ(offline->open_panel(), OfflinePanel::Discard);
    press(Qt::Key_Return);
    EXPECT_EQ(offline->open_panel(), OfflinePanel::None);
    // Only the second request is sent. The profile clicked before Escape was forgotten and must
    // not be opened now.
    EXPECT_EQ(calls->take(), Calls{"new_profile"});
}

// ---- The panels over the page: the mod picker, share and delete ----

std::vector<PickerModRowView> installed(int count, int chosen) {
    std::vector<PickerModRowView> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({std::to_string(1559212040 + i), "Installed " + std::to_string(i), "12 MB",
                        i < chosen});
    return rows;
}

// Adds lookups over the whole window, as the panels aren't inside the screen, and opens a panel by
// setting the bridge's state instead of clicking through the page.
class OfflinePanels : public OfflinePage {
protected:
    QQuickItem* in_window(const char* name) { return find_quietly(w->contentItem(), name); }
    void open_panel(OfflinePanel panel) {
        offline->set_open_panel(panel);
        settle_frame(w);
    }
};

// Goes through the picker's footer for none, one and several chosen mods, then its rows, its
// backdrop and its search field.
TEST_F(OfflinePanels, ThePickerAddsOnlyWhatIsChosen) {
    open();
    open_page(own_mods(1));
    struct Case {
        int chosen;
        const char* label;
        bool enabled;
        Calls on_return;
    };
    // With nothing chosen, the button is disabled and Return must be dead as well, or the key
    // would get round the button.
    const Case cases[] = {
        {0, "Add 0 mods", false, {}},
        {1, "Add 1 mod", true, {"add_picked_mods"}},
        {3, "Add 3 mods", true, {"add_picked_mods"}},
    };
    for (const auto& c : cases) {
        offline->picker_rows().replace(installed(4, c.chosen));
        offline->post_picker_chosen_count(c.chosen);
        open_panel(OfflinePanel::ModPicker);
        QQuickItem* add = in_window("picker_add_button");
        ASSERT_TRUE(add);
        EXPECT_EQ(text_of(add), QString::fromUtf8(c.label));
        EXPECT_EQ(add->isEnabled(), c.enabled) << c.chosen;
        EXPECT_EQ(text_of(in_window("panel_note")),
                  QString::number(c.chosen) +
                      QStringLiteral(" chosen · mods already in this profile aren't listed"));
        EXPECT_EQ(text_of(in_window("panel_subtitle")), QStringLiteral("To Solo"));
        press(Qt::Key_Return);
        EXPECT_EQ(calls->take(), c.on_return) << c.chosen;
        // Closed after each case, so that the next one opens the panel afresh with its own rows
        // and count.
        open_panel(OfflinePanel::None);
    }

    // A row's click asks to flip it; arrows and the backdrop do nothing.
    offline->post_picker_chosen_count(0);
    open_panel(OfflinePanel::ModPicker);
    click(w, in_window("picker_row_2"));
    click(w, in_window("picker_row_2"));
    press(Qt::Key_Down);
    press(Qt::Key_Up);
    // A point in the window's corner, outside the card. Unlike a menu, the picker stays open, so a
    // stray click doesn't lose the choice.
    click_at(w, QPointF(5, 5));
    EXPECT_EQ(calls->take(), (Calls{"toggle_picked_mod 2", "toggle_picked_mod 2"}));
    EXPECT_EQ(offline->open_panel(), OfflinePanel::ModPicker);
    press(Qt::Key_Escape);
    EXPECT_EQ(offline->open_panel(), OfflinePanel::None);
    EXPECT_TRUE(calls->take().empty());

    // The search field sends each edit whole.
    offline->set_picker_search(QString());
    open_panel(OfflinePanel::ModPicker);
    click(w, in_window("picker_search"));
    // Two keys with no frame between them still give two calls, each with the full text so far,
    // and none is merged away.
    QTest::keyClick(w, 'd');
    QTest::keyClick(w, 'z');
    settle_frame(w);
    EXPECT_EQ(calls->take(), (Calls{"picker_search_changed d", "picker_search_changed dz"}));
    // Enter in the search adds, as the button's key cap says; Esc closes.
    offline->post_picker_chosen_count(1);
    settle_frame(w);
    press(Qt::Key_Return);
    EXPECT_EQ(calls->take(), Calls{"add_picked_mods"});
    press(Qt::Key_Escape);
    EXPECT_EQ(offline->open_panel(), OfflinePanel::None);
}

// A list of 2,000 mods must stay cheap to open: the first row exists as an item and the last
// doesn't. The card also keeps 40 px of the window's height free, so in a window of 800 it is at
// most 760 high.
TEST_F(OfflinePanels, ThePickerMakesOnlyTheRowsInView) {
    open();
    open_page(own_mods(1));
    offline->picker_rows().replace(installed(2000, 0));
    open_panel(OfflinePanel::ModPicker);
    EXPECT_TRUE(in_window("picker_row_0"));
    EXPECT_FALSE(in_window("picker_row_1999"));
    QQuickItem* card = in_window("panel_card");
    ASSERT_TRUE(card);
    EXPECT_LE(card->height(), w->height() - 40 + 0.5);
}

// The number sent is the way of sharing: 0 with the modpack, 1 standalone. The braces in the
// modpack's name must show as they are.
TEST_F(OfflinePanels, ShareSendsTheChosenWayOnce) {
    open();
    open_page(own_mods(1));
    offline->post_parent_name(QStringLiteral("Base {}"));
    offline->set_share_mode(ShareMode::WithModpack);
    open_panel(OfflinePanel::Share);
    EXPECT_EQ(text_of(in_window("panel_title")), QStringLiteral("Share Solo"));
    EXPECT_EQ(text_of(in_window("panel_subtitle")), QStringLiteral("A variant of Base {}"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_EQ(calls->take(), Calls{"share_variant 0"}) << "a second Return waits for the service";

    // Closing and reopening the panel ends the wait for the service, so the next Return can send
    // again.
    open_panel(OfflinePanel::None);
    open_panel(OfflinePanel::Share);
    click(w, in_window("share_standalone"));
    EXPECT_EQ(offline->share_mode(), ShareMode::Standalone);
    // The chosen card's marker has a ring 5 px wide and the other's is 1 px, which is how the
    // choice is seen.
    for (auto [card, ring] :
         {std::pair{"share_standalone", 5}, std::pair{"share_with_modpack", 1}}) {
        QQuickItem* marker = in(in_window(card), "choice_card_marker");
        ASSERT_TRUE(marker) << card;
        // border.width is a property inside a group. QQmlProperty follows the dotted name, which
        // QObject::property would not.
        EXPECT_EQ(QQmlProperty::read(marker, QStringLiteral("border.width")).toInt(), ring) << card;
    }
    press(Qt::Key_Return);
    EXPECT_EQ(calls->take(), Calls{"share_variant 1"});

    // Escape, the close button and Cancel only close.
    for (const char* closer : {"", "panel_close", "share_cancel_button"}) {
        open_panel(OfflinePanel::None);
        open_panel(OfflinePanel::Share);
        if (*closer)
            click(w, in_window(closer));
        else
            press(Qt::Key_Escape);
        EXPECT_EQ(offline->open_panel(), OfflinePanel::None) << closer;
    }
    // Taken after the whole loop, so a call sent by any way of closing would show up here.
    EXPECT_TRUE(calls->take().empty());
}

// The body's text depends on the kind, since deleting a modpack changes its variants too. Then
// each way of closing must delete nothing, and confirming twice must delete once.
TEST_F(OfflinePanels, DeleteSaysWhatGoesAndDeletesOnce) {
    open();
    open_page(own_mods(1));
    const std::pair<ProfileKind, const char*> kinds[] = {
        {ProfileKind::Modpack, "The profile goes. Its variants become standalone profiles and "
                               "keep its mods. The mods stay installed."},
        {ProfileKind::Variant, "The profile goes. The mods stay installed."},
        {ProfileKind::Standalone, "The profile goes. The mods stay installed."},
    };
    for (auto [kind, body] : kinds) {
        // The kind is posted while the panel is closed, so the text is checked as it stands when
        // the panel opens.
        offline->post_kind(kind);
        open_panel(OfflinePanel::Delete);
        EXPECT_EQ(text_of(in_window("panel_title")), QStringLiteral("Delete Solo?"));
        EXPECT_EQ(text_of(in_window("delete_body")), QString::fromUtf8(body));
        open_panel(OfflinePanel::None);
    }
    for (const char* closer : {"", "panel_close", "delete_cancel_button"}) {
        open_panel(OfflinePanel::Delete);
        if (*closer)
            click(w, in_window(closer));
        else
            press(Qt::Key_Escape);
        EXPECT_EQ(offline->open_panel(), OfflinePanel::None) << closer;
    }
    EXPECT_TRUE(calls->take().empty());
    open_panel(OfflinePanel::Delete);
    // Return and the button are two ways to the same action, so the wait for the service has to
    // hold for both together, not for each on its own.
    press(Qt::Key_Return);
    click(w, in_window("delete_button"));
    EXPECT_EQ(calls->take(), Calls{"delete_profile"}) << "one delete until the service answers";
}

} // namespace

// The remove and edit panels of the Servers screen in the real main window:
// what they show from the bridge, and what their keys and buttons ask of the
// program.

#include "recorded_actions.hpp"
#include "shell_support.hpp"
#include "ui/tests/in_view.hpp"

#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/server_panels_extra_bridge.hpp"
#include "ui/shell/shell.hpp"
#include "ui/theme/window_theme.hpp"

#include <QDir>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

using namespace tarnik::ui;

namespace {

// Each test gets a main window of its own. RecordedActions stands in for the program's actions, so
// a key or button leaves only a name in calls and nothing is carried out. A panel therefore stays
// open after Esc or Cancel until the test itself sets open_panel to None.
class ServerPanelsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = open_main_window();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use w,
        // calls and panels without checking them.
        ASSERT_TRUE(main);
        w = main->window();
        calls = RecordedActions::install(main->engine());
        panels = main->global<ServerPanelsBridge>();
    }

    // Posts the texts before opening, so the panel loads with them in place. The grabbed picture
    // is thrown away: the grab is there to make the window polish and render a frame, so that
    // sizes and positions are current. The result is null when the layer isn't loaded, which
    // callers assert on.
    QQuickItem* open_remove(const char* name, const char* address) {
        panels->post_panel_title(QString::fromUtf8(name));
        panels->post_panel_subtitle(QString::fromUtf8(address));
        panels->set_open_panel(ServerPanel::RemoveQuestion);
        settle();
        (void)w->grabWindow();
        return loaded_item(w, "layer_RemovePanel");
    }

    std::shared_ptr<MainWindow> main;
    // w and panels are plain pointers reached through main, which has to be held for as long as
    // they are used.
    QQuickWindow* w = nullptr;
    std::shared_ptr<RecordedActions> calls;
    ServerPanelsBridge* panels = nullptr;
};

} // namespace

TEST_F(ServerPanelsWindowTest, RemovePanelNamesTheServerAndAnswersWithItsKeysAndButtons) {
    // The tags in the name are deliberate. Server names are outside text, and a text item that
    // guessed the format could render them as bold, so the subtitle must show them letter for
    // letter.
    QQuickItem* panel = open_remove("Namalsk <b>PvE</b>", "1.2.3.4:2302");
    ASSERT_TRUE(panel);
    auto part = [&](const char* name) { return find_quietly(panel, name); };
    EXPECT_EQ(part("panel_title")->property("text").toString(), "Remove this server?");
    EXPECT_EQ(part("panel_subtitle")->property("text").toString(),
              "Namalsk <b>PvE</b> · 1.2.3.4:2302");
    EXPECT_EQ(part("panel_subtitle")->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_TRUE(part("panel_icon")->isVisible());
    EXPECT_TRUE(part("remove_explanation")->isVisible());
    // take hands over the recorded names and empties the list. Calling it here drops whatever
    // opening recorded, so the next check sees only what follows.
    calls->take();

    // The keys work at once, without a click; the arrows are swallowed.
    key(w, Qt::Key_Up);
    key(w, Qt::Key_Down);
    click_at(w, QPointF(5, 5)); // the backdrop
    EXPECT_EQ(calls->take(), Calls{});
    key(w, Qt::Key_Escape);
    EXPECT_EQ(calls->take(), Calls{"close_server_panel"});
    // Return and the keypad's Enter are different key codes in Qt, so both are pressed. The panel
    // is still open after the Esc above because that call was only recorded.
    key(w, Qt::Key_Return);
    key(w, Qt::Key_Enter);
    EXPECT_EQ(calls->take(), (Calls{"confirm_remove", "confirm_remove"}))
        << "each press asks; the list service removes once";
    click(w, part("panel_close"));
    click(w, part("remove_cancel"));
    click(w, part("remove_confirm"));
    EXPECT_EQ(calls->take(), (Calls{"close_server_panel", "close_server_panel", "confirm_remove"}));

    // Closing goes through the bridge, as the program would do it. The layer is then unloaded
    // rather than hidden, so the lookup finds nothing.
    panels->set_open_panel(ServerPanel::None);
    settle();
    EXPECT_FALSE(loaded_item(w, "layer_RemovePanel"));
}

TEST_F(ServerPanelsWindowTest, RemovePanelKeepsItsMarginsAndTheAddressOfANamelessServer) {
    // The card keeps 20 pixels free on each side and stops growing at 460. At width 300 it is 260
    // wide with x = 20; at 1000 it is 460 wide with x = 270. The height limit of 760 is the
    // window's 800 less the same 20 at top and bottom.
    struct Case {
        int width;
        int height;
        double card_width;
        double card_height_at_most;
    };
    for (const Case& c : {Case{300, 800, 260, 760}, Case{1000, 800, 460, 760}}) {
        resize_window(w, c.width, c.height);
        QQuickItem* panel = open_remove("", "1.2.3.4:2302");
        ASSERT_TRUE(panel);
        QQuickItem* card = find_quietly(panel, "panel_card");
        ASSERT_TRUE(card);
        EXPECT_EQ(card->width(), c.card_width) << c.width;
        EXPECT_EQ(card->x(), (c.width - c.card_width) / 2) << c.width;
        EXPECT_LE(card->height(), c.card_height_at_most) << c.width << "x" << c.height;
        // With an empty name the separator stays, so the subtitle starts with it and the address
        // is still there to tell which server is meant.
        EXPECT_EQ(find_quietly(panel, "panel_subtitle")->property("text").toString(),
                  " · 1.2.3.4:2302");
        // Closing between the sizes unloads the panel, so the next width is measured on a newly
        // loaded one.
        panels->set_open_panel(ServerPanel::None);
        settle();
    }
}

namespace {

// Adds the second bridge, which holds the edit form's fields. The remove panel's helper stays
// available, and the snapshot test uses both.
class EditPanelWindowTest : public ServerPanelsWindowTest {
protected:
    void SetUp() override {
        ServerPanelsWindowTest::SetUp();
        form = main->global<ServerPanelsExtraBridge>();
    }

    // The form as the list service fills it at opening.
    QQuickItem* open_edit() {
        // Every value set here is overwritten at each opening, so a test changes these after
        // open_edit. Values not listed, such as kind, address_changes, profile_folder and the
        // Discover offer, keep what they had, so a test sets those before opening.
        panels->post_panel_title(QStringLiteral("Namalsk"));
        panels->post_panel_subtitle(QStringLiteral("1.2.3.4:2302"));
        form->set_name(QStringLiteral("Namalsk"));
        form->set_address(QStringLiteral("1.2.3.4"));
        form->post_stored_address(QStringLiteral("1.2.3.4"));
        form->set_game_port(QStringLiteral("2302"));
        form->set_query_port(QString());
        form->post_group_names({QStringLiteral("Friends"), QStringLiteral("Weekend")});
        // The choice is an index into the names posted above: 0 is Friends, 1 is Weekend, and -1
        // means no group.
        form->set_group_choice(-1);
        form->set_wipe_date_text(QStringLiteral("01/03/2025"));
        // The days-left tag shows only while the typed date matches this loaded one, so both get
        // the same text.
        form->post_loaded_wipe_date(QStringLiteral("01/03/2025"));
        form->post_wipe_days_left(3);
        form->set_wipe_date_invalid(false);
        form->post_password_state(tarnik::ui::PasswordState::Stored);
        form->set_advanced_open(false);
        form->post_save_error(SaveError::None);
        panels->set_open_panel(ServerPanel::Edit);
        laid_out();
        return loaded_item(w, "layer_EditPanel");
    }
    // Call this after changing the bridge and before reading geometry or visibility, or clicking:
    // it lets pending events run, then forces a frame as open_remove does.
    void laid_out() {
        settle();
        (void)w->grabWindow();
    }
    // Looks the panel up anew on each call, because closing and reopening replaces its items.
    // Gives null when the edit panel isn't loaded.
    QQuickItem* part(const char* name) {
        QQuickItem* panel = loaded_item(w, "layer_EditPanel");
        return panel ? find_quietly(panel, name) : nullptr;
    }
    // False both for a part that is hidden and for one that doesn't exist, so a check that
    // something is not shown passes in either case.
    bool shown(const char* name) {
        QQuickItem* item = part(name);
        return item && item->isVisible();
    }
    // Has no null check, so use it only for a part known to be loaded; shown copes with a missing
    // one.
    QString text_of(const char* name) { return part(name)->property("text").toString(); }
    // Scrolls the form, once laid out, so that `item` shows, for a click on
    // it.
    void into_view(QQuickItem* item) {
        // An empty string means the item is in view; otherwise the string says what went wrong.
        // The ASSERT leaves only this helper, so the calling test carries on after a failure.
        const std::string why = tarnik::ui::test::bring_into_view(item);
        ASSERT_TRUE(why.empty()) << why;
    }

    ServerPanelsExtraBridge* form = nullptr;
};

} // namespace

TEST_F(EditPanelWindowTest, SaveWaitsForAnAddressAndPortsAndNamesTheFirstProblem) {
    ASSERT_TRUE(open_edit());
    EXPECT_EQ(text_of("panel_title"), "Edit server");
    EXPECT_EQ(text_of("panel_subtitle"), "Namalsk · 1.2.3.4:2302 · not on Discover");
    EXPECT_FALSE(shown("edit_row_address_changes"));
    EXPECT_EQ(text_of("panel_note"),
              "Anything left on Default follows the group, then your global settings.");
    calls->take();

    // An empty problem means that Save is allowed. The two marks say which port fields must show
    // an error, whatever problem the button names.
    struct Case {
        const char* address;
        const char* game;
        const char* query;
        const char* problem;
        bool game_marked;
        bool query_marked;
    };
    // Problems are named in the order address, game port, query port, but fields are marked
    // independently: with no address and game port 0, the note asks for the address while the game
    // port is marked as well. The query port may be empty, the game port may not. A plus sign and
    // leading zeros pass, as in +02302; a space or 0 doesn't.
    const Case cases[] = {
        {"1.2.3.4", "2302", "", "", false, false},
        {"1.2.3.4", "+02302", "27016", "", false, false},
        {"", "0", "", "type an address", true, false},
        {"h", "", "", "fix the game port", true, false},
        {"h", " 2302", "", "fix the game port", true, false},
        {"h", "2302", "0", "fix the query port", false, true},
        {"h", "2302", " ", "fix the query port", false, true},
    };
    for (const auto& c : cases) {
        form->set_address(QString::fromUtf8(c.address));
        form->set_game_port(QString::fromUtf8(c.game));
        form->set_query_port(QString::fromUtf8(c.query));
        laid_out();
        const std::string at = std::string(c.address) + "|" + c.game + "|" + c.query;
        QQuickItem* save = part("edit_save");
        EXPECT_EQ(save->isEnabled(), std::string(c.problem).empty()) << at;
        EXPECT_EQ(save->property("disabled_note").toString(), QString::fromUtf8(c.problem)) << at;
        EXPECT_EQ(part("edit_game_port")->property("error").toBool(), c.game_marked) << at;
        EXPECT_EQ(part("edit_query_port")->property("error").toBool(), c.query_marked) << at;
        EXPECT_EQ(shown("edit_ports_error"), c.game_marked || c.query_marked) << at;
        // Return must obey the same condition as the button, so a form with a problem records
        // nothing.
        key(w, Qt::Key_Return);
        EXPECT_EQ(calls->take(), std::string(c.problem).empty() ? Calls{"save_edit"} : Calls{})
            << at;
    }

    // The last case left a space in the query port. Emptying it makes the form valid again (h,
    // 2302, no query port), so the button can be clicked.
    form->set_query_port(QString());
    laid_out();
    click(w, part("edit_save"));
    EXPECT_EQ(calls->take(), Calls{"save_edit"});
    key(w, Qt::Key_Up);
    key(w, Qt::Key_Down);
    EXPECT_EQ(calls->take(), Calls{});
    key(w, Qt::Key_Escape);
    click(w, part("edit_cancel"));
    EXPECT_EQ(calls->take(), (Calls{"close_server_panel", "close_server_panel"}));

    // The save error takes the place of the hint about Default in the same note line.
    form->post_save_error(SaveError::AddressTaken);
    EXPECT_EQ(text_of("panel_note"), "Another saved server has this address and game port.");
    form->post_save_error(SaveError::Other);
    EXPECT_EQ(text_of("panel_note"), "Couldn't save. Try again; the log says why.");
}

// Esc in a field the user types into gives the keys back to the panel and
// keeps what was typed; only the next Esc closes the panel.
TEST_F(EditPanelWindowTest, EscInAFieldLeavesTheFieldAndKeepsTheEdits) {
    ASSERT_TRUE(open_edit());
    QQuickItem* address = part("edit_address");
    // The field may lie outside the visible part of the form, where a click would miss it.
    into_view(address);
    click(w, address);
    // Without focus the typed keys would go to the panel, so there is no point in going on.
    ASSERT_TRUE(address->property("focused").toBool());
    QTest::keyClick(w, Qt::Key_End);
    QTest::keyClick(w, '5');
    EXPECT_EQ(form->address(), "1.2.3.45");
    calls->take();

    key(w, Qt::Key_Escape);
    EXPECT_EQ(calls->take(), Calls{}) << "the panel stays with the edit";
    EXPECT_FALSE(address->property("focused").toBool());
    EXPECT_EQ(form->address(), "1.2.3.45");
    EXPECT_EQ(panels->open_panel(), ServerPanel::Edit);
    key(w, Qt::Key_Escape);
    EXPECT_EQ(calls->take(), Calls{"close_server_panel"});
}

TEST_F(EditPanelWindowTest, TheFormFollowsTheWindowsWidthAndTheAdvancedToggle) {
    // The label column changes between 1100 and 1101: 150 wide up to 1100, 172 above it. The card
    // is 640 at most and otherwise leaves 20 on each side, so a window of 500 gives 460.
    struct Case {
        int width;
        double card;
        double label;
    };
    for (const Case& c :
         {Case{1101, 640, 172}, Case{1100, 640, 150}, Case{500, 460, 150}, Case{2000, 640, 172}}) {
        resize_window(w, c.width, 800);
        ASSERT_TRUE(open_edit());
        EXPECT_EQ(part("panel_card")->width(), c.card) << c.width;
        // Rows share the name edit_row_label for their label, so the search has to start from the
        // row that is meant.
        QQuickItem* label = find_quietly(part("edit_row_ports"), "edit_row_label");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->width(), c.label) << c.width;
        // The name's source beside its field, and the hint under both, in
        // the control column: the label column holds the title alone.
        QQuickItem* row = part("edit_row_name");
        // The three items may have different parents, so their rectangles are mapped into the
        // row's coordinates before they are compared.
        const QRectF name =
            part("edit_name")->mapRectToItem(row, part("edit_name")->boundingRect());
        QQuickItem* choice_item = part("edit_name_source");
        const QRectF choice = choice_item->mapRectToItem(row, choice_item->boundingRect());
        QQuickItem* hint_item = part("edit_name_hint");
        const QRectF hint = hint_item->mapRectToItem(row, hint_item->boundingRect());
        // The choice starts right of the field and above its bottom edge, which together show that
        // it hasn't wrapped to the next line. The hint is then held against the lower of the two
        // bottoms.
        EXPECT_GE(choice.left(), name.right()) << c.width;
        EXPECT_LT(choice.top(), name.bottom()) << c.width;
        EXPECT_GE(hint.top(), std::max(name.bottom(), choice.bottom())) << c.width;
        EXPECT_GE(hint.left(), c.label) << c.width;
        // The row's built-in hint stays hidden because this row shows edit_name_hint in the
        // control column instead.
        EXPECT_FALSE(find_quietly(row, "edit_row_hint")->isVisible()) << c.width;
        panels->set_open_panel(ServerPanel::None);
        settle();
    }

    resize_window(w, 1280, 800);
    ASSERT_TRUE(open_edit());
    // The toggle is the form's last row: scrolled to, to be clicked.
    into_view(part("edit_advanced_area"));
    // The chevron is turned by -90 degrees while the rows are closed and stands at 0 when they are
    // open.
    EXPECT_EQ(part("edit_advanced_chevron")->rotation(), -90);
    click(w, part("edit_advanced_area"));
    EXPECT_TRUE(form->advanced_open());
    laid_out();
    EXPECT_EQ(part("edit_advanced_chevron")->rotation(), 0);
    click(w, part("edit_advanced_area"));
    EXPECT_FALSE(form->advanced_open());
}

TEST_F(EditPanelWindowTest, WipeTagAndErrorFollowTheTypedDate) {
    ASSERT_TRUE(open_edit());
    EXPECT_TRUE(shown("edit_wipe_tag"));
    EXPECT_EQ(text_of("edit_wipe_days_left"), "3 days left");
    EXPECT_FALSE(shown("edit_wipe_error"));

    // Save marked the text: the error shows until the next edit.
    form->set_wipe_date_invalid(true);
    laid_out();
    EXPECT_TRUE(shown("edit_wipe_error"));
    EXPECT_EQ(find_quietly(part("edit_wipe_error"), "error_line_text")->property("text"),
              "Write the date as dd/mm/yyyy, or leave it blank.");
    EXPECT_TRUE(part("edit_wipe_date")->property("error").toBool());
    // Typing clears the invalid mark even though 01/03/20255 is no valid date either: the mark
    // tells of the last Save, not of the text as it is typed.
    QQuickItem* field = part("edit_wipe_date");
    into_view(field);
    click(w, field);
    QTest::keyClick(w, Qt::Key_End);
    QTest::keyClick(w, '5');
    laid_out();
    EXPECT_EQ(form->wipe_date_text(), "01/03/20255");
    EXPECT_FALSE(form->wipe_date_invalid());
    EXPECT_FALSE(shown("edit_wipe_error"));
    EXPECT_FALSE(shown("edit_wipe_tag")) << "the count belongs to the saved date";
    // Backspace restores 01/03/2025, which equals the loaded date again, so the tag returns
    // without a new count being posted.
    QTest::keyClick(w, Qt::Key_Backspace);
    laid_out();
    EXPECT_TRUE(shown("edit_wipe_tag"));
}

TEST_F(EditPanelWindowTest, ARefusedDateIsBroughtIntoView) {
    ASSERT_TRUE(open_edit());
    QQuickItem* view = part("panel_view");
    QQuickItem* row = part("edit_row_wipe");
    // Mapping into the content item gives the row's place in the whole form, which scrolling
    // doesn't change. contentY is where the visible part begins, so the row shows only if its top
    // and bottom both lie between contentY and contentY plus the view's height.
    auto* content = view->property("contentItem").value<QQuickItem*>();
    const auto row_shows = [&] {
        const double top = row->mapToItem(content, QPointF(0, 0)).y();
        const double at = view->property("contentY").toDouble();
        return top >= at && top + row->height() <= at + view->height();
    };
    // Starts at the top so that the row is below the visible part; otherwise the later checks
    // would pass without any scrolling.
    view->setProperty("contentY", 0.0);
    laid_out();
    ASSERT_FALSE(row_shows()) << "the window must be short enough for the row to start hidden";

    // A Save the date passes leaves the form where it is.
    QQuickItem* save = part("edit_save");
    ASSERT_TRUE(save);
    click(w, save);
    laid_out();
    EXPECT_EQ(calls->take(), Calls{"save_edit"});
    EXPECT_EQ(view->property("contentY").toDouble(), 0.0);

    // One it refuses (the service marks the date) brings the row up, each time.
    for (int press = 0; press < 2; ++press) {
        // The recorded save_edit reaches no service, so the test sets the mark itself before the
        // click.
        form->set_wipe_date_invalid(true);
        view->setProperty("contentY", 0.0);
        laid_out();
        click(w, save);
        laid_out();
        EXPECT_EQ(calls->take(), Calls{"save_edit"});
        EXPECT_TRUE(row_shows()) << press;
        EXPECT_TRUE(shown("edit_wipe_error")) << press;
    }
}

TEST_F(EditPanelWindowTest, PasswordRowMasksTheNewPasswordAndAskDropsIt) {
    ASSERT_TRUE(open_edit());
    EXPECT_EQ(text_of("edit_password_state"), "Stored");
    EXPECT_TRUE(shown("edit_clear_password"));
    // Clear sets a flag on the form, and the state text follows it at once, before anything is
    // saved.
    click(w, part("edit_clear_password"));
    laid_out();
    EXPECT_TRUE(form->clear_password());
    EXPECT_EQ(text_of("edit_password_state"), "None stored");
    EXPECT_FALSE(shown("edit_clear_password"));

    click(w, part("edit_change_password"));
    laid_out();
    EXPECT_TRUE(form->store_password());
    EXPECT_FALSE(form->clear_password()) << "Change takes back a pending Clear";
    ASSERT_TRUE(shown("edit_new_password"));
    EXPECT_TRUE(part("edit_new_password")->property("password").toBool());
    click(w, part("edit_new_password"));
    // The characters go to whichever item has the focus, which is the field clicked just before.
    for (char c : std::string("s3cret"))
        QTest::keyClick(w, c);
    EXPECT_EQ(form->new_password(), "s3cret");
    click(w, part("edit_show_password"));
    EXPECT_FALSE(part("edit_new_password")->property("password").toBool());

    // Switched off first so that the click is sure to switch it on, whatever the form started
    // with.
    form->set_ask_every_time(false);
    click(w, part("edit_ask_every_time"));
    laid_out();
    EXPECT_TRUE(form->ask_every_time());
    // Asking every time and storing a password exclude each other: the store flag and the typed
    // text are dropped, and Change disappears.
    EXPECT_FALSE(form->store_password());
    EXPECT_EQ(form->new_password(), "");
    EXPECT_FALSE(shown("edit_change_password"));
}

TEST_F(EditPanelWindowTest, ALinkedServerAndTheAdvancedRows) {
    // These are set before opening because open_edit leaves them alone.
    form->post_discover_name_offered(true);
    form->set_address_changes(AddressChanges::Follow);
    // The empty first entry stands for the account's default name, so index 0 shows as Default
    // with Tester, the name posted below.
    form->post_player_names({QString(), QStringLiteral("Survivor")});
    form->set_name_index(0);
    form->post_account_default_name(QStringLiteral("Tester"));
    form->post_account_profile_folder(QStringLiteral("/home/t/DayZ"));
    form->set_profile_folder(QString());
    // 1100 is the widest window that still has the narrow 150 label column, which lets the check
    // further down tell the Advanced rows' 172 apart from it.
    resize_window(w, 1100, 800);
    ASSERT_TRUE(open_edit());
    EXPECT_EQ(text_of("panel_subtitle"), "Namalsk · 1.2.3.4:2302 · ");
    // The link's words alone take the accent colour, right after the grey.
    EXPECT_EQ(text_of("panel_subtitle_accent"), "Linked to Discover");
    EXPECT_EQ(part("panel_subtitle_accent")->property("color").value<QColor>(),
              main->global<WindowTheme>()->accent());
    EXPECT_NE(part("panel_subtitle")->property("color").value<QColor>(),
              part("panel_subtitle_accent")->property("color").value<QColor>());
    // The subtitle is two text items, since one colour applies to each. The second must start
    // exactly where the first ends for them to read as one line; the separator with its trailing
    // space belongs to the first.
    EXPECT_EQ(part("panel_subtitle_accent")->x(),
              part("panel_subtitle")->x() + part("panel_subtitle")->width());
    EXPECT_TRUE(shown("edit_row_address_changes"));
    EXPECT_EQ(part("edit_name_source")->property("items").toList().size(), 3);
    // Follow: the listing decides the address and ports.
    for (const char* field : {"edit_address", "edit_game_port", "edit_query_port"})
        EXPECT_TRUE(part(field)->property("read_only").toBool()) << field;
    form->set_address_changes(AddressChanges::Ask);
    form->set_address(QStringLiteral("5.6.7.8"));
    laid_out();
    for (const char* field : {"edit_address", "edit_game_port", "edit_query_port"})
        EXPECT_FALSE(part(field)->property("read_only").toBool()) << field;
    EXPECT_TRUE(shown("edit_address_changed"));
    EXPECT_EQ(find_quietly(part("edit_player_name"), "drop_down_text")->property("text"),
              "Default · Tester");

    EXPECT_FALSE(shown("edit_row_overlay"));
    form->set_advanced_open(true);
    laid_out();
    ASSERT_TRUE(shown("edit_row_overlay"));
    EXPECT_EQ(find_quietly(part("edit_row_overlay"), "edit_row_label")->width(), 172)
        << "the Advanced rows keep their width in a small window";
    // An empty profile_folder means the account's own folder, so its path is shown and there is no
    // button for going back to it.
    EXPECT_EQ(text_of("edit_profile_folder_value"), "This account's (/home/t/DayZ)");
    EXPECT_FALSE(shown("edit_use_account_folder"));
    calls->take();
    into_view(part("edit_row_overlay"));
    click(w, part("edit_overlay"));
    click(w, part("edit_choose_profile_folder"));
    EXPECT_EQ(calls->take(), (Calls{"edit_overlay", "choose_server_profile_folder"}));
    // The chooser was only recorded, so the test supplies its outcome: a folder of the server's
    // own that was refused. The refused path stays visible beside the error.
    form->set_profile_folder(QStringLiteral("/srv/dayz/own"));
    form->set_profile_folder_refused(true);
    laid_out();
    EXPECT_TRUE(shown("edit_profile_folder_error"));
    EXPECT_EQ(text_of("edit_profile_folder_value"), "/srv/dayz/own");
    // Going back to the account's folder must drop the refusal along with the path, or the error
    // would outlive the folder it was about.
    click(w, part("edit_use_account_folder"));
    EXPECT_EQ(form->profile_folder(), "");
    EXPECT_FALSE(form->profile_folder_refused());
}

// Pictures of the two panels in both themes for a reviewer (in the shell's
// snapshot folder): the remove panel; the edit panel at its top, with the
// Advanced rows, after a failed save, with a refused wipe date, and for a
// Discover-linked server.
TEST_F(EditPanelWindowTest, SnapshotsInBothThemes) {
    const QString folder = QStringLiteral(TARNIK_SNAPSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    auto* theme = main->global<WindowTheme>();
    for (bool light : {false, true}) {
        theme->set_light(light);
        // The colour expected of the card in each theme. Checking one pixel against it catches a
        // picture taken without the panel or in the wrong theme.
        const QColor card_colour = light ? QColor(0xF7, 0xF8, 0xFA) : QColor(0x2B, 0x2D, 0x30);
        const auto snap = [&](const char* state) {
            laid_out();
            const QImage image = w->grabWindow();
            ASSERT_FALSE(image.isNull());
            // Searched from the window, not through part, because the card may belong to the
            // remove panel or the edit panel.
            QQuickItem* card = find_item(w, "panel_card");
            ASSERT_TRUE(card);
            // A point 4 pixels in from the card's left edge, halfway down, where the plain
            // background is expected. Scene positions are in logical pixels and the image in
            // device pixels, so with a ratio of 2 the point (100, 200) is read at (200, 400).
            const QPointF inside = card->mapToScene(QPointF(4, card->height() / 2));
            const qreal dpr = image.devicePixelRatio();
            EXPECT_EQ(image.pixelColor((inside * dpr).toPoint()).rgb(), card_colour.rgb()) << state;
            const QString name =
                QStringLiteral("%1/%2-panel-%3.png")
                    .arg(folder, light ? QStringLiteral("light") : QStringLiteral("dark"),
                         QString::fromUtf8(state));
            EXPECT_TRUE(image.save(name)) << name.toStdString();
        };
        ASSERT_TRUE(open_remove("Namalsk PvE", "1.2.3.4:2302"));
        snap("remove");
        // The first theme's pass ends with the offer switched on and open_edit doesn't reset it,
        // so it is switched off here for the second.
        form->post_discover_name_offered(false);
        ASSERT_TRUE(open_edit());
        snap("edit-top");
        form->set_advanced_open(true);
        laid_out();
        into_view(part("edit_row_profile_folder"));
        snap("edit-advanced");
        // States pile up from here: the error and the open Advanced rows stay for the next
        // picture, until open_edit resets them.
        form->post_save_error(SaveError::AddressTaken);
        snap("edit-save-error");
        // February has no 31st. The test also sets the mark, since no Save runs here to refuse the
        // date.
        form->set_wipe_date_text(QStringLiteral("31/02/2025"));
        form->set_wipe_date_invalid(true);
        laid_out();
        into_view(part("edit_row_wipe"));
        snap("edit-bad-wipe-date");
        form->post_discover_name_offered(true);
        form->set_address_changes(AddressChanges::Follow);
        ASSERT_TRUE(open_edit());
        snap("edit-discover-linked");
        panels->set_open_panel(ServerPanel::None);
        settle();
    }
}

TEST_F(EditPanelWindowTest, ChoicesWriteBackAndChoosingTheChosenKindOrGroupAgainClearsIt) {
    form->set_kind(ServerKind::None);
    ASSERT_TRUE(open_edit());
    // Emits the choice's selected signal directly with an index instead of clicking a segment.
    // invokeMethod returns false if no signal of that name takes an int, so a renamed signal fails
    // the test.
    const auto pick = [&](const char* choice, int index) {
        ASSERT_TRUE(QMetaObject::invokeMethod(part(choice), "selected", Q_ARG(int, index)));
    };
    pick("edit_kind", 1);
    EXPECT_EQ(form->kind(), ServerKind::PvP) << "the kinds count from 1";
    pick("edit_kind", 1);
    EXPECT_EQ(form->kind(), ServerKind::None);
    pick("edit_build", 1);
    pick("edit_build", 1);
    EXPECT_EQ(form->build(), DayzBuild::Experimental) << "a build can't be cleared";

    // The group drop-down opens its list; the chosen group again means none.
    EXPECT_EQ(find_quietly(part("edit_group"), "drop_down_text")->property("text"), "No group");
    // The same entry is clicked in both passes: the first chooses index 1, the second finds it
    // chosen already and goes back to -1.
    for (int expected : {1, -1}) {
        click(w, find_quietly(part("edit_group"), "drop_down_area"));
        laid_out();
        // The open list is looked up from the window, not from within the group's row. Entries are
        // numbered from 0, so entry 1 is the second name, Weekend.
        QQuickItem* entry = find_item(w, "drop_down_entry_1");
        ASSERT_TRUE(entry);
        // Relies on the text being the entry's first child; putting another item before it breaks
        // this check.
        EXPECT_EQ(entry->childItems().front()->property("text"), "Weekend");
        click(w, entry);
        laid_out();
        EXPECT_EQ(form->group_choice(), expected);
    }
    // The link swaps the drop-down for a field for the new group's name, so only one of the two
    // shows at a time.
    click(w, part("edit_new_group_link"));
    laid_out();
    EXPECT_TRUE(form->adding_group());
    EXPECT_TRUE(shown("edit_new_group"));
    EXPECT_FALSE(shown("edit_group"));
}

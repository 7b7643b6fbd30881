// The add, import and share panels in the real main window: what each step
// shows, what its keys, buttons and rows ask of the list service, and that
// the keys reach the panel again at every step; and their words as a table.

#include "recorded_actions.hpp"
#include "servers_support.hpp"
#include "shell_support.hpp"

#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/servers/server_panel_rules.hpp"
#include "ui/src/ui_module.hpp"
#include "ui/theme/window_theme.hpp"

#include <QDir>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

using namespace tarnik::ui;

namespace {

// A missing item reads as empty text, so comparing it with real words fails the check instead of
// crashing the test. A comparison with "" can't tell a missing item from an empty one.
QString text_of(QQuickItem* item) {
    return item ? item->property("text").toString() : QString();
}
// The keys go to the window, so they land in whatever item has the focus at that moment.
// toLatin1() gives 0 for a character outside Latin-1, so keep the text within that range.
void type_text(QQuickWindow* w, const QString& text) {
    for (QChar c : text)
        QTest::keyClick(w, c.toLatin1());
}
// isVisible() also takes the parents into account, so an item inside a hidden part counts as not
// shown. So does a null item: EXPECT_FALSE(shown(...)) holds for one that was never found, and it
// pays to check the same name as shown at another step.
bool shown(QQuickItem* item) {
    return item && item->isVisible();
}

// Each test plays the list service: it posts values and a step to the bridge, lets the window
// follow, presses or clicks, and then reads two things, the lines in calls and the state left in
// the bridge.
class ServerPanels : public ::testing::Test {
protected:
    // The order matters: the translations go in before the window is built, because the tests
    // compare English words, and the recorder needs the window's engine. A failed ASSERT here
    // makes GoogleTest skip the test body, so the tests can use w and panels unchecked.
    void SetUp() override {
        install_translations(QLocale(QLocale::English));
        main = open_main_window(1280, 800);
        ASSERT_TRUE(main);
        w = main->window();
        calls = RecordedActions::install(main->engine());
        panels = main->global<ServerPanelsBridge>();
    }
    // Sets the step as the list service's post does, and lets the window follow.
    void step(ServerPanel panel) {
        panels->set_open_panel(panel);
        sync(w);
    }
    // Finds a panel by its type, so "AddPanel" is looked up as "layer_AddPanel". The temporary
    // byte array lives until the call has returned, which keeps constData() valid. The result is
    // null while that panel isn't loaded.
    QQuickItem* layer(const char* type) {
        return loaded_item(w, QByteArray("layer_").append(type).constData());
    }
    // Passes a null panel on as a null item, which text_of() and shown() accept, so a chain of the
    // three never dereferences null. Callers that use the item directly need it to exist.
    QQuickItem* in(QQuickItem* panel, const char* name) {
        return panel ? find_quietly(panel, name) : nullptr;
    }
    void press(Qt::Key k) {
        key(w, k);
        sync(w);
    }
    static FoundServerView found(const char* name) {
        FoundServerView v;
        v.name = name;
        v.map = "Chernarus";
        v.players = "12/60";
        v.version = "1.28";
        v.ports = "2302 · 27016";
        return v;
    }

    // The owner behind the two plain pointers: w and panels are borrowed from it and are of use
    // only while it lives. Members are destroyed in reverse order, so calls lets go of the
    // recorder before the window goes.
    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
    std::shared_ptr<RecordedActions> calls;
    ServerPanelsBridge* panels = nullptr;
};

// One panel object goes through all the steps, so add and primary are fetched once and must stay
// loaded from step to step. Each take() empties the list, so an expected Calls{} speaks for just
// the keys and clicks since the last check.
TEST_F(ServerPanels, AddPanelWalksItsStepsByKeysAndButtons) {
    panels->open_add_entry();
    sync(w);
    QQuickItem* add = layer("AddPanel");
    ASSERT_TRUE(add);
    EXPECT_EQ(text_of(in(add, "panel_title")), "Add server");
    EXPECT_FALSE(shown(in(add, "panel_icon")));
    EXPECT_FALSE(shown(in(add, "panel_subtitle")));
    QQuickItem* primary = in(add, "add_primary");
    EXPECT_FALSE(primary->isEnabled()) << "nothing typed yet";
    // The address field has the keys from the start.
    sync(w);
    EXPECT_TRUE(in(add, "add_address_field")->property("focused").toBool());

    // Enter sends the field as it is, even empty: the list service decides
    // what reads as an address.
    press(Qt::Key_Return);
    // The space at the end is the separator before an empty argument.
    EXPECT_EQ(calls->take(), (Calls{"look_up_address "}));

    // Typed into the field, Enter there looks the text up; the field takes
    // at most 1,024 characters.
    type_text(w, QStringLiteral(" 203.0.113.5:2302 "));
    EXPECT_EQ(panels->add_address(), " 203.0.113.5:2302 ");
    EXPECT_TRUE(primary->isEnabled());
    press(Qt::Key_Return);
    // Two spaces after the name: one separates the argument, the other was typed. The panel sends
    // the text untrimmed, just as it keeps it in add_address().
    EXPECT_EQ(calls->take(), (Calls{"look_up_address  203.0.113.5:2302 "}));
    panels->set_add_address({});
    // Six characters over the limit. The field was emptied first, so the 1024 counted below come
    // from these keys alone.
    type_text(w, QString(1030, QLatin1Char('a')));
    EXPECT_EQ(panels->add_address().size(), 1024);

    // Step 2: the field is read-only, the looking line names the trimmed
    // address, Enter does nothing and the keys are the panel's again.
    panels->post_add_lookup_address(QStringLiteral("203.0.113.5:2302"));
    step(ServerPanel::AddLookingUp);
    EXPECT_TRUE(in(add, "add_address_field")->property("read_only").toBool());
    EXPECT_EQ(text_of(in(add, "add_looking_text")),
              "Looking for DayZ servers at 203.0.113.5:2302…");
    EXPECT_EQ(text_of(in(add, "panel_note")), "Takes a few seconds.");
    EXPECT_FALSE(shown(primary));
    press(Qt::Key_Return);
    press(Qt::Key_Down);
    // Covers both keys above: neither Return nor Down may ask for anything while the lookup runs.
    // Esc is checked apart, since it has to work at this step too.
    EXPECT_EQ(calls->take(), Calls{});
    press(Qt::Key_Escape);
    EXPECT_EQ(calls->take(), (Calls{"close_server_panel"}));

    // Step 3: three servers; the arrows clamp, Enter adds the chosen one.
    panels->add_found().replace({found("A"), found("B"), found("C")});
    // Starts from the first row, so that the Up below tries the upper end at once.
    panels->set_add_pick(0);
    panels->post_add_lookup_address(QStringLiteral("203.0.113.5"));
    step(ServerPanel::AddPick);
    EXPECT_EQ(text_of(in(add, "panel_subtitle")),
              "3 DayZ servers answer at 203.0.113.5. Pick one.");
    EXPECT_FALSE(shown(in(add, "add_looking_line")));
    press(Qt::Key_Up);
    EXPECT_EQ(panels->add_pick(), 0);
    // One press more than there are steps to take: the pick goes 0, 1, 2 and then stays at 2, the
    // last of three rows. Return must then send 2.
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Down);
    EXPECT_EQ(panels->add_pick(), 2);
    press(Qt::Key_Return);
    EXPECT_EQ(calls->take(), (Calls{"pick_found_server 2"}));

    // A click chooses a row and adds nothing; a double click adds its row.
    click(w, in(add, "found_row_1"));
    EXPECT_EQ(panels->add_pick(), 1);
    EXPECT_EQ(calls->take(), Calls{});
    // A double click also delivers the presses and releases of single clicks, so other lines may
    // come before the one that adds. Hence just the last line is compared, after making sure there
    // is one, because back() on an empty vector is undefined.
    QTest::mouseDClick(w, Qt::LeftButton, {}, centre_of(in(add, "found_row_0")).toPoint());
    sync(w);
    const Calls picked = calls->take();
    ASSERT_FALSE(picked.empty());
    EXPECT_EQ(picked.back(), "pick_found_server 0");

    // Step 4: the warning, and Enter tries again.
    step(ServerPanel::AddNothingFound);
    EXPECT_EQ(text_of(in(add, "panel_title")), "No DayZ server found");
    EXPECT_TRUE(shown(in(add, "panel_icon")));
    // The address is still the one posted for step 3; the outcome line reads the same value, so
    // nothing is posted again here.
    EXPECT_EQ(text_of(in(add, "add_outcome_line")),
              "Steam lists no DayZ server at 203.0.113.5. If it's restarting, try again when "
              "it's back.");
    EXPECT_EQ(text_of(in(add, "add_cancel")), "Close");
    EXPECT_EQ(text_of(primary), "Try again");
    press(Qt::Key_Return);
    EXPECT_EQ(calls->take(), (Calls{"look_up_again"}));

    // Step 5: the saved server, with its new query port line only when set.
    panels->post_saved_name(QStringLiteral("Alpha"));
    panels->post_saved_address(QStringLiteral("203.0.113.5:2302"));
    // 0 stands for a query port that hasn't changed, which hides the detail line. Posting 27016
    // below without a new step shows that the line follows the value while the step stays open.
    panels->post_new_query_port(0);
    step(ServerPanel::AddAlreadySaved);
    EXPECT_EQ(text_of(in(add, "add_outcome_line")),
              "Alpha (203.0.113.5:2302) is already in your list.");
    EXPECT_FALSE(shown(in(add, "add_outcome_detail")));
    panels->post_new_query_port(27016);
    sync(w);
    EXPECT_EQ(text_of(in(add, "add_outcome_detail")),
              "Its query port had changed, so the saved one is now 27016.");
    press(Qt::Key_Return);
    EXPECT_EQ(calls->take(), (Calls{"show_saved_server"}));

    // Going to None unloads the panel, so add, primary and anything found inside them must not be
    // used after this.
    step(ServerPanel::None);
    EXPECT_FALSE(layer("AddPanel"));
}

TEST_F(ServerPanels, AFieldKeepsItsKeysUntilTheNextStep) {
    panels->open_add_entry();
    sync(w);
    QQuickItem* add = layer("AddPanel");
    ASSERT_TRUE(add);
    // The click gives the field the focus explicitly, so what follows tests the field's own
    // handling of keys: it keeps Down for itself but lets Esc through to close the panel.
    click(w, in(add, "add_address_field"));
    press(Qt::Key_Down);
    EXPECT_EQ(calls->take(), Calls{}) << "the arrows stay in the field";
    press(Qt::Key_Escape);
    EXPECT_EQ(calls->take(), Calls{"close_server_panel"}) << "Esc in the field closes";
    panels->add_found().replace({found("A"), found("B")});
    step(ServerPanel::AddPick);
    press(Qt::Key_Down);
    // The pick goes from 0 to 1 just when Down reaches the panel. Had the field kept the focus
    // from the step before, the pick would have stayed at 0.
    EXPECT_EQ(panels->add_pick(), 1) << "the new step took the keys back";
}

TEST_F(ServerPanels, ImportPanelTypesIntoItsAreaAndOffersAddingOnFailure) {
    panels->open_import_entry();
    sync(w);
    QQuickItem* import = layer("ImportPanel");
    ASSERT_TRUE(import);
    EXPECT_EQ(text_of(in(import, "panel_title")), "Import a server");
    QQuickItem* primary = in(import, "import_primary");
    EXPECT_FALSE(primary->isEnabled());

    // The area has the keys at once: Return is a line break, Esc does nothing.
    type_text(w, QStringLiteral("TNK://x"));
    press(Qt::Key_Return);
    press(Qt::Key_Escape);
    // The line break shows that Return went into the text, and the empty list below shows that
    // neither Return nor Esc asked for anything.
    EXPECT_EQ(panels->import_text(), "TNK://x\n");
    EXPECT_EQ(calls->take(), Calls{});
    // Tab leaves the area for the file button, typing nothing; Shift+Tab
    // comes back.
    QQuickItem* area_input = in(import, "area_input");
    // Asserted before Tab is pressed, because the checks that follow mean something only if the
    // focus starts in the area.
    ASSERT_TRUE(area_input->hasActiveFocus());
    press(Qt::Key_Tab);
    EXPECT_EQ(panels->import_text(), "TNK://x\n");
    EXPECT_FALSE(area_input->hasActiveFocus());
    EXPECT_TRUE(in(import, "import_file_button")->hasActiveFocus());
    press(Qt::Key_Backtab);
    EXPECT_TRUE(area_input->hasActiveFocus());
    EXPECT_EQ(calls->take(), Calls{});
    EXPECT_TRUE(primary->isEnabled());
    // The import is sent with a click because Return belongs to the text area at this step. The
    // recorded line keeps the typed line break at its end.
    click(w, primary);
    EXPECT_EQ(calls->take(), (Calls{"import_text TNK://x\n"}));
    click(w, in(import, "import_file_button"));
    EXPECT_EQ(calls->take(), (Calls{"choose_server_import_file"}));

    // The failed step: Enter goes on to adding by address.
    step(ServerPanel::ImportFailed);
    EXPECT_EQ(text_of(in(import, "panel_title")), "Couldn't import");
    EXPECT_TRUE(shown(in(import, "import_failed_line")));
    EXPECT_FALSE(shown(in(import, "import_area")));
    press(Qt::Key_Return); // the keys are the panel's again

    // Read from the bridge and not from calls: moving on to the add panel shows as a change of
    // open_panel(), and its address field starts out empty.
    EXPECT_EQ(panels->open_panel(), ServerPanel::AddEntry);
    EXPECT_EQ(panels->add_address(), "");
}

TEST_F(ServerPanels, SharePanelAsksAndEnterLeavesThePasswordOut) {
    panels->post_panel_title(QStringLiteral("Alpha"));
    panels->post_panel_subtitle(QStringLiteral("203.0.113.5:2302"));
    panels->post_share_as_file(false);
    step(ServerPanel::ShareQuestion);
    QQuickItem* share = layer("SharePanel");
    ASSERT_TRUE(share);
    EXPECT_EQ(text_of(in(share, "panel_title")), "Share link");
    EXPECT_EQ(text_of(in(share, "panel_subtitle")), "Alpha · 203.0.113.5:2302");
    EXPECT_EQ(text_of(in(share, "share_question")),
              "This server has a password. Put it in the link?");
    // Up comes first to show that the arrows can't move Return to the other answer: it still
    // leaves the password out. Putting it in takes a click on its own button.
    press(Qt::Key_Up);
    press(Qt::Key_Return);
    click(w, in(share, "share_with_password"));
    press(Qt::Key_Escape);
    // One comparison covers the three requests and their order. The extra parentheses keep the
    // macro from splitting the braced list at its commas.
    EXPECT_EQ(calls->take(), (Calls{"share_answer off", "share_answer on", "close_server_panel"}));

    // Just the flag changes while the same step stays open, so title and question must both follow
    // it without the panel being opened again.
    panels->post_share_as_file(true);
    sync(w);
    EXPECT_EQ(text_of(in(share, "panel_title")), "Export");
    EXPECT_EQ(text_of(in(share, "share_question")),
              "This server has a password. Put it in the file?");
}

TEST_F(ServerPanels, SnapshotsOfEveryStepInBothThemes) {
    const QString folder = QStringLiteral(TARNIK_SERVERS_SNAPSHOT_DIR);
    // mkpath() makes the missing parent folders too and also succeeds when the folder is already
    // there, so the test can run again over older pictures.
    ASSERT_TRUE(QDir().mkpath(folder));
    // These values are posted once for all pictures, before the loops. Inside them just the typed
    // address, the file flag, the step and the theme are set.
    panels->post_add_lookup_address(QStringLiteral("203.0.113.5"));
    panels->add_found().replace(
        {found("Frostbite PvE #1"), found("Frostbite PvE #2"), found("Frostbite Hardcore")});
    panels->post_saved_name(QStringLiteral("Frostbite PvE #1"));
    panels->post_saved_address(QStringLiteral("203.0.113.5:2302"));
    panels->post_new_query_port(27016);
    panels->post_panel_title(QStringLiteral("Frostbite PvE #1"));
    panels->post_panel_subtitle(QStringLiteral("203.0.113.5:2302"));
    struct Shot {
        const char* name;
        ServerPanel step;
        bool as_file;
    };
    // The last two entries share a step and differ in as_file alone. Nine entries in two themes
    // make 18 pictures, dark ones first.
    const Shot shots[] = {
        {"add-1", ServerPanel::AddEntry, false},
        {"add-2", ServerPanel::AddLookingUp, false},
        {"add-3", ServerPanel::AddPick, false},
        {"add-4", ServerPanel::AddNothingFound, false},
        {"add-5", ServerPanel::AddAlreadySaved, false},
        {"import-6", ServerPanel::ImportEntry, false},
        {"import-7", ServerPanel::ImportFailed, false},
        {"share-link", ServerPanel::ShareQuestion, false},
        {"share-file", ServerPanel::ShareQuestion, true},
    };
    for (bool light : {false, true}) {
        main->global<WindowTheme>()->set_light(light);
        for (const Shot& shot : shots) {
            SCOPED_TRACE(shot.name);
            // Closing first unloads the panel, so every picture shows a freshly opened one, with
            // no focus or other state from the shot before.
            step(ServerPanel::None);
            panels->set_add_address(QStringLiteral("203.0.113.5"));
            panels->post_share_as_file(shot.as_file);
            step(shot.step);
            const QImage image = w->grabWindow();
            // grabWindow() gives a null image when it fails. The pictures are not compared with
            // anything: the test checks that each could be taken and saved.
            ASSERT_FALSE(image.isNull());
            // Gives names such as "panel-add-1-dark.png". The arg() with several strings fills all
            // places in one pass, so a folder name that holds "%2" isn't filled again.
            const QString name =
                QStringLiteral("%1/panel-%2-%3.png")
                    .arg(folder, QLatin1String(shot.name), QLatin1String(light ? "light" : "dark"));
            EXPECT_TRUE(image.save(name)) << name.toStdString();
        }
    }
}

TEST(ServerPanelWords, PickMovesWithinTheRowsAndTextsFillInOnePass) {
    struct Move {
        int current, delta, count, expected;
    };
    // From row 5 of 3, one up gives 2: the sum 4 is limited to the last row, while limiting the
    // start first would give 1. An empty list gives 0, not -1. The largest int plus 1 must still
    // end on the last row, so the sum may not overflow.
    for (const Move& m : {Move{0, -1, 3, 0}, Move{1, 1, 3, 2}, Move{2, 1, 3, 2}, Move{0, 1, 0, 0},
                          Move{5, -1, 3, 2}, Move{2147483647, 1, 3, 2}})
        EXPECT_EQ(moved_pick(m.current, m.delta, m.count), m.expected)
            << m.current << " + " << m.delta << " of " << m.count;

    EXPECT_EQ(add_pick_line(ServerPanel::AddPick, 3, QStringLiteral("{}")),
              "3 DayZ servers answer at {}. Pick one.")
        << "an address holding braces isn't filled again";
    // Any count is ignored outside the picking step; the line is empty at this one.
    EXPECT_EQ(add_pick_line(ServerPanel::AddNothingFound, 3, QStringLiteral("x")), "");
    // With a name of "{}", filling one place after the other could put the address into the name;
    // both have to go in together.
    EXPECT_EQ(add_already_saved_line(QStringLiteral("{}"), QStringLiteral("a:1")),
              "{} (a:1) is already in your list.");
    // The empty text for port 0 goes with the detail line that stays hidden in the add panel.
    EXPECT_EQ(add_new_port_line(0), "");
    // An empty title doesn't drop the separator: the line then starts with " · ".
    EXPECT_EQ(share_subtitle(QString(), QStringLiteral("a:1")), " · a:1");
}

} // namespace

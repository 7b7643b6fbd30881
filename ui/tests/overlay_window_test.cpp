// The overlay editor in the real main window on the off-screen platform:
// what a click, a drag or a key asks of OverlayBridge, what shows for the
// state the service posts, and the text inputs' menus and selections.

#include "recorded_actions.hpp"
#include "shell_support.hpp"
#include "ui/tests/in_view.hpp"

#include "ui/bridge/overlay_bridge.hpp"
#include "ui/src/ui_module.hpp"

#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

using namespace tarnik::ui;

namespace {

// Each test starts on the editor page with one posted row and an emptied call record, then works
// in two directions. Input goes in through the window, and the requests it causes are read back as
// strings with calls->take(), which also empties the record. State goes in through the bridge's
// show_ and post_ functions and is read back from the items' properties. The recorded requests
// change nothing by themselves, so a mark or a check box keeps its old state until the test posts
// a new one. The helpers settle a frame after each input, so that the page has caught up before it
// is read.
OverlayRowRecord overlay_row(std::string text, int anchor = 0, int x = 10, int y = 10) {
    return {text, "preview of " + text, anchor, x, y};
}

class OverlayPage : public ::testing::Test {
protected:
    // Runs before each test, so no test sees the rows, open lists or recorded calls of another.
    void SetUp() override {
        // The translations go in before the window is made, because the tests compare visible
        // English text such as "Overlay 3 reads", whatever the locale of the machine.
        install_translations(QLocale(QLocale::English));
        main = open_main_window(1280, 800);
        ASSERT_TRUE(main);
        w = main->window();
        calls = RecordedActions::install(main->engine());
        o = main->global<OverlayBridge>();
        // The order gives the indices the tests use: Everywhere is 0, so choice_row_2 is Bravo and
        // asks for choose_target 2.
        o->show_targets({{"Everywhere"}, {"Alpha (a server)"}, {"Bravo (a server)"}});
        o->show_preview_sources({{"Alpha"}, {"Bravo"}});
        rows(1);
        main->go_to_page(static_cast<int>(Page::OverlayEditor));
        settle_frame(w);
        // Drops whatever opening the page asked for. Without this the first take() in a test could
        // hold calls the test did not cause.
        calls->take();
    }
    // Posts n rows as the service would. Row i has the template "{time} i", and only the selected
    // row gets the given anchor, the others 0. The selected template goes along as a separate
    // argument and has to match its row: rows(4, 2) posts "{time} 0" to "{time} 3" with "{time} 2"
    // selected. Keep selected below n, or the anchor lands on no row.
    void rows(int n, int selected = 0, int anchor = 0) {
        std::vector<OverlayRowRecord> r;
        for (int i = 0; i < n; ++i)
            r.push_back(overlay_row("{time} " + std::to_string(i), i == selected ? anchor : 0));
        o->show_overlays(std::move(r), selected,
                         QString::fromStdString("{time} " + std::to_string(selected)));
        settle_frame(w);
    }
    QQuickItem* screen() { return loaded_item(w, "screen_OverlayScreen"); }
    // Gives null for a part that does not exist, with no failure of its own, so a test can also
    // expect a part to be absent. The item is looked up afresh on each call, since parts come and
    // go with the state.
    QQuickItem* part(const char* name) {
        QQuickItem* s = screen();
        return s ? find_quietly(s, name) : nullptr;
    }
    // Passes null on, so that in(part(a), b) stays valid when the outer part is absent. It is
    // needed because names such as swatch_custom repeat in several colour rows.
    QQuickItem* in(QQuickItem* item, const char* name) {
        return item ? find_quietly(item, name) : nullptr;
    }
    // True only when the item and its chain of parents are visible and it has some width. A null
    // item gives false, so a part that was never made and one that is hidden read the same here.
    static bool shown(QQuickItem* item) {
        if (!item)
            return false;
        for (QQuickItem* i = item; i; i = i->parentItem())
            if (!i->isVisible())
                return false;
        return item->width() > 0;
    }
    // The key goes to the window, which hands it to whatever has the focus; a test that means a
    // certain field taps it first.
    void press(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        key(w, k, m);
        settle_frame(w);
    }
    // Scrolls the control column, once laid out, until `item` is in view,
    // as a user would, and clicks it.
    void tap(QQuickItem* item) {
        // A failed assertion here leaves only tap(), not the test that called it. The later checks
        // then run against a page that was never clicked.
        ASSERT_TRUE(item);
        const std::string why = tarnik::ui::test::bring_into_view(item);
        ASSERT_TRUE(why.empty()) << why;
        click(w, item);
        settle_frame(w);
    }
    // Sends one key click per char up to the closing zero, so the text has to be plain ASCII. The
    // characters go to the focused input and replace its selection if it has one.
    void type(const char* text) {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(w, *c);
        settle_frame(w);
    }

    // main keeps the window and its engine alive. w and o are plain pointers got from it, so they
    // are not to be deleted here or used once main is gone.
    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
    std::shared_ptr<RecordedActions> calls;
    OverlayBridge* o = nullptr;
};

// Both the field popup and the target list are open at the start, which fixes the order: each
// Escape closes one layer, and only with nothing left to close does it leave the page.
TEST_F(OverlayPage, EscClosesThePopupThenTheListThenGoesBack) {
    o->set_fields_open(true);
    o->set_open_menu(OverlayMenu::Targets);
    settle_frame(w);
    EXPECT_TRUE(shown(part("overlay_field_popup")));
    press(Qt::Key_Escape);
    EXPECT_FALSE(o->fields_open());
    EXPECT_EQ(o->open_menu(), OverlayMenu::Targets);
    press(Qt::Key_Escape);
    EXPECT_EQ(o->open_menu(), OverlayMenu::None);
    // Taken before the third press, to show that the two presses that closed something did not ask
    // to go back as well.
    EXPECT_EQ(calls->take(), Calls{});
    press(Qt::Key_Escape);
    EXPECT_EQ(calls->take(), (Calls{"go_back"}));
}

// An open list neither blocks the shortcut nor is closed by it. Three presses give two calls,
// since the S without Control asks for nothing.
TEST_F(OverlayPage, ControlSSavesWithShiftTooAndSAloneDoesNothing) {
    o->set_open_menu(OverlayMenu::PreviewSources);
    press(Qt::Key_S, Qt::ControlModifier);
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::Key_S);
    EXPECT_EQ(calls->take(), (Calls{"save_layout", "save_layout"}));
    EXPECT_EQ(o->open_menu(), OverlayMenu::PreviewSources);
}

TEST_F(OverlayPage, TabsFollowTheRowsAndAddingStopsAtFour) {
    EXPECT_TRUE(shown(part("overlay_tab_0")));
    EXPECT_FALSE(part("overlay_tab_1"));
    tap(part("overlay_add"));
    EXPECT_EQ(calls->take(), (Calls{"add_overlay"}));

    rows(4, 2);
    for (const char* tab : {"overlay_tab_0", "overlay_tab_1", "overlay_tab_2", "overlay_tab_3"})
        EXPECT_TRUE(shown(part(tab))) << tab;
    // Passes whether the button is removed or only hidden, as shown() treats both alike.
    EXPECT_FALSE(shown(part("overlay_add")));
    // Both taps are recorded, yet the selection stays at the posted row 2. The label counts from
    // one, so index 2 reads "Overlay 3".
    tap(part("overlay_tab_1"));
    tap(part("overlay_tab_2"));
    EXPECT_EQ(calls->take(), (Calls{"select_overlay 1", "select_overlay 2"}));
    EXPECT_EQ(part("overlay_reads_label")->property("text").toString(),
              QStringLiteral("Overlay 3 reads"));
    EXPECT_EQ(part("overlay_reads_text")->property("text").toString(),
              QStringLiteral("preview of {time} 2"));
}

// The click and the mark are separate: the click only records a request, and the mark moves when a
// row with the new anchor is posted.
TEST_F(OverlayPage, AnAnchorCellSendsItsNumberAndTheMarkFollowsThePost) {
    QQuickItem* cell = part("anchor_cell_7");
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->property("chosen").toBool());
    tap(cell);
    EXPECT_EQ(calls->take(), (Calls{"set_anchor 7"}));
    EXPECT_FALSE(cell->property("chosen").toBool()) << "the cell waits for the service";
    EXPECT_TRUE(part("anchor_cell_0")->property("chosen").toBool());
    // Stands for the service's answer: the same single row again, now with anchor 7.
    rows(1, 0, 7);
    EXPECT_TRUE(cell->property("chosen").toBool());
    EXPECT_FALSE(part("anchor_cell_0")->property("chosen").toBool());
}

// One custom colour row serves the three slots, and custom_colour_for() says which slot it edits
// at the moment. In the calls the slots are numbered 1 for text, 2 for background and 3 for
// warning.
TEST_F(OverlayPage, ACustomColourGoesByEnterOrUseItAndKeepsItsTextAcrossSlots) {
    tap(in(part("overlay_text_colour"), "swatch_custom"));
    EXPECT_EQ(o->custom_colour_for(), ColourSlot::Text);
    QQuickItem* field = part("custom_colour_field");
    tap(field);
    type("#1a2b3c");
    press(Qt::Key_Return);
    EXPECT_EQ(calls->take(), (Calls{"set_custom_colour 1 #1a2b3c"}));
    EXPECT_EQ(o->custom_colour_for(), ColourSlot::None);
    // The row is gone from the page after Enter, not merely hidden: part() returns null.
    EXPECT_FALSE(part("custom_colour_row"));

    // Clears the text kept in the bridge, so that the second half starts from an empty field and
    // "zz" is all it holds.
    o->set_custom_colour_text({});
    tap(in(part("overlay_background_colour"), "swatch_custom"));
    tap(part("custom_colour_field"));
    type("zz");
    // Moves the open row from the background slot to the warning slot. The typed text stays, and
    // the call below carries slot 3, the slot in force when the button is pressed.
    tap(in(part("overlay_warn_colour"), "swatch_custom"));
    EXPECT_EQ(o->custom_colour_for(), ColourSlot::Warning);
    EXPECT_EQ(part("custom_colour_field")->property("text").toString(), QStringLiteral("zz"));
    tap(part("custom_colour_use"));
    // "zz" is no colour, and it still goes out just as typed: the page leaves the judging of the
    // text to the receiver of the call.
    EXPECT_EQ(calls->take(), (Calls{"set_custom_colour 3 zz"}));
    EXPECT_EQ(o->custom_colour_for(), ColourSlot::None);
}

// A preset travels by the same call as a typed colour, with its value written as #RRGGBB.
TEST_F(OverlayPage, ASwatchSendsItsSlotAndPresetAndTheMarkFollowsTheColour) {
    tap(in(part("overlay_warn_colour"), "swatch_2"));
    tap(in(part("overlay_background_colour"), "swatch_0"));
    EXPECT_EQ(calls->take(), (Calls{"set_custom_colour 3 #FFD60A", "set_custom_colour 2 #000000"}));
    QQuickItem* third = in(part("overlay_text_colour"), "swatch_2");
    EXPECT_FALSE(third->property("chosen").toBool());
    // This is the third preset of the text row, #FFD166. The third preset of the warning row above
    // is #FFD60A, so the same swatch index means a different colour in each of these rows.
    o->post_text_colour(QColor(0xFF, 0xD1, 0x66));
    settle_frame(w);
    EXPECT_TRUE(third->property("chosen").toBool());
    EXPECT_FALSE(in(part("overlay_text_colour"), "swatch_0")->property("chosen").toBool());
    // A posted colour that differs from the preset takes the mark away from it, so the mark
    // depends on the colour and not on the last swatch used.
    o->post_text_colour(QColor(0x12, 0x34, 0x56));
    settle_frame(w);
    EXPECT_FALSE(third->property("chosen").toBool());
}

TEST_F(OverlayPage, AFieldRowSendsItsTokenAtTheCursorAndCloses) {
    QQuickItem* area = part("overlay_template");
    ASSERT_TRUE(area);
    EXPECT_EQ(area->property("text").toString(), QStringLiteral("{time} 0"));
    tap(area);
    // An empty range sets the cursor without selecting anything. It stands after the first byte of
    // "{time} 0", and that 1 is the number the insert call carries.
    call(area, "select_range", 1, 1);
    tap(part("overlay_insert_field"));
    ASSERT_TRUE(o->fields_open());
    // The row sends the token {ping} with the cursor position, and the popup closes itself.
    tap(part("field_row_5"));
    EXPECT_EQ(calls->take(), (Calls{"insert_field {ping} 1"}));
    EXPECT_FALSE(o->fields_open());
    // Twice closes it again without inserting.
    tap(part("overlay_insert_field"));
    tap(part("overlay_insert_field"));
    EXPECT_FALSE(o->fields_open());
    EXPECT_EQ(calls->take(), Calls{});
}

TEST_F(OverlayPage, TypingSendsTheTemplateAndAPostedOneReplacesIt) {
    QQuickItem* area = part("overlay_template");
    tap(area);
    // The text "{time} 0" has 8 bytes, so 100 is cut to the end and the "!" is appended, giving
    // "{time} 0!".
    call(area, "select_range", 100, 100);
    type("!");
    EXPECT_EQ(calls->take(), (Calls{"set_template {time} 0!"}));
    // The bridge holds the typed template at once, without waiting for a post. That differs from
    // the anchor and the colours, whose marks wait.
    EXPECT_EQ(o->selected_template(), QStringLiteral("{time} 0!"));
    o->post_unknown_fields(QStringLiteral("pings"));
    settle_frame(w);
    EXPECT_EQ(part("overlay_hint")->property("text").toString(),
              QStringLiteral("Unknown field: pings"));
    // Another target's layout with the text the bridge had before the typing.
    rows(1);
    // The posted text equals the one from SetUp, so a comparison with the previous post alone
    // would find no change and leave the "!" in the area.
    EXPECT_EQ(area->property("text").toString(), QStringLiteral("{time} 0"));
}

TEST_F(OverlayPage, OffsetsGoOnEnterAsWholeNumbers) {
    QQuickItem* across = part("overlay_across");
    tap(across);
    // Selects the whole text, as the end is cut to its length, so the typing replaces the old
    // offset and does not add to it.
    call(across, "select_range", 0, 100);
    type("abc");
    // Typing alone sends nothing here, unlike in the template area; an offset goes out on Enter.
    EXPECT_EQ(calls->take(), Calls{});
    press(Qt::Key_Return);
    tap(part("overlay_down"));
    call(part("overlay_down"), "select_range", 0, 100);
    type("15.8");
    press(Qt::Key_Return);
    // Text that is no number counts as 0, and a fraction is cut off, not rounded: "15.8" gives 15,
    // where rounding would give 16.
    EXPECT_EQ(calls->take(), (Calls{"set_offset_x 0", "set_offset_y 15"}));
    // The field goes back to the posted offset of 10, because no row with another offset has been
    // posted since.
    EXPECT_EQ(across->property("text").toString(), QStringLiteral("10"));
}

TEST_F(OverlayPage, AClickBesideAListChoosesNothingAndARowChoosesItself) {
    tap(part("overlay_target_box"));
    ASSERT_EQ(o->open_menu(), OverlayMenu::Targets);
    // A point near the lower right corner, 20 px and 60 px in from the edges, away from the open
    // list.
    click_at(w, QPointF(w->width() - 20, w->height() - 60));
    settle_frame(w);
    EXPECT_EQ(o->open_menu(), OverlayMenu::None);
    EXPECT_EQ(calls->take(), Calls{});

    tap(part("overlay_preview_box"));
    ASSERT_EQ(o->open_menu(), OverlayMenu::PreviewSources);
    // With another list open, the first click on this box only closes that list. It takes a second
    // click to open the box's own, hence the two taps.
    tap(part("overlay_target_box"));
    EXPECT_EQ(o->open_menu(), OverlayMenu::None) << "the For box closes the other list first";
    tap(part("overlay_target_box"));
    tap(part("choice_row_2"));
    EXPECT_EQ(calls->take(), (Calls{"choose_target 2"}));
    EXPECT_EQ(o->open_menu(), OverlayMenu::None);
}

// The frame around the text carries the colour: alpha 0.66 at rest and 0.85 while flashing. The
// tolerance allows for alpha held in steps of 1/255, where 0.66 becomes 168/255, about 0.659.
TEST_F(OverlayPage, BoxesFlashInTheWarningColourAndAClickIsNoDrag) {
    QQuickItem* box = in(part("overlay_preview_boxes")->parentItem(), "preview_box_text");
    ASSERT_TRUE(box);
    QQuickItem* frame = box->parentItem();
    EXPECT_NEAR(frame->property("color").value<QColor>().alphaF(), 0.66, 0.01);
    o->post_flashing(true);
    settle_frame(w);
    const QColor flashing = frame->property("color").value<QColor>();
    EXPECT_NEAR(flashing.alphaF(), 0.85, 0.01);
    // rgb() holds the alpha in its top byte, so the mask leaves the red, green and blue to
    // compare.
    EXPECT_EQ(flashing.rgb() & 0xFFFFFF, 0xFF3B30u);
    o->post_flashing(false);
    settle_frame(w);
    EXPECT_NEAR(frame->property("color").value<QColor>().alphaF(), 0.66, 0.01);

    // A press and release in one place selects the overlay and must not be reported as a drag of
    // zero.
    tap(frame);
    EXPECT_EQ(calls->take(), (Calls{"select_overlay 0"}));
    const QPoint from =
        frame->mapToScene(QPointF(frame->width() / 2, frame->height() / 2)).toPoint();
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    // Two moves, so that the test can tell a total from steps. The one call carries the distance
    // from press to release, -30 and 5; adding up both offsets would give -40 and 7.
    QTest::mouseMove(w, from + QPoint(-10, 2));
    QTest::mouseMove(w, from + QPoint(-30, 5));
    QTest::mouseRelease(w, Qt::LeftButton, {}, from + QPoint(-30, 5));
    settle_frame(w);
    EXPECT_EQ(calls->take(), (Calls{"drag_overlay 0 -30 5"}));
}

// Two conditions have to hold together: the target has its own text, and it is not the everywhere
// layout. The first post alone therefore shows nothing.
TEST_F(OverlayPage, TheOwnTextPartsShowOnlyForATargetWithItsOwnText) {
    EXPECT_FALSE(shown(part("overlay_use_everywhere")));
    o->post_has_own_text(true);
    settle_frame(w);
    EXPECT_FALSE(shown(part("overlay_use_everywhere"))) << "everywhere never has them";
    o->post_target_kind(OverlayTarget::Server);
    o->post_opened_from(OverlayReturn::Servers);
    settle_frame(w);
    EXPECT_TRUE(shown(part("overlay_use_everywhere")));
    EXPECT_TRUE(shown(part("overlay_own_note")));
    EXPECT_EQ(part("overlay_back")->property("text").toString(), QStringLiteral("Servers"));
    tap(part("overlay_use_everywhere"));
    // Taps the parent of the square. The call says "off" because the box is on, and it names the
    // state wanted, not just a toggle.
    tap(in(part("overlay_warn_enabled"), "check_box_square")->parentItem());
    EXPECT_EQ(calls->take(), (Calls{"use_everywhere_text", "set_warn_enabled off"}));
    o->post_unsaved(true);
    settle_frame(w);
    EXPECT_EQ(part("overlay_footer_state")->property("text").toString(),
              QStringLiteral("Unsaved changes"));
}

// A click gives the check row the keyboard: the Space that follows asks the
// row clicked, not the one that had the keyboard before.
TEST_F(OverlayPage, SpaceAfterAClickAsksTheCheckRowClicked) {
    QQuickItem* sound = part("overlay_warn_sound");
    QQuickItem* warn = part("overlay_warn_enabled");
    ASSERT_TRUE(sound && warn);
    // A precondition for the expected calls: only a row that is on asks for "off".
    ASSERT_TRUE(o->warn_enabled());
    sound->forceActiveFocus(Qt::TabFocusReason);
    tap(warn);
    EXPECT_TRUE(warn->hasActiveFocus());
    press(Qt::Key_Space);
    // Both calls say "off" because no answer was posted in between, so the row is still on when
    // Space comes. Had the sound row kept the focus, the second call would be a different one.
    EXPECT_EQ(calls->take(), (Calls{"set_warn_enabled off", "set_warn_enabled off"}));
}

// The shared text inputs: their menus by mode, selections by byte and one
// menu per widget.
TEST_F(OverlayPage, FieldMenusFollowTheModeAndSelectionsCountBytes) {
    struct Case {
        bool password, read_only, cut, copy, paste;
    };
    // The rule behind the table: copy needs a field that is not a password, paste one that is not
    // read-only, and cut needs both. The field is empty here, so the entries follow the mode and
    // not the selection.
    const Case cases[] = {{false, false, true, true, true},
                          {true, false, false, false, true},
                          {false, true, false, true, false},
                          {true, true, false, false, false}};
    for (const auto& c : cases) {
        QQmlComponent component(&main->engine());
        component.setData(QStringLiteral("import QtQuick\nimport Tarnik\nField { password: %1; "
                                         "read_only: %2 }")
                              .arg(c.password ? "true" : "false", c.read_only ? "true" : "false")
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/test/MenuField.qml")));
        std::unique_ptr<QObject> field(component.create());
        ASSERT_TRUE(field) << component.errorString().toStdString();
        // The menu is made at the first right click.
        auto* item = qobject_cast<QQuickItem*>(field.get());
        // This only places the field in the window. The unique_ptr still owns it and destroys it
        // at the end of the round, before the next case makes its own.
        item->setParentItem(w->contentItem());
        // Lifts the field above the page, which fills the same area, so that the right click lands
        // on the field.
        item->setZ(100);
        settle_frame(w);
        click(w, item, Qt::RightButton);
        settle_frame(w);
        // A missing entry reads as disabled, so a false result alone does not prove that there is
        // a menu.
        const auto enabled = [&](const char* name) {
            auto* entry = field->findChild<QObject*>(name);
            return entry && entry->property("enabled").toBool();
        };
        EXPECT_EQ(enabled("field_menu_cut"), c.cut) << c.password << c.read_only;
        EXPECT_EQ(enabled("field_menu_copy"), c.copy) << c.password << c.read_only;
        EXPECT_EQ(enabled("field_menu_paste"), c.paste) << c.password << c.read_only;
        // In the last case cut, copy and paste are all false, just as they would be with no menu
        // at all. This entry shows that the menu was made.
        EXPECT_TRUE(enabled("field_menu_select_all"));
        press(Qt::Key_Escape);
    }

    QQmlComponent component(&main->engine());
    component.setData("import QtQuick\nimport Tarnik\nColumn { Field { width: 100 } Area { width: "
                      "100; height: 60 } }",
                      QUrl(QStringLiteral("qrc:/test/Inputs.qml")));
    std::unique_ptr<QObject> made(component.create());
    ASSERT_TRUE(made) << component.errorString().toStdString();
    auto* column = qobject_cast<QQuickItem*>(made.get());
    column->setParentItem(w->contentItem());
    column->setZ(100);
    settle_frame(w);
    // Child items keep the order of the QML text: the Field first, then the Area.
    QQuickItem* field = column->childItems().at(0);
    QQuickItem* area = column->childItems().at(1);
    struct Range {
        const char* text;
        int start, end;
        const char* selected;
    };
    // Ends outside the text are cut to it: 2 to 100 in "abc" selects "c", and -5 to 1 selects "a".
    // In the last text the accented letter takes bytes 0 and 1, so a start at byte 1 falls inside
    // it and moves on to byte 2, leaving "a". The literal is split because an "a" straight after
    // \xA9 would be read as one more hex digit.
    const Range ranges[] = {{"abc", 2, 100, "c"},
                            {"abc", -5, 1, "a"},
                            {"\xC3\xA9"
                             "a",
                             1, 3, "a"}};
    for (QQuickItem* input : {field, area}) {
        for (const auto& r : ranges) {
            // The string form looks the signal up at run time, since QQuickItem has no edited
            // member to point at. A new spy per round keeps the count at one.
            QSignalSpy edits(input, SIGNAL(edited(QString)));
            call(input, "set_text", QString::fromUtf8(r.text));
            // Setting text from code reports one edit, even in the second round, where "abc"
            // replaces "abc".
            EXPECT_EQ(edits.count(), 1);
            call(input, "select_range", r.start, r.end);
            QQuickItem* inner = find_quietly(input, input == field ? "field_input" : "area_input");
            ASSERT_TRUE(inner);
            EXPECT_EQ(inner->property("selectedText").toString().toStdString(), r.selected)
                << r.text << " " << r.start << " " << r.end;
        }
        click(w, input, Qt::RightButton);
        // The second right click comes with the menu already open and must not leave two of them
        // showing.
        click(w, input, Qt::RightButton);
        settle_frame(w);
        int open = 0;
        for (QObject* menu : input->findChildren<QObject*>())
            if (menu->objectName().endsWith(QStringLiteral("_menu")) &&
                menu->property("visible").toBool())
                ++open;
        EXPECT_EQ(open, 1);
        press(Qt::Key_Escape);
    }
}

// The swatch row: dots of 22 px, 6 px apart, then "Custom…"; an empty
// model leaves the button alone at the left edge.
TEST_F(OverlayPage, TheSwatchRowPutsCustomAfterItsDots) {
    QQmlComponent component(&main->engine());
    component.setData("import QtQuick\nimport Tarnik\nSwatches { colours: [] }",
                      QUrl(QStringLiteral("qrc:/test/Swatches.qml")));
    std::unique_ptr<QObject> made(component.create());
    ASSERT_TRUE(made) << component.errorString().toStdString();
    auto* row = qobject_cast<QQuickItem*>(made.get());
    row->setParentItem(w->contentItem());
    settle_frame(w);
    QQuickItem* custom = find_quietly(row, "swatch_custom");
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->x(), 0);
    EXPECT_GE(custom->width(), 72);
    row->setProperty("colours", QVariantList{QColor(Qt::white)});
    settle_frame(w);
    // One dot of 22 px and the gap of 6 px put the button at 28. Setting the property on the live
    // row is enough to move it.
    EXPECT_EQ(custom->x(), 28);
    EXPECT_EQ(find_quietly(row, "swatch_0")->width(), 22);
}

} // namespace

TEST_F(OverlayPage, ABoxWiderThanTheStageKeepsItsTextWithinIt) {
    // At 900 × 600 the stage is under 300 px wide: a line of the default
    // template, with a reboot, is wider than that; and offsets the game's
    // screen has room for put a short one beyond it.
    const std::string line = "12:00 day · night in 01:10 · reboot in 2 h 05 min";
    resize_window(w, 900, 600);
    const struct {
        int anchor, x, y;
        std::string text;
    } cases[] = {
        {8, 10, 10, line},      {2, 10, 10, line + "\n0/60 players · 35 ms"},
        {4, 0, 0, line},        {0, 10, 10, line},
        {6, -40, 10, "{time}"}, {5, 2000, 0, "{time}"},
    };
    // The template is "{time}" in each row and the preview differs, because the boxes on the stage
    // draw the preview text.
    std::vector<OverlayRowRecord> r;
    for (const auto& c : cases)
        r.push_back({"{time}", c.text, c.anchor, c.x, c.y});
    o->show_overlays(std::move(r), 0, "{time}");
    settle_frame(w);
    QQuickItem* stage = part("overlay_stage");
    ASSERT_TRUE(stage);
    const QRectF on_stage = stage->mapRectToScene(QRectF(0, 0, stage->width(), stage->height()));
    std::vector<QQuickItem*> texts;
    for (QQuickItem* box : stage->childItems())
        if (QQuickItem* text = in(box, "preview_box_text"))
            texts.push_back(text);
    // Without this check a box that was never made would simply be skipped by the loop below, and
    // the test would pass on the others.
    ASSERT_EQ(texts.size(), std::size(cases));
    for (QQuickItem* text : texts) {
        const QRectF drawn = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
        for (QQuickItem* shown_line : text->childItems())
            if (shown_line->objectName() == QLatin1String("preview_box_line")) {
                SCOPED_TRACE(shown_line->property("text").toString().toStdString());
                // The text item's own rectangle may fit the stage while its line paints beyond it,
                // so the painted width is compared with the line's width as well. Half a pixel is
                // left for rounding.
                EXPECT_LE(shown_line->property("contentWidth").toDouble(),
                          shown_line->width() + 0.5);
            }
        EXPECT_TRUE(on_stage.contains(drawn))
            << "stage " << on_stage.left() << ".." << on_stage.right() << ", text " << drawn.left()
            << ".." << drawn.right();
    }
    // Where the stage has room, the line shows whole at the place its anchor
    // gives it: 10 px in from the right and the bottom.
    resize_window(w, 1366, 768);
    // Measured again, because on_stage holds the rectangle from the smaller window. The pointers
    // in texts are used again too, which relies on the boxes staying the same items through the
    // resize.
    const QRectF wide = stage->mapRectToScene(QRectF(0, 0, stage->width(), stage->height()));
    QQuickItem* first = texts.front();
    QQuickItem* whole = in(first, "preview_box_line");
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->property("truncated").toBool());
    // The offset is measured from the frame around the text, not from the text itself. The first
    // box is the first case, anchor 8 with both offsets 10.
    const QRectF box = first->parentItem()->mapRectToScene(
        QRectF(0, 0, first->parentItem()->width(), first->parentItem()->height()));
    EXPECT_NEAR(wide.right() - box.right(), 10, 0.5);
    EXPECT_NEAR(wide.bottom() - box.bottom(), 10, 0.5);
}

// The Settings screen in the real main window on the off-screen platform:
// what its rows register with the search and show under an answer, what a
// click, a key or a commit asks of SettingsBridge, the section list's mark
// and the jumps, the choice fields' menus and the groups table.

#include "layout_checks.hpp"
#include "recorded_actions.hpp"
#include "shell_support.hpp"

#include "ui/bridge/settings_bridge.hpp"
#include "ui/src/ui_module.hpp"

#include <QQmlProperty>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include <algorithm>

using namespace tarnik::ui;

namespace {

// Types each character as a key press, as the keyboard would.
void type_text(QQuickWindow* w, const char* text) {
    for (const char* c = text; *c; ++c)
        QTest::keyClick(w, *c);
    settle();
}

bool has(const Calls& calls, const std::string& line) {
    return std::find(calls.begin(), calls.end(), line) != calls.end();
}

class SettingsPage : public ::testing::Test {
protected:
    void SetUp() override {
        install_translations(QLocale(QLocale::English));
        main = open_main_window(1280, 800);
        ASSERT_TRUE(main);
        w = main->window();
        calls = RecordedActions::install(main->engine());
        settings = main->global<SettingsBridge>();
        main->go_to_page(static_cast<int>(Page::Settings));
        settle_frame(w);
    }
    QQuickItem* row(int key) {
        const std::string name = "row_" + std::to_string(key);
        QQuickItem* loader = find_item(w, name.c_str());
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }
    QQuickItem* in_row(int key, const char* name) {
        QQuickItem* r = row(key);
        QQuickItem* found = r ? find_quietly(r, name) : nullptr;
        if (!found)
            ADD_FAILURE() << "row " << key << " has no " << name;
        return found;
    }
    QQuickItem* flick() { return find_item(w, "settings_flick"); }
    double offset() { return flick()->property("contentY").toDouble(); }
    // Brings the row into the scroll area's view, as the list would.
    void show_section(SettingsSection section) {
        settings->set_section_request(section);
        settle_frame(w);
    }
    // The service's answer to a search, as it posts it.
    void answer(const QString& text, const std::vector<int>& rows,
                const std::vector<int>& sections) {
        settings->set_search_text(text);
        QList<bool> r(42, false), s(11, false);
        for (int k : rows)
            r[k] = true;
        for (int k : sections)
            s[k] = true;
        settings->post_shown_rows(r);
        settings->post_shown_sections(s);
        settings->post_no_match(rows.empty());
        settle_frame(w);
    }

    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
    std::shared_ptr<RecordedActions> calls;
    SettingsBridge* settings = nullptr;
};

TEST_F(SettingsPage, EachRowRegistersItsWordsAgainWhenTheSearchBringsItBack) {
    settings->post_backup_space(QStringLiteral("1.2 MB"));
    answer(QStringLiteral("zzzz"), {}, {});
    EXPECT_EQ(row(5), nullptr);
    answer(QString(), {}, {});
    const Calls made = calls->take();
    EXPECT_TRUE(has(made, "index_row Steam account  Switch accounts from the picture at the "
                          "bottom of the sidebar. 0 0"));
    EXPECT_TRUE(has(made, "index_row Skip the splash screen -nosplash  5 1"));
    EXPECT_TRUE(has(made, "index_row Skip the benchmark -nobenchmark  6 1"));
    EXPECT_TRUE(has(made, "index_row Keep running   4 1"));
    EXPECT_TRUE(
        has(made, "index_row Group Servers When mods need updating Launch when ready 13 2"));
    EXPECT_TRUE(has(made, "index_row Double-click a server   16 3"));
    EXPECT_TRUE(has(made, "index_row Start Tarnik when you log in  It starts in the tray, so "
                          "mod checks have run before you play. 31 7"));
    EXPECT_TRUE(has(made, "index_row Preview   27 5"));
    EXPECT_TRUE(has(made, "index_row Space used  Measured just now. 21 4"));
    EXPECT_TRUE(has(made, "index_row Log detail  Raise it before reproducing a problem, then "
                          "send the log from Maintenance. 41 10"));
    std::size_t rows = 0;
    for (const auto& line : made)
        rows += line.rfind("index_row ", 0) == 0;
    EXPECT_EQ(rows, 38u); // rows 0 to 41 but 23, 24, 28 and 29
}

TEST_F(SettingsPage, TheAnswerShowsItsRowsAndHeadingsAndFoldsTheOtherEntries) {
    answer(QStringLiteral("keybinds"), {2}, {0});
    for (int k : {0, 1, 3, 13, 14})
        EXPECT_EQ(row(k), nullptr) << k;
    ASSERT_NE(row(2), nullptr);
    EXPECT_NE(loaded_item(w, "heading_0"), nullptr);
    EXPECT_EQ(loaded_item(w, "heading_1"), nullptr);
    EXPECT_EQ(find_item(w, "section_entry_0")->height(), 28);
    EXPECT_EQ(find_item(w, "section_entry_1")->height(), 0);
    // Row 2 sits right under the Account heading.
    EXPECT_EQ(find_item(w, "row_2")->y(), find_item(w, "heading_0")->y() + 32);

    // Blanks are a search of their own: the answer decides until it comes.
    answer(QStringLiteral("   "), {2}, {0});
    EXPECT_EQ(row(0), nullptr);
    // The empty search shows all at once, whatever the last answer said.
    settings->set_search_text(QString());
    settle_frame(w);
    for (int k : {0, 1, 2, 3, 12, 13, 20})
        EXPECT_NE(row(k), nullptr) << k;
}

TEST_F(SettingsPage, AToggleRowAsksForTheOppositeOfWhatItShows) {
    calls->take();
    click(w, row(5));
    click(w, row(5)); // nothing posted in between: the same again
    EXPECT_EQ(calls->take(), (Calls{"set_flag NoSplash on", "set_flag NoSplash on"}));
    settings->post_no_splash(true);
    settle_frame(w);
    EXPECT_TRUE(in_row(5, "toggle_box")->property("checked").toBool());
    click(w, row(5));
    EXPECT_EQ(calls->take(), (Calls{"set_flag NoSplash off"}));

    // The mode follows the no-pause switch: off, its choice takes no click.
    click(w, in_row(4, "no_pause_mode"));
    EXPECT_TRUE(calls->take().empty());
    settings->post_no_pause(true);
    settle_frame(w);
    QQuickItem* mode = in_row(4, "no_pause_mode");
    click_at(w, mode->mapToScene(QPointF(10, 12)));
    EXPECT_EQ(calls->take(), (Calls{"set_choice NoPauseMode 0"}));
}

// The keyboard alone: Tab reaches every on/off row, each shown whole in
// the scroll area when it gets there, with its ring; Space asks for the
// opposite of what the row shows, as a click does.
TEST_F(SettingsPage, TabReachesEachToggleRowInViewAndSpaceFlipsIt) {
    resize_window(w, 900, 600);
    settle_frame(w);
    calls->take();
    int toggles = 0;
    bool flipped = false;
    for (int i = 0; i < 400 && !flipped; ++i) {
        key(w, Qt::Key_Tab);
        settle_frame(w);
        QQuickItem* at = w->activeFocusItem();
        if (!at || !QString::fromLatin1(at->metaObject()->className()).startsWith("ToggleRow"))
            continue;
        ++toggles;
        // The row is wider than a small window's view: its height and its
        // start are shown, and its ring within what the view draws.
        const QRectF view = tarnik::ui::test::scene_rect(flick());
        const QRectF r = tarnik::ui::test::scene_rect(at);
        EXPECT_TRUE(r.top() >= view.top() - 0.5 && r.bottom() <= view.bottom() + 0.5)
            << "toggle " << toggles << " at " << r.top() << " to " << r.bottom();
        QQuickItem* ring = find_quietly(at, "toggle_focus_ring");
        ASSERT_TRUE(ring);
        EXPECT_TRUE(ring->isVisible());
        EXPECT_TRUE(r.left() >= view.left() - 0.5) << "toggle " << toggles;
        EXPECT_TRUE(tarnik::ui::test::rect_within(tarnik::ui::test::scene_rect(ring), r));
        if (at == row(5)) {
            calls->take(); // the name field it passed commits on leaving
            key(w, Qt::Key_Space);
            EXPECT_EQ(calls->take(), (Calls{"set_flag NoSplash on"}));
        }
        // Far down the page, past what the first screen shows.
        flipped = toggles >= 12;
    }
    EXPECT_GE(toggles, 12);
    EXPECT_GT(offset(), 0);
}

TEST_F(SettingsPage, TheSearchBoxSendsEachEditAndEscapeEmptiesItAndGivesTheKeysBack) {
    calls->take();
    key(w, Qt::Key_F, Qt::ControlModifier);
    QQuickItem* input = find_item(w, "settings_search_input");
    EXPECT_TRUE(input->hasActiveFocus());
    type_text(w, "ab");
    EXPECT_EQ(calls->take(), (Calls{"search a", "search ab"}));
    EXPECT_EQ(settings->search_text(), QStringLiteral("ab"));
    key(w, Qt::Key_Escape);
    // The rows come back (and register again) with the empty search.
    EXPECT_EQ(calls->take().back(), "search ");
    EXPECT_EQ(settings->search_text(), QString());
    EXPECT_FALSE(input->hasActiveFocus());
    EXPECT_TRUE(find_item(w, "settings_key_handler")->hasActiveFocus());

    // Escape on the page closes an open choice menu, and only that.
    settings->set_choice_menu(SettingsChoice::DoubleClick);
    settle_frame(w);
    key(w, Qt::Key_Escape);
    EXPECT_EQ(settings->choice_menu(), SettingsChoice::None);
    EXPECT_TRUE(calls->take().empty());
}

TEST_F(SettingsPage, ANumberCommitsOnEnterAndOnLeavingAndShowsTheStoredValueAgain) {
    settings->post_refresh_interval(QStringLiteral("30"));
    show_section(SettingsSection::ServerList);
    calls->take();
    QQuickItem* input = in_row(14, "num_input");
    click(w, input);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    type_text(w, "10");
    EXPECT_TRUE(calls->take().empty()); // typing sends nothing
    key(w, Qt::Key_Return);
    click(w, row(16)); // elsewhere on the page
    EXPECT_EQ(calls->take(), (Calls{"set_text RefreshEvery 10", "set_text RefreshEvery 10"}));
    // The service clamps and posts 30, which the bridge already held.
    settings->announce_settings_posted();
    settle();
    EXPECT_EQ(input->property("text").toString(), QStringLiteral("30"));

    // Tab leaves the number for the page's next field, handing the number over.
    input->forceActiveFocus();
    QTest::keyClick(w, Qt::Key_End);
    type_text(w, "5");
    key(w, Qt::Key_Tab);
    settle();
    EXPECT_FALSE(input->hasActiveFocus()) << "Tab left the number";
    EXPECT_TRUE(w->activeFocusItem() && w->activeFocusItem()->inherits("QQuickTextInput"));
    EXPECT_EQ(calls->take(), Calls{"set_text RefreshEvery 305"});

    // A clamp warns in the row's note; another row's doesn't.
    settings->post_clamped_row(ClampedRow::RefreshEvery);
    settle_frame(w);
    EXPECT_TRUE(in_row(14, "row_note")->property("warning").toBool());
    EXPECT_FALSE(in_row(15, "row_note")->property("warning").toBool());
}

TEST_F(SettingsPage, AChoiceOpensItsMenu4PxUnderItAndTheMenuSendsThePick) {
    show_section(SettingsSection::ServerList);
    calls->take();
    QQuickItem* field = in_row(16, "choice_double_click");
    const QPointF at = field->mapToScene(QPointF(0, 0));
    click(w, field);
    EXPECT_EQ(settings->choice_menu(), SettingsChoice::DoubleClick);
    EXPECT_EQ(settings->menu_x(), at.x());
    EXPECT_EQ(settings->menu_y(), at.y() + 32);
    settle_frame(w);
    click(w, find_item(w, "settings_choice_3"));
    EXPECT_EQ(calls->take(), (Calls{"set_choice DoubleClick 3"}));
    EXPECT_EQ(settings->choice_menu(), SettingsChoice::None);

    // The field names the posted choice.
    settings->post_double_click(ClickAction::Edit);
    settle_frame(w);
    EXPECT_EQ(find_quietly(field, "choice_label")->property("text").toString(),
              QStringLiteral("Edit"));
}

TEST_F(SettingsPage, ListAndJumpsGoToASectionAndStopAtTheEnd) {
    QQuickItem* list_entry = find_item(w, "section_entry_3");
    click(w, list_entry);
    settle_frame(w);
    const double top3 =
        find_item(w, "settings_content")->property("tops").value<QList<qreal>>().value(3, -1);
    EXPECT_EQ(offset(), top3 - 8);
    EXPECT_TRUE(list_entry->property("current").toBool());

    // A jump request is taken and put back to none.
    settings->set_section_request(SettingsSection::Account);
    settle_frame(w);
    EXPECT_EQ(offset(), 0);
    EXPECT_EQ(settings->section_request(), SettingsSection::None);
    EXPECT_TRUE(find_item(w, "section_entry_0")->property("current").toBool());

    // Diagnostics can't reach the top: the content stops at its end and the
    // list marks the chosen section all the same.
    settings->set_section_request(SettingsSection::Diagnostics);
    settle_frame(w);
    QQuickItem* f = flick();
    EXPECT_EQ(offset(), f->property("contentHeight").toDouble() - f->height());
    EXPECT_TRUE(find_item(w, "section_entry_10")->property("current").toBool());
}

TEST_F(SettingsPage, TheAccountRowsShowTheAccountAndSendTheirRequests) {
    // A first run without Steam has no account to name in the footer.
    settle_frame(w);
    EXPECT_FALSE(find_item(w, "settings_for")->isVisible());
    EXPECT_FALSE(find_item(w, "settings_for_account")->isVisible());
    settings->post_account_name(QStringLiteral("Survivor"));
    settings->post_steam_id(QStringLiteral("76561201960265728"));
    settle_frame(w);
    EXPECT_EQ(in_row(0, "account_steam_id")->property("text").toString(),
              QStringLiteral("76561201960265728"));
    EXPECT_EQ(find_item(w, "settings_for_account")->property("text").toString(),
              QStringLiteral("Survivor."));
    EXPECT_TRUE(find_item(w, "settings_for_account")->isVisible());
    calls->take();
    click(w, in_row(0, "copy_steam_id"));
    click(w, in_row(2, "folder_change"));
    click(w, in_row(2, "folder_open"));
    EXPECT_EQ(calls->take(),
              (Calls{"action CopySteamId", "action ProfileChange", "action ProfileOpen"}));

    // The name goes as typed: the service trims and cuts it.
    QQuickItem* name = in_row(1, "line_input");
    click(w, name);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    type_text(w, "  Long name  ");
    key(w, Qt::Key_Return);
    EXPECT_EQ(calls->take(), (Calls{"set_text AccountName   Long name  "}));
    // A refused name: the stored one comes back with the post.
    settings->announce_settings_posted();
    settle();
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("Survivor"));
    // The reset sits in the Launching heading.
    click(w, find_quietly(loaded_item(w, "heading_1"), "heading_button"));
    EXPECT_EQ(calls->take(), (Calls{"set_text AccountName Survivor", "action ResetLaunch"}));
}

TEST_F(SettingsPage, GroupRowsShowTheirNamesAsTextAndSendPositions) {
    // A name that would fetch a picture, were it read as rich text.
    QTcpServer web;
    ASSERT_TRUE(web.listen(QHostAddress::LocalHost));
    const QString name =
        QStringLiteral("<img src=http://127.0.0.1:%1/x.png>").arg(web.serverPort());
    settings->group_rows().replace({{name.toStdString(), 7, 2, 3, 1}, {"Beta", 9, 0, 0, 0}});
    show_section(SettingsSection::ServerGroups);
    QQuickItem* table = row(13);
    ASSERT_NE(table, nullptr);
    QQuickItem* first = find_quietly(table, "group_row_7");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(find_quietly(first, "group_name")->property("text").toString(), name);
    EXPECT_EQ(find_quietly(first, "group_name")->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(find_quietly(first, "group_servers")->property("text").toString(),
              QStringLiteral("2"));
    calls->take();

    QQuickItem* fix = find_quietly(first, "group_fix");
    click_at(w, fix->mapToScene(QPointF(fix->width() - 4, 12))); // Skip, the last
    click(w, find_quietly(loaded_item(w, "heading_2"), "heading_button"));
    click(w, find_quietly(first, "group_delete_button"));
    EXPECT_EQ(calls->take(),
              (Calls{"set_group_choice ModFix 7 3", "action NewGroup", "group_action 7 Delete"}));

    // Rename: the field takes the keyboard; Enter sends it once and leaves.
    click(w, find_quietly(first, "group_rename_button"));
    EXPECT_EQ(settings->renaming_group(), 7);
    QQuickItem* field = find_quietly(first, "line_input");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasActiveFocus());
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    type_text(w, " Alpha ");
    key(w, Qt::Key_Return);
    settle_frame(w);
    EXPECT_EQ(calls->take(), (Calls{"group_action 7 Rename  Alpha "}));
    EXPECT_EQ(settings->renaming_group(), -1);

    settle_frame(w);
    EXPECT_FALSE(web.hasPendingConnections());
    EXPECT_FALSE(web.waitForNewConnection(200));
}

TEST_F(SettingsPage, TheLaterSwitchesSendTheirFlagsAndDisabledOnesSendNothing) {
    struct Case {
        int row;
        SettingsSection section;
        const char* id;
    };
    const Case cases[] = {
        {26, SettingsSection::Region, "Clock24h"},
        {31, SettingsSection::DesktopAndStartup, "StartAtLogin"},
        {32, SettingsSection::DesktopAndStartup, "CloseToTray"},
        {33, SettingsSection::DesktopAndStartup, "ModNotice"},
        {34, SettingsSection::DesktopAndStartup, "TnkFile"},
        {35, SettingsSection::DesktopAndStartup, "TnkLink"},
        {36, SettingsSection::Overlay, "Overlay"},
        {38, SettingsSection::Discord, "Discord"},
        {39, SettingsSection::Discord, "DiscordPlaying"},
        {40, SettingsSection::Discord, "DiscordServer"},
    };
    settings->post_no_tray(false);
    settings->post_discord(true);
    settle_frame(w);
    for (const Case& c : cases) {
        show_section(c.section);
        calls->take();
        const bool shown = in_row(c.row, "toggle_box")->property("checked").toBool();
        const std::string line = std::string("set_flag ") + c.id + (shown ? " off" : " on");
        click(w, row(c.row));
        click(w, row(c.row)); // nothing posted in between: the same again
        EXPECT_EQ(calls->take(), (Calls{line, line})) << c.row;
    }

    // Without a tray the two rows that need one say so and take no click;
    // with the Discord status off its two details take none either.
    settings->post_no_tray(true);
    settings->post_discord(false);
    settings->post_close_to_tray(true);
    settle_frame(w);
    for (const Case& c : {cases[1], cases[2], cases[8], cases[9]}) {
        show_section(c.section);
        calls->take();
        click(w, row(c.row));
        EXPECT_TRUE(calls->take().empty()) << c.row;
    }
    show_section(SettingsSection::DesktopAndStartup);
    EXPECT_EQ(in_row(31, "row_note")->property("text").toString(),
              QStringLiteral("this desktop has no tray"));
    EXPECT_TRUE(in_row(32, "toggle_box")->property("checked").toBool()); // still the stored value
    EXPECT_EQ(in_row(31, "row_title")->property("text").toString(),
              QStringLiteral("Start Tarnik when you log in"));
    EXPECT_EQ(
        find_quietly(loaded_item(w, "heading_7"), "heading_name")->property("text").toString(),
        QStringLiteral("Desktop & startup"));
}

TEST_F(SettingsPage, TheOverlayEditorAndTheBackupRowsWaitForTheirSwitches) {
    settings->post_overlay_notice(false);
    show_section(SettingsSection::Overlay);
    calls->take();
    EXPECT_EQ(in_row(37, "row_note")->property("text").toString(),
              QStringLiteral("Turn the overlay on to edit it."));
    click(w, in_row(37, "action_button"));
    EXPECT_TRUE(calls->take().empty());
    settings->post_overlay_notice(true);
    settle_frame(w);
    EXPECT_FALSE(in_row(37, "row_note")->isVisible());
    click(w, in_row(37, "action_button"));
    EXPECT_EQ(calls->take(), (Calls{"action OverlayEdit"}));

    // Backups off: the clean-up takes no click, its days no keyboard, and a
    // limit of its number doesn't warn.
    settings->post_backups_enabled(false);
    settings->post_auto_clean(true);
    settings->post_clean_days(QStringLiteral("7"));
    settings->post_clamped_row(ClampedRow::CleanDays);
    show_section(SettingsSection::ModsAndStorage);
    calls->take();
    click(w, in_row(22, "auto_clean"));
    click(w, in_row(21, "backups_delete"));
    click(w, in_row(22, "num_input"));
    EXPECT_FALSE(in_row(22, "num_input")->hasActiveFocus());
    EXPECT_FALSE(in_row(22, "row_note")->property("warning").toBool());
    EXPECT_EQ(in_row(21, "backup_space")->property("text").toString(),
              QStringLiteral("Not measured"));
    EXPECT_TRUE(calls->take().empty());

    settings->post_backups_enabled(true);
    settings->post_backup_space(QStringLiteral("3.0 KB"));
    settings->post_backup_measured_ago_s(90);
    settle_frame(w);
    EXPECT_TRUE(in_row(22, "row_note")->property("warning").toBool());
    EXPECT_EQ(in_row(21, "row_note")->property("text").toString(),
              QStringLiteral("Measured 2 min ago."));
    click(w, in_row(22, "auto_clean"));
    click(w, in_row(21, "backups_delete"));
    QQuickItem* days = in_row(22, "num_input");
    click(w, days);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    type_text(w, "400");
    key(w, Qt::Key_Return);
    EXPECT_EQ(calls->take(),
              (Calls{"set_flag AutoClean off", "action BackupsDelete", "set_text CleanDays 400"}));
}

TEST_F(SettingsPage, ASearchThatMatchesNothingSaysSoAndItsClearBringsAllBack) {
    EXPECT_EQ(loaded_item(w, "settings_no_match"), nullptr);
    EXPECT_EQ(loaded_item(w, "settings_last_saved"), nullptr);
    answer(QStringLiteral("<b>$&zzzz"), {}, {});
    QQuickItem* line = loaded_item(w, "settings_no_match");
    ASSERT_NE(line, nullptr);
    QQuickItem* words = find_quietly(line, "no_match_text");
    EXPECT_EQ(words->property("text").toString(),
              QStringLiteral("No setting matches “<b>$&zzzz”. "));
    EXPECT_EQ(words->property("textFormat").toInt(), Qt::PlainText);
    calls->take();
    click(w, find_quietly(line, "no_match_clear"));
    EXPECT_EQ(settings->search_text(), QString());
    EXPECT_EQ(calls->take().back(), "search "); // after the rows came back

    settings->post_no_match(false);
    settings->post_last_saved_time(QStringLiteral("14:05"));
    settings->set_section_request(SettingsSection::Diagnostics);
    settle_frame(w);
    EXPECT_EQ(loaded_item(w, "settings_no_match"), nullptr);
    ASSERT_NE(loaded_item(w, "settings_last_saved"), nullptr);
    EXPECT_EQ(loaded_item(w, "settings_last_saved")->property("text").toString(),
              QStringLiteral("Last change saved 14:05"));
    EXPECT_NE(row(41), nullptr);
}

} // namespace

// In a small window every row's controls (buttons, fields, choices, path
// boxes) still stand where the page's scroll area reaches them whole.
TEST_F(SettingsPage, EveryRowsControlsAreReachableInASmallWindow) {
    settings->post_account_name(QStringLiteral("Survivor"));
    settings->post_steam_id(QStringLiteral("76561201960265728"));
    for (QSize size : tarnik::ui::test::layout_sizes) {
        SCOPED_TRACE(tarnik::ui::test::size_name(size));
        resize_window(w, size.width(), size.height());
        settle_frame(w);
        int checked = 0;
        for (int key = 0; key < 42; ++key) {
            const std::string slot = "row_" + std::to_string(key);
            QQuickItem* loader = find_quietly(w->contentItem(), slot.c_str());
            QQuickItem* r = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
            if (!r || !r->isVisible())
                continue;
            std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
                if (!item->isVisible())
                    return;
                const QString type = QString::fromLatin1(item->metaObject()->className());
                for (const char* control :
                     {"SettingsButton", "Line_", "Num_", "Choice_", "PathBox"})
                    if (type.startsWith(QLatin1String(control))) {
                        ++checked;
                        EXPECT_TRUE(tarnik::ui::test::reachable(w, item))
                            << "row " << key << ": " << type.toStdString() << " at "
                            << tarnik::ui::test::scene_rect(item).x();
                        return;
                    }
                for (QQuickItem* child : item->childItems())
                    walk(child);
            };
            walk(r);
        }
        EXPECT_GT(checked, 20);
        QQuickItem* name = in_row(0, "account_name");
        ASSERT_TRUE(name);
        EXPECT_FALSE(tarnik::ui::test::text_cut(name));
    }
}

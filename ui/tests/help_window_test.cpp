// The Help page in the real main window on the off-screen platform: its
// keys and focus, the bodies HelpBridge's mode chooses with what they show
// of the help code's answers, the quick fixes and the footer. The help
// code itself answers in the program (app/tests); here its callbacks are
// written down and the answers posted as fixtures.

#include "recorded_actions.hpp"
#include "shell_support.hpp"

#include "ui/bridge/help_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/tour_bridge.hpp"
#include "ui/help/help_rules.hpp"
#include "ui/src/ui_module.hpp"
#include "ui/theme/window_theme.hpp"
#include "ui/words/app_global.hpp"

#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using tarnik::ui::HelpBlockRecord;
using tarnik::ui::HelpBridge;
using tarnik::ui::HelpMatchRecord;
using tarnik::ui::HelpMode;
using tarnik::ui::HelpTopicRecord;
using tarnik::ui::MainWindow;
using tarnik::ui::Page;

// Pins the column count at the widths where it changes. The thresholds lie 228 px apart, the step
// from one card to the next: n columns need 32 + 228 × n px, so 2 need 488, 3 need 716 and 5 need
// 1172. At 715.9 there are still 2, as a part of a pixel isn't rounded up. Zero, negative and NaN
// widths give 1, so the grid always has a column, and a huge width stops at 1000.
TEST(HelpRules, TopicColumnsFollowThePageWidth) {
    const struct {
        double width;
        int columns;
    } cases[] = {{487, 1},     {488, 2},
                 {715.9, 2},   {716, 3},
                 {944, 4},     {1172, 5},
                 {0, 1},       {-50, 1},
                 {1e12, 1000}, {std::numeric_limits<double>::quiet_NaN(), 1}};
    for (const auto& c : cases)
        EXPECT_EQ(tarnik::ui::help_topic_columns(c.width), c.columns) << c.width;
    // The page's column is 40 px narrower than the page, at most 960 and at least 0: 1200 would
    // leave 1160 and is capped, 800 leaves 760, and 30 would leave -10 and gives 0.
    EXPECT_EQ(tarnik::ui::help_column_width(1200), 960);
    EXPECT_EQ(tarnik::ui::help_column_width(800), 760);
    EXPECT_EQ(tarnik::ui::help_column_width(30), 0);
}

// Checks the key rule by itself, without a window. Shift doesn't matter to Ctrl+F, but Alt with it
// leaves the key unhandled. Esc goes home from the three other modes and is unhandled on the home,
// where there is nothing to go back from.
TEST(HelpRules, KeysOnThePage) {
    using tarnik::ui::HelpKey;
    const struct {
        int key;
        int modifiers;
        HelpMode mode;
        HelpKey action;
    } cases[] = {
        {Qt::Key_F, Qt::ControlModifier, HelpMode::Home, HelpKey::FocusSearch},
        {Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, HelpMode::Topic, HelpKey::FocusSearch},
        {Qt::Key_F, Qt::ControlModifier | Qt::AltModifier, HelpMode::Home, HelpKey::Unhandled},
        {Qt::Key_F, Qt::NoModifier, HelpMode::Home, HelpKey::Unhandled},
        {Qt::Key_Escape, Qt::NoModifier, HelpMode::Home, HelpKey::Unhandled},
        {Qt::Key_Escape, Qt::NoModifier, HelpMode::Matches, HelpKey::BackHome},
        {Qt::Key_Escape, Qt::NoModifier, HelpMode::NoMatch, HelpKey::BackHome},
        {Qt::Key_Escape, Qt::NoModifier, HelpMode::Topic, HelpKey::BackHome},
        {Qt::Key_Return, Qt::NoModifier, HelpMode::Topic, HelpKey::Unhandled},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tarnik::ui::help_key_action(c.key, c.modifiers, c.mode), c.action)
            << c.key << " " << c.modifiers << " " << static_cast<int>(c.mode);
}

// Opens the main window on the Help page with eleven made-up topics and records what the page asks
// of the program. Nothing answers those calls, so a test posts the records and sets the mode
// itself. Each test calls open first, with its own size where that matters; until then the members
// are null.
class HelpPage : public ::testing::Test {
protected:
    void open(int width = 1280, int height = 800) {
        // The tests compare whole English sentences, so the language is fixed before the window is
        // made, whatever the machine's own locale.
        install_translations(QLocale(QLocale::English));
        main = open_main_window(width, height);
        ASSERT_TRUE(main);
        w = main->window();
        calls = RecordedActions::install(main->engine());
        h = main->global<HelpBridge>();
        // Topic i has the id i, from 0 to 10, so the numbers in the expected open_topic calls can
        // be read straight off the cards and rows clicked.
        std::vector<HelpTopicRecord> topics;
        for (int i = 0; i < 11; ++i)
            topics.push_back({i, "help", "Topic " + std::to_string(i)});
        h->topics().replace(std::move(topics));
        main->go_to_page(static_cast<int>(Page::Help));
        settle_frame(w);
        // Drops what opening the window and the page recorded, so a test's first take returns just
        // what the test itself caused.
        calls->take();
    }
    QQuickItem* screen() { return loaded_item(w, "screen_HelpScreen"); }
    // Looks under the Help screen alone, so an element of the same name on another page or in the
    // window's frame can't be picked up. Null while the screen isn't loaded.
    QQuickItem* in_screen(const char* name) {
        QQuickItem* s = screen();
        return s ? find_quietly(s, name) : nullptr;
    }
    QQuickItem* input() { return in_screen("search_input"); }
    std::string text_of(const char* name) {
        QQuickItem* item = in_screen(name);
        return item ? item->property("text").toString().toStdString() : "<none>";
    }
    // Sends each character as a key press to the window, not to the field, so the text lands
    // wherever the focus is: press Ctrl+F first. Each key is an edit of its own, and the frame is
    // awaited once, after the last.
    void type(const char* text) {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(w, *c);
        settle_frame(w);
    }
    void press(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        key(w, k, m);
        settle_frame(w);
    }
    // Sets the mode as the help code would after an answer. Post the records and the query that
    // the mode shows beforehand, so that the settled frame has them.
    void show(HelpMode mode) {
        h->set_mode(mode);
        settle_frame(w);
    }

    // Keeps the window and its engine alive; w and h point into them and are valid only as long as
    // main is.
    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
    std::shared_ptr<RecordedActions> calls;
    HelpBridge* h = nullptr;
};

// Follows the keyboard focus, the query and the mode through three ways out: Esc in the field, Esc
// on a topic and the Back button. Each part ends by checking which searches were sent, as a key
// can look right on the page and still send one too many.
TEST_F(HelpPage, CtrlFEscAndBackMoveTheFocusTheQueryAndTheMode) {
    open();
    ASSERT_TRUE(w->activeFocusItem() == screen()) << "the page takes the keyboard when shown";
    press(Qt::Key_Escape);
    EXPECT_TRUE(calls->take().empty()) << "Esc on the home does nothing";

    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(input()->hasActiveFocus());
    // The placeholder is there while its item is set: with the field empty it has one, and after
    // the first letter it is null.
    EXPECT_TRUE(in_screen("search_placeholder")->property("item").value<QQuickItem*>());
    type("a");
    EXPECT_EQ(h->query(), QStringLiteral("a"));
    EXPECT_FALSE(in_screen("search_placeholder")->property("item").value<QQuickItem*>());
    press(Qt::Key_Backspace);
    // Ctrl+F again keeps the field's keyboard; Esc in it empties and searches.
    press(Qt::Key_F, Qt::ControlModifier);
    // A lone space counts as a query: it is sent as typed and not trimmed away, which the recorded
    // call shows as two spaces after help_search.
    type(" ");
    press(Qt::Key_Escape);
    // One call for each edit, in order: the letter, Backspace leaving the field empty, the space,
    // and Esc emptying it again. The second Ctrl+F adds none.
    EXPECT_EQ(calls->take(),
              (Calls{"help_search a", "help_search ", "help_search  ", "help_search "}));
    EXPECT_EQ(h->query(), QString());
    EXPECT_TRUE(w->activeFocusItem() == screen());

    // Esc on a topic: home, the field emptied, no search.
    h->set_query(QStringLiteral("steam"));
    show(HelpMode::Topic);
    EXPECT_FALSE(in_screen("help_title")->isVisible());
    press(Qt::Key_Escape);
    EXPECT_EQ(h->mode(), HelpMode::Home);
    EXPECT_EQ(h->query(), QString());
    // The field's own text is checked as well as the bridge's query, since the two could drift
    // apart when the query is emptied from outside the field.
    EXPECT_EQ(input()->property("text").toString(), QString());
    EXPECT_TRUE(calls->take().empty());

    // Back keeps the query and gives the page the keyboard.
    h->set_query(QStringLiteral("steam"));
    show(HelpMode::Topic);
    // Puts the keyboard in the field first, so that the later focus check proves Back moved it to
    // the page and didn't just find it there.
    press(Qt::Key_F, Qt::ControlModifier);
    click(w, in_screen("help_back_button"));
    settle_frame(w);
    EXPECT_EQ(h->mode(), HelpMode::Home);
    EXPECT_EQ(h->query(), QStringLiteral("steam"));
    EXPECT_TRUE(w->activeFocusItem() == screen());
    EXPECT_TRUE(calls->take().empty());
}

TEST_F(HelpPage, TheQueryIsCappedAndTheTourHighlightsTheField) {
    open();
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(input()->property("maximumLength").toInt(), 256);
    QQuickItem* box = in_screen("help_search");
    press(Qt::Key_Escape);
    // The border is a grouped property, an object of its own, so its width is read in two steps.
    // It is 1 px before tour step 9 is posted and 2 px after, and the settled frame between the
    // readings lets the change reach the box.
    EXPECT_EQ(box->property("border").value<QObject*>()->property("width").toInt(), 1);
    main->global<tarnik::ui::TourBridge>()->post_tour_step(9);
    settle_frame(w);
    EXPECT_EQ(box->property("border").value<QObject*>()->property("width").toInt(), 2);
    // The button starts the tour from its first step, even though step 9 is showing at this
    // moment.
    click(w, in_screen("show_tour_button"));
    EXPECT_EQ(main->global<tarnik::ui::TourBridge>()->tour_step(), 1);
}

TEST_F(HelpPage, TheTourEndingOnThePageGivesItTheKeyboardAgain) {
    // The tour's last step shows Help; its card holds the keyboard, and
    // when it ends Ctrl+F must reach this page's field, not the Servers one.
    open();
    auto* tour = main->global<tarnik::ui::TourBridge>();
    // Step 1 starts the tour, 9 is the step on this page and 0 ends it. They are posted one by one
    // so that the card really takes the keyboard and has to give it back.
    tour->post_tour_step(1);
    settle_frame(w);
    tour->post_tour_step(9);
    // An assert, because open already gave the page the keyboard: had the card not taken it, the
    // wait for the page's focus below would pass without showing anything. The focus may take more
    // than one frame to move, so it is polled.
    ASSERT_TRUE(wait_until([&] {
        QQuickItem* f = w->activeFocusItem();
        return f && f->objectName() == QStringLiteral("tour_keys");
    })) << "the tour's card has the keyboard";
    tour->post_tour_step(0);
    settle_frame(w);
    EXPECT_TRUE(wait_until([&] { return w->activeFocusItem() == screen(); }));
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(input()->hasActiveFocus());
}

TEST_F(HelpPage, TopicCardsFlowInColumnsAndOpenTheirTopic) {
    open(1280, 800);
    QQuickItem* cards = in_screen("topic_cards");
    ASSERT_TRUE(cards);
    // The count follows the screen's width, not the window's, as the screen is narrower.
    EXPECT_EQ(cards->property("columns").toInt(),
              tarnik::ui::help_topic_columns(screen()->width()));
    EXPECT_GE(cards->property("columns").toInt(), 4);
    QQuickItem* fifth = in_screen("topic_card_4");
    ASSERT_TRUE(fifth);
    // Card 4 back at x 0 means that there are exactly four columns, so the screen is at least 944
    // and less than 1172 px wide here. The card starts the second row, 60 px down, and card 3 ends
    // the first at 3 × 228 = 684.
    EXPECT_EQ(fifth->x(), 0);
    EXPECT_EQ(fifth->y(), 60);
    EXPECT_EQ(in_screen("topic_card_3")->x(), 3 * 228);
    // The 200 px added make room for a fifth column, so card 4 moves up to the end of the first
    // row, at 4 × 228 = 912. The quick fixes stop at the 960 px cap.
    resize_window(w, 1480, 800);
    settle_frame(w);
    EXPECT_EQ(cards->property("columns").toInt(),
              tarnik::ui::help_topic_columns(screen()->width()));
    EXPECT_GE(cards->property("columns").toInt(), 5);
    EXPECT_EQ(in_screen("topic_card_4")->x(), 4 * 228);
    EXPECT_EQ(in_screen("quick_fixes")->width(), 960);
    click(w, in_screen("topic_card_6"));
    EXPECT_EQ(calls->take(), (Calls{"open_topic 6"}));
}

TEST_F(HelpPage, QuickFixesAndTheDiscordLinkDoWhatTheirScreensDo) {
    open();
    // Both quick fixes tested here name their button quick_fix_button, so the search starts at the
    // fix itself.
    click(w, in_screen("quick_fix_bugs")->findChild<QQuickItem*>("quick_fix_button"));
    settle_frame(w);
    EXPECT_EQ(main->global<tarnik::ui::ServerPanelsBridge>()->open_panel(),
              tarnik::ui::ServerPanel::ClearCaches);
    auto took = calls->take();
    // Opening the panel may record other calls too, so the test looks for this one among them
    // instead of comparing the whole list.
    EXPECT_NE(std::find(took.begin(), took.end(), "count_cache_profiles"), took.end());
    // Closes the panel and goes back to Help, as the next click needs the page in view, then drops
    // the calls that the way back recorded.
    main->global<tarnik::ui::ServerPanelsBridge>()->set_open_panel(tarnik::ui::ServerPanel::None);
    main->go_to_page(static_cast<int>(Page::Help));
    settle_frame(w);
    calls->take();
    click(w, in_screen("quick_repair_all")->findChild<QQuickItem*>("quick_fix_button"));
    took = calls->take();
    EXPECT_NE(std::find(took.begin(), took.end(), "repair_all"), took.end());
    main->go_to_page(static_cast<int>(Page::Help));
    settle_frame(w);
    calls->take();
    click(w, in_screen("discord_link"));
    EXPECT_EQ(calls->take(), (Calls{"open_link 1"}));

    // "Still stuck? Ask in the Tarnik Discord, with your Install ID …": the
    // comma follows the link with no space before it.
    QQuickItem* link = in_screen("discord_link");
    QQuickItem* line = in_screen("still_stuck");
    ASSERT_TRUE(link && line);
    // The text after the link is found by its leading comma among the line's direct children.
    QQuickItem* after = nullptr;
    for (QQuickItem* part : line->childItems())
        if (part->property("text").toString().startsWith(u','))
            after = part;
    ASSERT_TRUE(after);
    // Both edges are compared in scene coordinates: the link's right and the comma's left may
    // differ by at most half a pixel, which allows for rounding but not for a space.
    EXPECT_NEAR(after->mapToScene({0, 0}).x(), link->mapToScene({link->width(), 0}).x(), 0.5);
}

TEST_F(HelpPage, MatchesAndNoMatchShowTheSearchAsPlainText) {
    open();
    // Tags and outer spaces in the query must come back exactly as typed in both the count and the
    // no-match title, neither read as markup nor trimmed.
    h->set_query(QStringLiteral(" <b>steam</b> "));
    h->matches().replace(
        std::vector<HelpMatchRecord>{{0, "Servers", "…the ", "Steam", " client", "Servers", 1},
                                     {1, "Mods", "", "steam", "", "Mods", 3}});
    // The count's words come from this number, not from the rows: posting 1 further down gives "1
    // topic mentions" with two rows still in the list.
    h->post_matching_topics(2);
    show(HelpMode::Matches);
    EXPECT_EQ(text_of("match_count"), "2 topics mention “ <b>steam</b> ”");
    // The text property reads the same whether or not the tags are drawn as markup, so the format
    // has to be checked too.
    EXPECT_EQ(in_screen("match_count")->property("textFormat").toInt(), Qt::PlainText);
    // The count shows in the list's top margin, 16 px down, 8 px above the
    // first card.
    const auto scene_rect = [](QQuickItem* i) {
        return i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
    };
    const QRectF view = scene_rect(in_screen("help_matches_view"));
    const QRectF count = scene_rect(in_screen("match_count"));
    EXPECT_NEAR(count.top() - view.top(), 16, 0.5);
    EXPECT_NEAR(scene_rect(in_screen("match_row_0")).top() - count.bottom(), 8, 0.5);
    // A card's parts, in the card: the list keeps cards it no longer shows.
    QQuickItem* first_card = in_screen("match_row_0");
    ASSERT_TRUE(first_card);
    QQuickItem* title = find_quietly(first_card, "match_title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("· Servers"));
    h->post_matching_topics(1);
    settle_frame(w);
    EXPECT_EQ(text_of("match_count"), "1 topic mentions “ <b>steam</b> ”");
    click(w, in_screen("match_row_1"));
    // The number sent is the record's last value, 3, and not the row's index, 1.
    EXPECT_EQ(calls->take(), (Calls{"open_topic 3"}));

    show(HelpMode::NoMatch);
    EXPECT_EQ(text_of("no_match_title"), "No topic mentions “ <b>steam</b> ”");
    EXPECT_EQ(in_screen("no_match_title")->property("textFormat").toInt(), Qt::PlainText);
    click(w, in_screen("open_discord_button"));
    click(w, in_screen("clear_search_button"));
    // Clearing the search empties the query and also sends an empty search, so that the help code
    // can answer with the home page.
    EXPECT_EQ(calls->take(), (Calls{"open_link 1", "help_search "}));
    EXPECT_EQ(h->query(), QString());
}

TEST_F(HelpPage, ATopicShowsItsBlocksMarkersAndLinksAndMarksItsRow) {
    open();
    HelpBlockRecord heading{0, "Adding", 0, 0, 0, {}, {}};
    // Two links but one target: the first opens topic 1, and the second, having none, falls back
    // to topic 0. The 12 is the item's number, shown as "12.".
    HelpBlockRecord item{1, "Paste the address", 2, 12, 2, {"Servers", "Nowhere"}, {1}};
    HelpBlockRecord bullet{2, "A bullet", 3, 0, 0, {}, {}};
    h->blocks().replace({heading, item, bullet});
    h->post_page_title(QStringLiteral("Getting started"));
    h->post_current_topic(2);
    show(HelpMode::Topic);
    EXPECT_EQ(text_of("topic_title"), "Getting started");
    QQuickItem* row = in_screen("block_row_1");
    ASSERT_TRUE(row);
    EXPECT_EQ(find_quietly(row, "block_marker")->property("text").toString(),
              QStringLiteral("12."));
    EXPECT_EQ(find_quietly(in_screen("block_row_2"), "block_marker")->property("text").toString(),
              QStringLiteral("•"));
    // A heading keeps its marker hidden and has 16 px of space above it.
    EXPECT_FALSE(find_quietly(in_screen("block_row_0"), "block_marker")->isVisible());
    EXPECT_EQ(in_screen("block_row_0")->property("topPadding").toReal(), 16);
    EXPECT_EQ(find_quietly(row, "block_link_0")->property("text").toString(),
              QStringLiteral("→ Servers"));
    // The second link names no topic it knows: the first topic.
    click(w, find_quietly(row, "block_link_0"));
    click(w, find_quietly(row, "block_link_1"));
    click(w, in_screen("topic_list_row_4"));
    EXPECT_EQ(calls->take(), (Calls{"open_topic 1", "open_topic 0", "open_topic 4"}));
    const QColor marked = find_quietly(in_screen("topic_list_row_2"), "topic_list_fill")
                              ->property("color")
                              .value<QColor>();
    // Compared with the theme's own highlight instead of a fixed colour, so the check holds in
    // either theme.
    EXPECT_EQ(marked, main->global<tarnik::ui::WindowTheme>()->highlight());
}

TEST_F(HelpPage, TheFooterCountsTopicsAndShowsTheNotice) {
    open();
    EXPECT_EQ(text_of("help_topic_count"), "Help in English · 11 topics");
    // Replacing the topics is enough to change the footer: it counts the list itself and picks the
    // singular for one.
    h->topics().replace(std::vector<HelpTopicRecord>{{0, "help", "Only"}});
    settle_frame(w);
    EXPECT_EQ(text_of("help_topic_count"), "Help in English · 1 topic");
    EXPECT_FALSE(in_screen("help_notice")->isVisible());
    auto* app = main->global<tarnik::ui::App>();
    app->post_toast_kind(tarnik::ui::ToastKind::Exported);
    settle_frame(w);
    EXPECT_TRUE(in_screen("help_notice")->isVisible());
}

TEST_F(HelpPage, AMatchLineRunsOnWithoutGapsAndCutsOnlyWhatDoesNotFit) {
    // The excerpts' widths have fractions of a pixel, which a layout rounds:
    // a text bounded by its own width rounded down cut its words with room
    // to spare and left the room it freed beside the match.
    const std::string long_after(400, 'x');
    // Excerpts on both sides, on one side only, and one too long for the card. The field fits says
    // whether the whole line has room at this window size, so a change of the width or the font
    // may call for other texts.
    const struct {
        const char *before, *after;
        bool fits;
    } cases[] = {
        {"…joins a server once without saving it. A ", " you give there", true},
        {"…newest reports, without ", "s or sign-in tokens.", true},
        {"Server ", "s. A password is stored only for your account on this PC. Choose Ask", true},
        {"", " at the start", true},
        {"at the end ", "", true},
        {"…the name, type, group, address, ", long_after.c_str(), false},
    };
    open(1366, 768);
    h->set_query(QStringLiteral("password"));
    std::vector<HelpMatchRecord> rows;
    // The id is the number of rows so far, 0 for the first, so row i on the page is case i in the
    // table.
    for (const auto& c : cases)
        rows.push_back({static_cast<std::int32_t>(rows.size()), "Servers", c.before, "password",
                        c.after, "Servers", 1});
    h->matches().replace(std::move(rows));
    h->post_matching_topics(1);
    show(HelpMode::Matches);
    const auto left_of = [](QQuickItem* i) { return i->mapToScene({0, 0}).x(); };
    // Where a text's letters end: an excerpt lines them up at one side.
    const auto ink_right = [&](QQuickItem* t) {
        const bool right = t->property("horizontalAlignment").toInt() == Qt::AlignRight;
        return left_of(t) + (right ? t->width() : t->property("contentWidth").toDouble());
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "match_row_" + std::to_string(i);
        QQuickItem* row = in_screen(name.c_str());
        ASSERT_TRUE(row) << name;
        QQuickItem* before = find_quietly(row, "match_before");
        QQuickItem* text = find_quietly(row, "match_text");
        QQuickItem* after = find_quietly(row, "match_after");
        ASSERT_TRUE(before && text && after);
        QQuickItem* box = text->parentItem();
        SCOPED_TRACE(cases[i].before);
        // An empty excerpt has no letters to line up with the match, so the check is left out for
        // it.
        if (*cases[i].before) {
            EXPECT_NEAR(ink_right(before), left_of(box), 1.0);
        }
        EXPECT_NEAR(left_of(after), left_of(box) + box->width(), 1.0);
        // The box around the match is 2 px wider than the match's natural width, with the match 1
        // px in, so it has a pixel to spare on each side and isn't cut by rounding.
        EXPECT_NEAR(box->width(), text->implicitWidth() + 2, 0.5);
        EXPECT_NEAR(left_of(text) - left_of(box), 1, 0.5);
        // A line too wide for the card cuts both excerpts, never the match.
        if (cases[i].fits) {
            EXPECT_FALSE(before->property("truncated").toBool());
        }
        // Checked both ways: a line with room must not be cut, and the long one must be, or it
        // would run past the card.
        EXPECT_EQ(after->property("truncated").toBool(), !cases[i].fits);
    }
}

} // namespace

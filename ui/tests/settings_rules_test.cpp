// The Settings screen's rules as tables of cases: the search's empty test,
// the section at the top and the one the list marks, where a jump lands,
// the page's keys and the Resolution field's words; the rows' and
// sections' gates over a bridge's search and answer.

#include "ui/bridge/settings_bridge.hpp"
#include "ui/settings/settings_rules.hpp"
#include "ui/settings/settings_shown.hpp"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tarnik::ui;

namespace {

TEST(SettingsRules, OnlyAnEmptySearchShowsEverythingWithoutTheAnswer) {
    const QList<bool> answer = {true, false, true};
    struct Case {
        const char* search;
        QList<bool> answer;
        int index;
        bool shown;
    };
    const Case cases[] = {
        {"", {}, 5, true},        // before any answer
        {"", answer, 1, true},    // the answer doesn't count
        {"   ", answer, 0, true}, // blanks are a search: the answer decides
        {"   ", answer, 1, false},   {"mods", answer, 2, true},
        {"mods", answer, 3, false},                          // past the answer's end
        {"mods", answer, -1, false}, {"mods", {}, 0, false}, // typed before the first answer came
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings_shown(QString::fromUtf8(c.search), c.answer, c.index), c.shown)
            << "'" << c.search << "' at " << c.index;
}

// A gate says what settings_shown says of its row or section and announces
// only its own changes: the loaders of the rows a keystroke leaves as they
// are must not be evaluated again.
TEST(SettingsRules, AGateFollowsTheSearchAndAnnouncesOnlyItsOwnChanges) {
    SettingsBridge bridge;
    SettingsShownSet gates;
    SettingsShown* row_0 = gates.row(&bridge, 0);
    SettingsShown* row_2 = gates.row(&bridge, 2);
    SettingsShown* section_1 = gates.section(&bridge, 1);
    EXPECT_EQ(gates.row(&bridge, 2), row_2) << "one gate a row";
    EXPECT_TRUE(row_0->shown() && row_2->shown() && section_1->shown()) << "an empty search";
    QSignalSpy row_0_changes(row_0, &SettingsShown::shown_changed);
    QSignalSpy row_2_changes(row_2, &SettingsShown::shown_changed);

    // The text comes before its answer: the old answer decides meanwhile.
    bridge.set_search_text(QStringLiteral("k"));
    EXPECT_FALSE(row_0->shown()) << "no answer yet";
    bridge.post_shown_rows({false, false, true});
    bridge.post_shown_sections({false, true});
    EXPECT_FALSE(row_0->shown());
    EXPECT_TRUE(row_2->shown());
    EXPECT_TRUE(section_1->shown());
    bridge.set_search_text(QStringLiteral("ke"));
    EXPECT_EQ(row_0_changes.count(), 1);
    EXPECT_EQ(row_2_changes.count(), 2) << "hidden by the text, shown by its answer";

    // A gate made under a search starts from it.
    EXPECT_FALSE(gates.row(&bridge, 1)->shown());
    EXPECT_FALSE(gates.row(&bridge, 7)->shown()) << "past the answer's end";
    EXPECT_FALSE(gates.row(&bridge, -1)->shown());

    bridge.set_search_text(QString());
    EXPECT_TRUE(row_0->shown() && gates.row(&bridge, 7)->shown());
    EXPECT_FALSE(gates.row(&bridge, -1)->shown()) << "no row never shows";

    SettingsShownSet unbridged;
    EXPECT_TRUE(unbridged.row(nullptr, 3)->shown()) << "without a bridge every row shows";
}

TEST(SettingsRules, ASectionIsCurrentOnceItsTopIsWithin40PxOfTheTop) {
    // Tops of the 11 blocks, 200 px apart.
    QList<double> tops;
    for (int i = 0; i < 11; ++i)
        tops.push_back(i * 200.0);
    struct Case {
        double offset;
        int current;
    };
    const Case cases[] = {
        {0, 0},   {159, 0}, {160, 1}, // exactly top(1) − 40: the test is strict
        {161, 1}, {359, 1}, {360, 2}, {1959, 9}, {1960, 10}, {5000, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings_current_section(tops, c.offset), c.current) << c.offset;
    // A hidden Account block leaves Launching at the top: it is current at once.
    EXPECT_EQ(
        settings_current_section({0, 16, 300, 600, 900, 1000, 1100, 1200, 1300, 1400, 1500}, 0), 1);
    // No tops yet: every section counts as at 0.
    EXPECT_EQ(settings_current_section({}, 0), 10);
}

TEST(SettingsRules, NearTheEndTheChosenSectionStaysMarked) {
    struct Case {
        double offset, content, view;
        int chosen, current;
        bool at_end;
        int marked;
    };
    const Case cases[] = {
        {1000, 1700, 700, 9, 7, true, 9}, // at the very end
        {998, 1700, 700, 9, 7, true, 9},  // within 2 px of it
        {997, 1700, 700, 9, 7, false, 7}, // scrolled up past the 2 px
        {1000, 1700, 700, 3, 7, true, 7}, // a section further up gives way
        {0, 500, 700, -1, 0, true, 0},    // short content: always at the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settings_at_end(c.offset, c.content, c.view), c.at_end) << c.offset;
        EXPECT_EQ(settings_highlighted_section(c.chosen, c.current, c.at_end), c.marked)
            << c.offset;
    }
}

TEST(SettingsRules, AJumpPutsTheTop8PxDownAndStopsAtTheEnd) {
    const QList<double> tops = {0, 300, 600, 900, 1200, 1500, 1600, 1700, 1800, 1900, 2000};
    struct Case {
        int section;
        double offset;
    };
    const Case cases[] = {
        {0, 0},                          // the content never moves above its start
        {1, 292}, {4, 1192}, {10, 1400}, // past the end: the end (content 2100, view 700)
        {11, 0},                         // no such section: its top counts as 0
        {-1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings_section_offset(tops, c.section, 2100, 700), c.offset) << c.section;
    // Content shorter than the view: nowhere to scroll.
    EXPECT_EQ(settings_section_offset(tops, 4, 500, 700), 0);
}

TEST(SettingsRules, ControlFFocusesTheSearchAndEscapeClosesOnlyAnOpenMenu) {
    struct Case {
        int key;
        int modifiers;
        bool menu_open;
        SettingsKey action;
    };
    const Case cases[] = {
        {Qt::Key_F, Qt::ControlModifier, false, SettingsKey::FocusSearch},
        {Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, true, SettingsKey::FocusSearch},
        {Qt::Key_F, Qt::NoModifier, false, SettingsKey::Unhandled},
        {Qt::Key_Escape, Qt::NoModifier, true, SettingsKey::CloseMenu},
        {Qt::Key_Escape, Qt::ControlModifier, true, SettingsKey::CloseMenu},
        {Qt::Key_Escape, Qt::NoModifier, false, SettingsKey::Unhandled},
        {Qt::Key_Return, Qt::NoModifier, true, SettingsKey::Unhandled},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings_key_action(c.key, c.modifiers, c.menu_open), c.action) << c.key;
}

TEST(SettingsRules, TheResolutionFieldNamesTheDisplayOrThePreset) {
    const QStringList presets = {QStringLiteral("1280 × 720"), QStringLiteral("1920 × 1080")};
    EXPECT_EQ(settings_resolution_label(0, QStringLiteral("2560 × 1440"), presets),
              QStringLiteral("The display's (2560 × 1440)"));
    // A display text holding braces is put in once, as it is.
    EXPECT_EQ(settings_resolution_label(0, QStringLiteral("{}"), presets),
              QStringLiteral("The display's ({})"));
    EXPECT_EQ(settings_resolution_label(2, QString(), presets), QStringLiteral("1920 × 1080"));
    EXPECT_EQ(settings_resolution_label(3, QString(), presets), QString());
    EXPECT_EQ(settings_resolution_label(-1, QString(), presets), QString());
}

TEST(SettingsRules, RowsAreTheWidthLess240UpTo960) {
    EXPECT_EQ(settings_content_width(1000), 760);
    EXPECT_EQ(settings_content_width(1200), 960);
    EXPECT_EQ(settings_content_width(1744), 960);
    EXPECT_EQ(settings_content_width(100), 0);
}

} // namespace

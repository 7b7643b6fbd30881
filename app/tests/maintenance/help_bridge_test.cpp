// The help code's side of HelpBridge over the built-in pages: the topics it
// fills, and what a search and an opened topic leave in the global.

#include "app/src/help/bridge/help_window_bridge.hpp"
#include "app/src/help/help_pages.hpp"
#include "ui/bridge/help_bridge.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tarnik::app::help {
namespace {

using ui::HelpMode;

TEST(HelpBridgeSide, FillsTheTopicsAndAnswersSearchesAndTopics) {
    ui::HelpBridge bridge;
    connect_help_bridge(&bridge);
    ASSERT_EQ(bridge.topics().records().size(), 11u);
    EXPECT_EQ(bridge.topics().records()[1].icon, "servers");

    bridge.search(QStringLiteral("STEAM"));
    EXPECT_EQ(bridge.mode(), HelpMode::Matches);
    const auto found = bridge.matches().records();
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].match, "Steam");
    EXPECT_GE(bridge.matching_topics(), 2);
    for (std::size_t i = 0; i < found.size(); ++i)
        EXPECT_EQ(found[i].index, static_cast<int>(i));

    // A blank search goes home and keeps the last matches.
    bridge.search(QStringLiteral("   "));
    EXPECT_EQ(bridge.mode(), HelpMode::Home);
    EXPECT_EQ(bridge.matches().records(), found);

    bridge.search(QStringLiteral("qqzzqq"));
    EXPECT_EQ(bridge.mode(), HelpMode::NoMatch);
    EXPECT_TRUE(bridge.matches().records().empty());
    EXPECT_EQ(bridge.matching_topics(), 0);

    bridge.open_topic(-3);
    EXPECT_EQ(bridge.mode(), HelpMode::Topic);
    EXPECT_EQ(bridge.current_topic(), 0);
    EXPECT_EQ(bridge.page_title(), QStringLiteral("Getting started"));
    EXPECT_FALSE(bridge.blocks().records().empty());

    // Past the last topic: nothing changes.
    bridge.set_mode(HelpMode::Home);
    bridge.open_topic(11);
    EXPECT_EQ(bridge.mode(), HelpMode::Home);
    EXPECT_EQ(bridge.current_topic(), 0);
}

// A keystroke that narrows the search keeps the rows of the sections still
// found: the views hear that the section no longer found went, not that
// every row after it now shows another.
TEST(HelpBridgeSide, ANarrowerSearchRemovesOnlyTheRowsOfTheSectionsNoLongerFound) {
    auto pages = std::make_shared<std::vector<HelpPage>>();
    pages->push_back(parse_help_page(
        "10-x", "# X\n## One\nalpha beta\n## Two\nalpha gamma\n## Three\nalpha beta\n"));
    ui::HelpBridge bridge;
    connect_help_bridge(&bridge, pages);
    bridge.search(QStringLiteral("alpha"));
    ASSERT_EQ(bridge.matches().records().size(), 3u);
    std::vector<std::pair<int, int>> removed;
    int resets = 0;
    const QAbstractItemModel* model = &bridge.matches();
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(
        model, &QAbstractItemModel::rowsRemoved,
        [&](const QModelIndex&, int first, int last) { removed.emplace_back(first, last); });
    bridge.search(QStringLiteral("alpha b"));
    const auto& rows = bridge.matches().records();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].heading, "One");
    EXPECT_EQ(rows[1].heading, "Three");
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(removed, (std::vector<std::pair<int, int>>{{1, 1}})) << "Two's row went";
}

TEST(HelpBridgeSide, ABlocksLinksOpenTheTopicTheyNameOrTheFirst) {
    auto pages = std::make_shared<std::vector<HelpPage>>();
    pages->push_back(parse_help_page("10-x", "# X\nFirst.\n"));
    pages->push_back(parse_help_page("20-a", "# A\nSee [C](30-c) or [gone](nowhere).\n"));
    pages->push_back(parse_help_page("30-c", "# C\n## Head\n- item\n"));
    ui::HelpBridge bridge;
    connect_help_bridge(&bridge, pages);
    bridge.open_topic(1);
    ASSERT_EQ(bridge.blocks().records().size(), 1u);
    EXPECT_EQ(bridge.block_links(0), (QStringList{"C", "gone"}));
    bridge.follow_link(0, 0);
    EXPECT_EQ(bridge.current_topic(), 2);
    EXPECT_EQ(bridge.page_title(), QStringLiteral("C"));
    ASSERT_EQ(bridge.blocks().records().size(), 2u);
    EXPECT_EQ(bridge.blocks().records()[0].kind, static_cast<int>(ui::HelpBlockKind::Heading));
    EXPECT_TRUE(bridge.block_links(0).isEmpty());
    bridge.open_topic(1);
    bridge.follow_link(0, 1);
    EXPECT_EQ(bridge.current_topic(), 0) << "a target no page has opens the first topic";
    bridge.open_topic(1);
    bridge.follow_link(7, 0);
    EXPECT_EQ(bridge.current_topic(), 0) << "so does a block that isn't there";
}

} // namespace
} // namespace tarnik::app::help

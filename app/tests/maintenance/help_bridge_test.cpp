// The help code's side of HelpBridge over the built-in pages: the topics it
// fills, and what a search and an opened topic leave in the global.

#include "app/src/help/bridge/help_window_bridge.hpp"
#include "app/src/help/help_pages.hpp"
#include "ui/bridge/help_bridge.hpp"

#include <gtest/gtest.h>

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

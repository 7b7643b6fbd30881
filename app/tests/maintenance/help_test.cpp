// The help pages: the block and inline rules, the built-in pages' shape,
// the search with its positions mapped per character, and a topic's page.

#include "app/src/help/help_pages.hpp"

#include <gtest/gtest.h>

namespace tarnik::app::help {
namespace {

TEST(HelpPages, InlineRules) {
    struct Case {
        std::string_view in;
        std::string text;
        std::vector<HelpLink> links;
    };
    // Brackets that don't form a link stay as typed, and stars are dropped, paired or not: "*
    // star" loses its lone star and leaves two spaces. A link's own record keeps its stars,
    // "**Bold**", though the running text shows "Bold". An empty link text still yields a link.
    const std::vector<Case> cases = {
        {"See [A](a-1) and [B](b).", "See A and B.", {{"A", "a-1"}, {"B", "b"}}},
        {"a [ without a link", "a [ without a link", {}},
        {"[x) then](y)", "[x) then](y)", {}},
        {"**Launch** (or Enter) *now*", "Launch (or Enter) now", {}},
        {"[**Bold**](t) * star", "Bold  star", {{"**Bold**", "t"}}},
        {"[](empty)", "", {{"", "empty"}}},
    };
    for (const auto& c : cases) {
        const auto r = parse_help_inline(c.in);
        EXPECT_EQ(r.text, c.text) << c.in;
        EXPECT_EQ(r.links, c.links) << c.in;
    }
}

TEST(HelpPages, BlockRules) {
    // The lines end in CRLF, which must leave no trace in the texts. Neighbouring plain lines join
    // with one space after trimming, and a blank line, heading or list item ends the paragraph.
    const auto page = parse_help_page("p", "intro\r\n# First\r\n# Title *x*\r\nline one\r\n"
                                           "  line two  \r\n\r\n## Head [l](t)\r\n1. one\r\n"
                                           "12. twelve [k](20-servers)\r\nnext\r\n"
                                           "99999999999. huge\r\n1.no space\r\n### three\r\n"
                                           "- bullet\r\n");
    // Two title lines are given and the later one wins; neither becomes a block.
    EXPECT_EQ(page.title, "Title x");
    using K = BlockKind;
    // "Head l" has no links: a heading keeps a link's words but drops its target. 99999999999
    // doesn't fit a 32-bit number, so that item gets 0 but is still Numbered. "1.no space" lacks
    // the space of a list item and "### three" isn't a heading here, so both join as one
    // paragraph.
    const std::vector<HelpBlock> want = {
        {"intro", {}, K::Paragraph, 0},
        {"line one line two", {}, K::Paragraph, 0},
        {"Head l", {}, K::Heading, 0},
        {"one", {}, K::Numbered, 1},
        {"twelve k", {{"k", "20-servers"}}, K::Numbered, 12},
        {"next", {}, K::Paragraph, 0},
        {"huge", {}, K::Numbered, 0},
        {"1.no space ### three", {}, K::Paragraph, 0},
        {"bullet", {}, K::Bullet, 0},
    };
    EXPECT_EQ(page.blocks, want);
    EXPECT_EQ(parse_help_page("q", "no title").title, "");
}

TEST(HelpPages, BuiltInPages) {
    const auto& pages = help_pages();
    // The sizes are asserted because topics[10] and pages[10] are read below without a further
    // check.
    ASSERT_EQ(pages.size(), 11u);
    const auto topics = help_topics(pages);
    ASSERT_EQ(topics.size(), 11u);
    EXPECT_EQ(topics[0], (HelpTopic{"play", "Getting started"}));
    EXPECT_EQ(topics[10], (HelpTopic{"help", "Troubleshooting"}));
    for (const auto& p : pages) {
        EXPECT_FALSE(p.title.empty()) << p.id;
        ASSERT_FALSE(p.blocks.empty()) << p.id;
        // Every page ends with its links, and every link leads to a page.
        EXPECT_TRUE(p.blocks.back().text.starts_with("See also ")) << p.id;
        EXPECT_FALSE(p.blocks.back().links.empty()) << p.id;
        for (const auto& b : p.blocks)
            for (const auto& l : b.links)
                EXPECT_TRUE(std::any_of(pages.begin(), pages.end(),
                                        [&](const HelpPage& q) { return q.id == l.target; }))
                    << p.id << " links to " << l.target;
    }
    const auto& start = pages[0].blocks;
    EXPECT_EQ(start.back(),
              (HelpBlock{"See also Servers and Troubleshooting.",
                         {{"Servers", "20-servers"}, {"Troubleshooting", "95-troubleshooting"}},
                         BlockKind::Paragraph,
                         0}));
    // The numbers come from the page's own text, so this also catches a step that was misnumbered
    // or lost its number.
    std::vector<std::int32_t> numbers;
    for (const auto& b : start)
        if (b.kind == BlockKind::Numbered)
            numbers.push_back(b.number);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 3}));
    std::vector<std::string> headings;
    for (const auto& b : pages[10].blocks)
        if (b.kind == BlockKind::Heading)
            headings.push_back(b.text);
    EXPECT_EQ(headings,
              (std::vector<std::string>{"DayZ won't start, or keeps crashing", "A mod is stuck",
                                        "\"Wrong password\"", "Steam isn't running",
                                        "The overlay doesn't show in DayZ", "Still stuck?"}));
}

TEST(HelpSearch, FindsOnePerSectionAndCountsTopics) {
    const auto& pages = help_pages();
    EXPECT_EQ(search_help(pages, "   ").view, HelpView::Topics);
    // A blank query leaves hits unset, whereas a query that finds nothing has hits set to an empty
    // list. Callers can tell "no search" from "no match" by this.
    EXPECT_FALSE(search_help(pages, " \t").hits);

    const auto none = search_help(pages, "zzqx nothing like it");
    EXPECT_EQ(none.view, HelpView::NoHits);
    EXPECT_EQ(none.hit_topics, 0);
    EXPECT_TRUE(none.hits && none.hits->empty());

    // The spaces around the query are trimmed before the search, and case is ignored.
    const auto steam = search_help(pages, "  steam ");
    ASSERT_EQ(steam.view, HelpView::Hits);
    const auto& hits = *steam.hits;
    const auto first = std::find_if(hits.begin(), hits.end(), [](const HelpHit& h) {
        return h.topic == 0 && h.section == "What you need";
    });
    ASSERT_NE(first, hits.end());
    EXPECT_EQ(first->hit, "Steam");
    // A section is searched as one text that starts with its heading, joined to the body by ". ",
    // so the heading turns up in the excerpt.
    EXPECT_EQ(first->before, "What you need. You need ");
    // The text after a hit is cut at 90.
    EXPECT_EQ(first->after.size(), 90u);
    // A hit deep in its section shows the 60 characters before it.
    const auto deep = std::find_if(hits.begin(), hits.end(),
                                   [](const HelpHit& h) { return h.before.starts_with("\u2026"); });
    ASSERT_NE(deep, hits.end());
    // size() counts bytes: the ellipsis takes three in UTF-8, so the total is 63. This holds as
    // long as the 60 characters before the hit are plain ASCII.
    EXPECT_EQ(deep->before.size(), std::string("\u2026").size() + 60);
    // Rows come in topic order, one per section, and topics count once.
    std::int32_t topics = 0;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        if (i == 0 || hits[i].topic != hits[i - 1].topic)
            ++topics;
        if (i > 0) {
            // Topic numbers may repeat but not fall, which is also why counting the changes from
            // one row to the next gives the number of different topics.
            EXPECT_LE(hits[i - 1].topic, hits[i].topic);
            EXPECT_FALSE(hits[i - 1].topic == hits[i].topic &&
                         hits[i - 1].section == hits[i].section);
        }
    }
    EXPECT_EQ(steam.hit_topics, topics);
    // At least one topic must have hits in two sections; otherwise counting rows and counting
    // topics would give the same number and the check above would prove little.
    EXPECT_LT(topics, static_cast<std::int32_t>(hits.size()));

    // A heading's own words find the section it opens.
    const auto heading = search_help(pages, "FINDING YOUR WAY");
    ASSERT_EQ(heading.hits->size(), 1u);
    EXPECT_EQ(heading.hits->front().section, "Finding your way around");
    // The hit is at the very start of the section's text, so nothing comes before it. The hit
    // itself is shown as the page writes it, not in the capitals of the query.
    EXPECT_EQ(heading.hits->front().before, "");
    EXPECT_EQ(heading.hits->front().hit, "Finding your way");
}

// A heading that ends a sentence itself ("Still stuck?") runs into its
// text with a space, not a second full stop: the excerpt reads as words.
TEST(HelpSearch, AHeadingThatEndsASentenceGetsNoSecondStop) {
    const auto& pages = help_pages();
    const auto stuck = search_help(pages, "still stuck");
    ASSERT_EQ(stuck.view, HelpView::Hits);
    const auto& hit = stuck.hits->front();
    EXPECT_EQ(hit.section, "Still stuck?");
    EXPECT_EQ(hit.hit, "Still stuck");
    // rfind with position 0 tests only the start of the string. The question mark is the heading's
    // own, and one space leads to the body.
    EXPECT_EQ(hit.after.rfind("? Ask in the Tarnik Discord", 0), 0u) << hit.after;
    // Any other heading is still joined by ". ".
    EXPECT_EQ(search_help(pages, "way around. ").hits->size(), 1u);
}

TEST(HelpSearch, PositionsMapPerCharacter) {
    // "İ" lower-cases to two characters: what follows it keeps its place.
    std::vector<HelpPage> pages = {parse_help_page("a", "# İstanbul İzmir\nİİİ Straße ends here")};
    // Five "İ" stand before the word, so in the lower-cased text it starts five characters later
    // than on the page. Using that position directly would cut the excerpt in the wrong place.
    const auto r = search_help(pages, "straße");
    ASSERT_EQ(r.hits->size(), 1u);
    EXPECT_EQ(r.hits->front().hit, "Straße");
    EXPECT_EQ(r.hits->front().before, "İstanbul İzmir. İİİ ");
    // The space at the end is part of the section's text: one follows the last block too.
    EXPECT_EQ(r.hits->front().after, " ends here ");
    const auto i = search_help(pages, "İzmir");
    ASSERT_EQ(i.hits->size(), 1u);
    EXPECT_EQ(i.hits->front().hit, "İzmir");
    EXPECT_EQ(i.hits->front().before, "İstanbul ");
}

TEST(HelpTopic, OpensByIndex) {
    const auto& pages = help_pages();
    const auto first = open_help_topic(pages, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title, "Getting started");
    const auto& last = first->blocks.back();
    EXPECT_EQ(last.link_texts, (std::vector<std::string>{"Servers", "Troubleshooting"}));
    // Link targets are page ids, turned into positions in the page list: "20-servers" is topic 1
    // and "95-troubleshooting" topic 10.
    EXPECT_EQ(last.link_topics, (std::vector<std::int32_t>{1, 10}));
    // A negative index opens the first topic, but one past the end opens nothing: with 11 pages,
    // 11 is already too far.
    EXPECT_EQ(open_help_topic(pages, -3), first);
    EXPECT_FALSE(open_help_topic(pages, 11));
    const std::vector<HelpPage> odd = {parse_help_page("x", "# X\n[Nowhere](no-such-id)"),
                                       parse_help_page("y", "# Y\n[X](x) [Y](y)")};
    // An id that no page has leads to topic 0, so a link always has a topic to open. The second
    // page shows that real ids, its own included, map to their positions.
    EXPECT_EQ(open_help_topic(odd, 0)->blocks[0].link_topics, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(open_help_topic(odd, 1)->blocks[0].link_topics, (std::vector<std::int32_t>{0, 1}));
}

} // namespace
} // namespace tarnik::app::help

#pragma once
// The Help screen's eleven built-in topics: their texts, written in a small
// part of Markdown, parsed once into headings, paragraphs and list items
// with their links; the search over them; and one topic's page. Plain data,
// no Qt: the Help screen's side turns the results into its models.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app::help {

struct HelpLink {
    std::string text;
    std::string target; // a topic id
    bool operator==(const HelpLink&) const = default;
};

enum class BlockKind : std::int32_t { Heading = 0, Paragraph = 1, Numbered = 2, Bullet = 3 };

struct HelpBlock {
    std::string text;
    std::vector<HelpLink> links;
    BlockKind kind = BlockKind::Paragraph;
    std::int32_t number = 0; // a numbered item's number, else 0
    bool operator==(const HelpBlock&) const = default;
};

struct HelpPage {
    std::string id;
    std::string title;
    std::vector<HelpBlock> blocks;
    bool operator==(const HelpPage&) const = default;
};

// The topic list's row: the shared icon set's name and the title.
struct HelpTopic {
    std::string icon;
    std::string title;
    bool operator==(const HelpTopic&) const = default;
};

// Inline text: links "[text](target)" become their text, and every "**"
// and then every "*" goes.
struct InlineText {
    std::string text;
    std::vector<HelpLink> links;
    bool operator==(const InlineText&) const = default;
};
InlineText parse_help_inline(std::string_view text);

// One page's body: "# " the title, "## " a heading, "<digits>. " a
// numbered item, "- " a bullet item, other lines paragraphs joined by a
// space until an empty line.
HelpPage parse_help_page(std::string id, std::string_view body);

// The built-in pages, parsed, in topic order; and their rows.
const std::vector<HelpPage>& help_pages();
std::vector<HelpTopic> help_topics(const std::vector<HelpPage>& pages);

// One hit of a search: the section's text around the first match.
struct HelpHit {
    std::string topic_title;
    std::string section;
    std::string before; // at most 60 characters, "…" in front when cut
    std::string hit;    // as the page writes it
    std::string after;  // at most 90 characters
    std::int32_t topic = 0;
    // The section's place in its topic (0 the opening part before the
    // first heading).
    std::int32_t section_number = 0;
    bool operator==(const HelpHit&) const = default;
};

enum class HelpView : std::int32_t { Topics = 0, Hits = 1, NoHits = 2, Topic = 3 };

struct HelpSearch {
    HelpView view = HelpView::Topics;
    // Set only when the query isn't blank: the last hits stay otherwise.
    std::optional<std::vector<HelpHit>> hits;
    std::int32_t hit_topics = 0;
    bool operator==(const HelpSearch&) const = default;
};

// The pages' sections made ready for searching once: each one's text, its
// characters and its lower case with the character each byte came from.
// A keystroke then only looks for the query in each.
struct HelpSearchIndex {
    struct Section {
        std::int32_t topic = 0;
        std::int32_t number = 0;
        std::string topic_title;
        std::string title;
        std::u32string chars; // the title, ". " and the section's text
        std::string lowered;
        std::vector<std::size_t> source; // per byte of `lowered`
    };
    std::vector<Section> sections;
};
HelpSearchIndex index_help(const std::vector<HelpPage>& pages);

// At most one hit per section, in topic and section order. The query is
// trimmed and lower-cased in full Unicode; positions map back to the
// page's own characters even where lower-casing changes a character's
// length ("İ").
HelpSearch search_help(const HelpSearchIndex& index, std::string_view query);
HelpSearch search_help(const std::vector<HelpPage>& pages, std::string_view query);

// One topic's page: its blocks with each link's topic index (0 for an id
// no topic has).
struct HelpBlockView {
    std::string text;
    std::vector<std::string> link_texts;
    std::vector<std::int32_t> link_topics;
    BlockKind kind = BlockKind::Paragraph;
    std::int32_t number = 0;
    bool operator==(const HelpBlockView&) const = default;
};
struct HelpTopicView {
    std::int32_t topic = 0;
    std::string title;
    std::vector<HelpBlockView> blocks;
    bool operator==(const HelpTopicView&) const = default;
};

// A negative index opens topic 0; one past the last opens nothing.
std::optional<HelpTopicView> open_help_topic(const std::vector<HelpPage>& pages,
                                             std::int32_t index);

} // namespace tarnik::app::help

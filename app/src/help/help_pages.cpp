/*
 * Turns the built-in help texts into pages and answers from them: topic rows, search hits and one
 * opened topic. parse_help_page splits a body line by line into blocks and leaves links and stars
 * to parse_help_inline; help_pages does this once and keeps the result. Searching works on
 * sections instead of blocks: index_help lower-cases them beforehand, and search_help maps a match
 * back to the original characters. A topic is known by its position in the page vector, while
 * links hold ids until open_help_topic looks the position up.
 */
#include "app/src/help/help_pages.hpp"

#include "app/src/help/help_texts.hpp"
#include "app/src/view/text_util.hpp"
#include "rt/src/text.hpp"
#include "rt/src/utf8_append.hpp"

#include <charconv>

namespace tarnik::app::help {

namespace {

// Each search resumes where the last erasure was made, so a match formed by the joined ends goes
// too. `what` mustn't be empty: an empty text is found everywhere and the loop wouldn't end.
void erase_all(std::string& s, std::string_view what) {
    for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at))
        s.erase(at, what.size());
}

// "<digits>. " at the start: the number (0 when it doesn't fit 32 bits)
// and where the item's text begins.
std::optional<std::pair<std::int32_t, std::size_t>> numbered_item(std::string_view line) {
    // Only the first ". " counts, and all before it must be digits: "10. Press" gives dot 2 and
    // text from 4, while "1.5 GB. Next" fails at its inner point.
    const auto dot = line.find(". ");
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    for (std::size_t i = 0; i < dot; ++i)
        if (line[i] < '0' || line[i] > '9')
            return std::nullopt;
    std::int32_t n = 0;
    // A number too big, such as 2147483648, makes from_chars fail; the line stays a numbered item,
    // with number 0.
    const auto [end, ec] = std::from_chars(line.data(), line.data() + dot, n);
    if (ec != std::errc() || end != line.data() + dot)
        n = 0;
    return std::pair{n, dot + 2};
}

struct Section {
    std::string title;
    std::string text;
};

std::vector<Section> sections_of(const HelpPage& page) {
    // The opening section carries the page's title, so out.back() exists before any heading and a
    // page without blocks still gives one section.
    std::vector<Section> out{{page.title, {}}};
    for (const auto& b : page.blocks) {
        if (b.kind == BlockKind::Heading) {
            out.push_back({b.text, {}});
        } else {
            out.back().text += b.text;
            // The space keeps the last word of one block from running into the first of the next.
            // Item numbers aren't added, so a search doesn't see them.
            out.back().text += ' ';
        }
    }
    return out;
}

std::string utf8_of(std::u32string_view cps) {
    std::string out;
    for (char32_t c : cps)
        append_utf8(out, c);
    return out;
}

// The text lower-cased one character at a time, with the character each
// byte of the lower-cased text came from: a character whose lower case is
// longer ("İ" gives "i̇") still maps back to itself.
struct Lowered {
    std::string text;
    std::vector<std::size_t> source; // per byte of `text`
};
// Lower-cases each character alone, so the length of its piece is known. "AİB" gives five bytes,
// "a", three for "i̇" and "b", with source 0, 1, 1, 1, 2. `source` stays as long as `text`.
Lowered lowered_by_character(const std::u32string& cps) {
    Lowered l;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const auto piece = to_lower_unicode(utf8_of(std::u32string_view(&cps[i], 1)));
        l.text += piece;
        l.source.insert(l.source.end(), piece.size(), i);
    }
    return l;
}

} // namespace

// Copies plain text up to each '[' and then tries to read a link there. In "See
// [Servers](20-servers)" open is 4, mid 12 and close 24, which gives the text "Servers" and the
// target "20-servers".
InlineText parse_help_inline(std::string_view text) {
    InlineText out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto open = text.find('[', i);
        if (open == std::string_view::npos) {
            out.text += text.substr(i);
            break;
        }
        out.text += text.substr(i, open - i);
        const auto mid = text.find("](", open + 1);
        const auto close = text.find(')', open + 1);
        // A ')' before the "](" means this isn't a link: "[a) b](c)" stays as it is written.
        if (mid != std::string_view::npos && close != std::string_view::npos && mid < close) {
            HelpLink link{std::string(text.substr(open + 1, mid - open - 1)),
                          std::string(text.substr(mid + 2, close - mid - 2))};
            out.text += link.text;
            out.links.push_back(std::move(link));
            i = close + 1;
        } else {
            // Stepping just past the '[' keeps the loop moving and lets a later '[' open a link.
            out.text += '[';
            i = open + 1;
        }
    }
    // Stars go from the joined text only; the texts already stored in out.links aren't touched.
    erase_all(out.text, "**");
    erase_all(out.text, "*");
    return out;
}

HelpPage parse_help_page(std::string id, std::string_view body) {
    HelpPage page;
    page.id = std::move(id);
    std::string paragraph;
    // Ends the paragraph being gathered, if there is one. With nothing gathered it adds no block,
    // so each branch that starts something new can call it first.
    auto flush = [&] {
        const auto trimmed = trim_unicode_space(paragraph);
        if (!trimmed.empty()) {
            auto parsed = parse_help_inline(trimmed);
            page.blocks.push_back(
                {std::move(parsed.text), std::move(parsed.links), BlockKind::Paragraph, 0});
        }
        paragraph.clear();
    };
    std::size_t start = 0;
    // `<=` lets a last line without a newline through, and size + 1 then ends the loop. For "a\nb"
    // start goes 0, 2, 4. A body ending in a newline yields one more empty line, which does no
    // harm.
    while (start <= body.size()) {
        const auto end = body.find('\n', start);
        const auto raw =
            body.substr(start, end == std::string_view::npos ? body.size() - start : end - start);
        start = end == std::string_view::npos ? body.size() + 1 : end + 1;
        const auto line = trim_unicode_space(raw);
        if (line.starts_with("## ")) {
            flush();
            // A heading keeps its text alone; links in it are dropped.
            page.blocks.push_back(
                {parse_help_inline(line.substr(3)).text, {}, BlockKind::Heading, 0});
        } else if (line.starts_with("# ")) {
            flush();
            // The title isn't a block. If a body has several "# " lines, the last one wins.
            page.title = parse_help_inline(line.substr(2)).text;
        } else if (auto item = numbered_item(line)) {
            flush();
            auto parsed = parse_help_inline(line.substr(item->second));
            page.blocks.push_back({std::move(parsed.text), std::move(parsed.links),
                                   BlockKind::Numbered, item->first});
        } else if (line.starts_with("- ")) {
            flush();
            auto parsed = parse_help_inline(line.substr(2));
            page.blocks.push_back(
                {std::move(parsed.text), std::move(parsed.links), BlockKind::Bullet, 0});
        } else if (line.empty()) {
            flush();
        } else {
            if (!paragraph.empty())
                paragraph += ' ';
            paragraph += line;
        }
    }
    // Without this, a paragraph that runs to the end of the body with no empty line after it would
    // be lost.
    flush();
    return page;
}

const std::vector<HelpPage>& help_pages() {
    // Parsed on the first call, and by one thread even if several arrive together. The vector
    // lives until the program ends, so callers may keep the reference.
    static const std::vector<HelpPage> pages = [] {
        std::vector<HelpPage> out;
        for (const auto& t : help_page_texts())
            out.push_back(parse_help_page(std::string(t.id), t.body));
        return out;
    }();
    return pages;
}

std::vector<HelpTopic> help_topics(const std::vector<HelpPage>& pages) {
    std::vector<HelpTopic> out;
    const auto& texts = help_page_texts();
    // Icons come from the built-in texts by position, titles from the given pages, so the list
    // ends with the shorter of the two.
    for (std::size_t i = 0; i < pages.size() && i < texts.size(); ++i)
        out.push_back({std::string(texts[i].icon), pages[i].title});
    return out;
}

namespace {

// What joins a section's heading to its text in the searched text: ". ",
// or a space alone after a heading that ends its own sentence ("Still
// stuck?"), whose excerpt would otherwise read "Still stuck?. Ask".
std::string_view help_heading_joint(std::string_view heading) {
    for (std::string_view end : {".", "?", "!", ":", "\u2026"})
        if (heading.ends_with(end))
            return " ";
    return ". ";
}

} // namespace

HelpSearchIndex index_help(const std::vector<HelpPage>& pages) {
    HelpSearchIndex index;
    for (std::size_t t = 0; t < pages.size(); ++t) {
        std::int32_t number = 0;
        for (const auto& section : sections_of(pages[t])) {
            HelpSearchIndex::Section s;
            s.topic = static_cast<std::int32_t>(t);
            s.number = number++;
            s.topic_title = pages[t].title;
            s.title = section.title;
            // The heading is part of the searched text, so a match can lie in it or run over into
            // the section's text.
            s.chars = utf8_code_points(
                section.title + std::string(help_heading_joint(section.title)) + section.text);
            Lowered low = lowered_by_character(s.chars);
            s.lowered = std::move(low.text);
            s.source = std::move(low.source);
            index.sections.push_back(std::move(s));
        }
    }
    return index;
}

// Looks for the query's lower case in each section and cuts the excerpt from the original
// characters, so the hit keeps the page's capitals.
HelpSearch search_help(const HelpSearchIndex& index, std::string_view query) {
    HelpSearch result;
    const auto trimmed = trim_unicode_space(query);
    // A blank query leaves the view at Topics and `hits` unset, unlike a query without matches,
    // which sets an empty list.
    if (trimmed.empty())
        return result;
    const std::string needle = to_lower_unicode(trimmed);
    std::vector<HelpHit> hits;
    std::int32_t topics = 0;
    // Sections lie in topic order, so comparing with the last counted topic is enough to count
    // each once; -1 equals no topic.
    std::int32_t counted_topic = -1;
    for (const auto& section : index.sections) {
        const auto at = section.lowered.find(needle);
        if (at == std::string::npos)
            continue;
        const std::size_t first = section.source[at];
        // The source of the match's last byte, so the whole character is taken. Searching "AİB"
        // for "b" finds byte 4, which is character 2.
        const std::size_t last = section.source[at + needle.size() - 1];
        const std::u32string_view all(section.chars);
        HelpHit hit;
        hit.topic_title = section.topic_title;
        hit.section = section.title;
        // With the match at character 75 this takes characters 15 to 74 behind an "…"; at exactly
        // 60 nothing is cut and none is added.
        hit.before = first > 60 ? "\u2026" + utf8_of(all.substr(first - 60, 60))
                                : utf8_of(all.substr(0, first));
        hit.hit = utf8_of(all.substr(first, last + 1 - first));
        hit.after = utf8_of(all.substr(last + 1, 90));
        hit.topic = section.topic;
        hit.section_number = section.number;
        hits.push_back(std::move(hit));
        if (section.topic != counted_topic) {
            counted_topic = section.topic;
            ++topics;
        }
    }
    result.view = hits.empty() ? HelpView::NoHits : HelpView::Hits;
    result.hit_topics = topics;
    result.hits = std::move(hits);
    return result;
}

// Builds the index anew on each call; a caller that searches repeatedly should keep index_help's
// result instead.
HelpSearch search_help(const std::vector<HelpPage>& pages, std::string_view query) {
    return search_help(index_help(pages), query);
}

std::optional<HelpTopicView> open_help_topic(const std::vector<HelpPage>& pages,
                                             std::int32_t index) {
    const std::size_t i = index < 0 ? 0 : static_cast<std::size_t>(index);
    // Also covers an empty page list, where even a negative index opens nothing.
    if (i >= pages.size())
        return std::nullopt;
    HelpTopicView view;
    view.topic = static_cast<std::int32_t>(i);
    view.title = pages[i].title;
    for (const auto& b : pages[i].blocks) {
        HelpBlockView row{b.text, {}, {}, b.kind, b.number};
        for (const auto& link : b.links) {
            row.link_texts.push_back(link.text);
            std::int32_t target = 0;
            for (std::size_t k = 0; k < pages.size(); ++k)
                if (pages[k].id == link.target)
                    target = static_cast<std::int32_t>(k);
            // Added for every link, found or not, so link_topics stays in step with link_texts.
            row.link_topics.push_back(target);
        }
        view.blocks.push_back(std::move(row));
    }
    return view;
}

} // namespace tarnik::app::help

/*
 * Turns loosely written Markdown into a stricter form line by line, or strips it to plain text.
 * about_markdown first drops a stray character, then puts each line through a fixed order of tests
 * (fence, rule, table separator, indent, heading, quote, table row, ordinary text), and the first
 * match decides what is emitted. Text kept from outside fences passes through prepare_about_line,
 * directly or by way of quote_line and table_row, so its "<" is escaped in one place.
 * about_plain_text works apart from this path, on the raw text.
 */
#include "app/src/discover/about.hpp"

#include "rt/src/text.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace tarnik::app {

namespace {

bool ascii_punctuation(char c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

bool blank(std::string_view line) {
    return trim_unicode_space(line).empty();
}

// The line's leading white space, and the line without it.
std::pair<std::string_view, std::string_view> split_indent(std::string_view t) {
    // The size difference counts white space at both ends, so the caller must trim the end first,
    // as about_markdown does; otherwise the indent comes out too long.
    const auto s = trim_unicode_space(t);
    return {t.substr(0, t.size() - s.size()), s};
}

bool is_fence(std::string_view s) {
    return s.size() > 2 && (s.starts_with("```") || s.starts_with("~~~"));
}

// A line of one repeated *, -, = or _ (white space between): a rule, or a
// heading's underline.
bool is_rule(std::string_view s, bool previous_blank) {
    char mark = 0;
    std::size_t count = 0;
    for (const char c : s) {
        if (c == ' ' || c == '\t')
            continue;
        if (mark == 0)
            mark = c;
        else if (c != mark)
            return false;
        ++count;
    }
    if (mark != '*' && mark != '-' && mark != '=' && mark != '_')
        return false;
    // Three marks are a rule anywhere. One or two "-" or "=" count only straight under text, where
    // they underline a heading: "--" after "Rules" matches, after a blank line it doesn't.
    return count >= 3 || ((mark == '-' || mark == '=') && !previous_blank);
}

bool is_table_separator(std::string_view s) {
    if (s.find('|') == std::string_view::npos || s.find('-') == std::string_view::npos)
        return false;
    for (const char c : s)
        if (c != '|' && c != '-' && c != ':' && c != ' ' && c != '\t')
            return false;
    return true;
}

// The heading's text, or none when the line is no heading.
std::optional<std::string_view> heading_text(std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && s[n] == '#')
        ++n;
    // "#rules" and a run of seven "#" are ordinary text, while a bare "#" is a heading with empty
    // text, which about_markdown turns into a blank line.
    if (n == 0 || n > 6 || (n < s.size() && s[n] != ' ' && s[n] != '\t'))
        return std::nullopt;
    auto rest = trim_unicode_space(s.substr(n));
    while (!rest.empty() && rest.back() == '#')
        rest.remove_suffix(1);
    return trim_unicode_space(rest);
}

std::string quote_line(std::string_view s) {
    // Nested quotes lose all their levels: "> > hi" becomes "hi", then "*hi*".
    for (;;) {
        s = trim_unicode_space(s);
        if (s.empty() || s.front() != '>')
            break;
        s.remove_prefix(1);
    }
    auto p = prepare_about_line(trim_unicode_space(s));
    // Text that already holds a "*" goes without the wrapping pair, as the marks could pair up
    // wrongly.
    if (p.empty() || p.find('*') != std::string::npos)
        return p;
    return "*" + p + "*";
}

std::string table_row(std::string_view s) {
    while (!s.empty() && s.front() == '|')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == '|')
        s.remove_suffix(1);
    // Empty cells vanish rather than leaving a doubled separator: "| a | | b |" gives "a · b".
    std::string joined;
    std::size_t from = 0;
    for (;;) {
        const auto bar = s.find('|', from);
        const auto cell =
            trim_unicode_space(s.substr(from, bar == std::string_view::npos ? s.npos : bar - from));
        if (!cell.empty()) {
            if (!joined.empty())
                joined += " \xC2\xB7 ";
            joined += cell;
        }
        if (bar == std::string_view::npos)
            break;
        from = bar + 1;
    }
    return prepare_about_line(joined);
}

bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

std::string prepare_about_line(std::string_view line) {
    std::string text;
    text.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '!' && i + 1 < line.size() && line[i + 1] == '[')
            continue; // "![" becomes "["
        text += line[i];
    }
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '<') {
            out += text[i++];
            continue;
        }
        const std::string_view rest = std::string_view(text).substr(i + 1);
        std::size_t scheme = 0;
        if (rest.starts_with("http://"))
            scheme = 7;
        else if (rest.starts_with("https://"))
            scheme = 8;
        std::size_t end = std::string::npos;
        // The search starts past the scheme and stops at the first white space, so end is set only
        // for an unbroken autolink; anything else has its "<" escaped.
        if (scheme != 0)
            for (std::size_t k = i + 1 + scheme; k < text.size(); ++k) {
                if (is_white(text[k]) || is_unicode_space(utf8_char_at(text, k).code_point))
                    break;
                if (text[k] == '>') {
                    end = k;
                    break;
                }
            }
        if (end == std::string::npos) {
            out += "\\<";
            ++i;
            continue;
        }
        out.append(text, i, end - i + 1);
        i = end + 1;
    }
    return out;
}

std::string about_markdown(std::string_view about) {
    // U+E541, a private-use character some editors leave behind.
    std::string text;
    text.reserve(about.size());
    for (std::size_t i = 0; i < about.size(); ++i) {
        if (about.compare(i, 3, "\xEE\x95\x81") == 0) {
            i += 2;
            continue;
        }
        text += about[i];
    }
    std::vector<std::string> out;
    bool fenced = false;
    // Looks at the output, not the input: a skipped separator or fence line leaves no trace here,
    // and the start of the text counts as blank.
    const auto previous_blank = [&] { return out.empty() || blank(out.back()); };
    std::size_t from = 0;
    for (;;) {
        const auto lf = text.find('\n', from);
        const std::string_view raw =
            std::string_view(text).substr(from, lf == std::string::npos ? text.npos : lf - from);
        const auto t = trim_unicode_space_end(raw);
        const auto [indent, s] = split_indent(t);
        // Comes first because nothing inside a fence is read as a heading, rule or quote. Either
        // marker toggles the state, and an unclosed fence runs to the end.
        if (is_fence(s)) {
            fenced = !fenced;
        } else if (fenced) {
            if (s.empty()) {
                out.emplace_back();
            } else if (s.find('`') != std::string_view::npos) {
                // A backtick would close the code span early, so such a line is sent as plain text
                // with its ASCII punctuation escaped.
                std::string escaped;
                for (const char c : s) {
                    if (ascii_punctuation(c))
                        escaped += '\\';
                    escaped += c;
                }
                out.push_back(std::move(escaped));
            } else {
                out.push_back("`" + std::string(s) + "`");
            }
        } else if (!s.empty() && is_rule(s, previous_blank())) {
            out.emplace_back();
        } else if (is_table_separator(s)) {
            // skipped
        } else if (indent.size() >= 4 && previous_blank()) {
            // Markdown reads four leading spaces after a blank line as a code block, so the indent
            // is dropped.
            out.push_back(prepare_about_line(s));
        } else if (auto heading = heading_text(s)) {
            if (heading->empty())
                out.emplace_back();
            else
                out.push_back("**" + prepare_about_line(*heading) + "**");
        } else if (s.starts_with('>')) {
            out.push_back(quote_line(s));
        } else if (s.size() >= 2 && s.front() == '|') {
            out.push_back(table_row(s));
        } else {
            // The indent stays here, which keeps nested list items nested.
            out.push_back(std::string(indent) + prepare_about_line(s));
        }
        if (lf == std::string::npos)
            break;
        from = lf + 1;
    }
    std::string joined;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i > 0)
            joined += '\n';
        joined += out[i];
    }
    return joined;
}

std::string about_plain_text(std::string_view about) {
    std::string unlinked;
    unlinked.reserve(about.size());
    for (std::size_t i = 0; i < about.size();) {
        if (about[i] == '[') {
            // A link needs "](" and a later ")": "[Site](page)" yields "Site". If the first ")"
            // comes before the "](", the "[" is copied as it stands.
            const auto middle = about.find("](", i + 1);
            const auto close = about.find(')', i + 1);
            if (middle != std::string_view::npos && close != std::string_view::npos &&
                close > middle + 1) {
                unlinked.append(about.substr(i + 1, middle - i - 1));
                i = close + 1;
                continue;
            }
        }
        unlinked += about[i++];
    }
    std::string out;
    out.reserve(unlinked.size());
    for (std::size_t i = 0; i < unlinked.size(); ++i) {
        // Pairs are dropped without looking for a partner, so "**a**" gives "a" and "***" leaves
        // one "*".
        if (i + 1 < unlinked.size() && ((unlinked[i] == '*' && unlinked[i + 1] == '*') ||
                                        (unlinked[i] == '_' && unlinked[i + 1] == '_'))) {
            ++i;
            continue;
        }
        out += unlinked[i];
    }
    return out;
}

} // namespace tarnik::app

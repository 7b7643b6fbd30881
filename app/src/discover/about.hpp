#pragma once
// A listing's About, written by the server's owner in a loose Markdown and
// read unchecked from the directory, made into Markdown that a plain
// Markdown reader shows sensibly and safely: no HTML reaches it (every "<"
// but an http(s) autolink's is escaped), images become links, fences,
// rules, headings, quotes and tables become what the reader shows well.
// The window shows links only as http(s) (its own check), and falls back
// to the plain text when its reader refuses the Markdown.

#include <string>
#include <string_view>

namespace tarnik::app {

// The About as safe Markdown.
std::string about_markdown(std::string_view about);

// One line's text made safe: "![" is "[", and "<" is escaped unless it opens
// an http(s) autolink without white space up to its ">".
std::string prepare_about_line(std::string_view line);

// The About as plain text: links reduced to their labels, "**" and "__"
// removed.
std::string about_plain_text(std::string_view about);

} // namespace tarnik::app

#pragma once
// The link a start carries: a tnk:// link or a .tnk file found among the
// arguments, or, for a handed-over start without one, "show".

#include "rt/src/result.hpp"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarnik::app {

struct StartLink {
    enum class Kind { Show, Url, File };
    Kind kind = Kind::Show;
    std::string url;            // Url: the link's text as it stood after trimming
    std::filesystem::path file; // File: the path of the .tnk file

    static StartLink show() { return {}; }
    static StartLink make_url(std::string u) { return {Kind::Url, std::move(u), {}}; }
    static StartLink make_file(std::filesystem::path p) { return {Kind::File, {}, std::move(p)}; }
    bool operator==(const StartLink&) const = default;
};

// At least 7 bytes, the first 6 being "tnk://" in any ASCII case.
bool is_tnk_link(std::string_view text);

// The first argument that, trimmed of white space and then of double quotes,
// is a tnk:// link or names an existing regular file with the extension
// "tnk" (any case). Arguments are bytes; text that is not UTF-8 is examined
// without harm.
std::optional<StartLink> find_start_link(std::span<const std::string> args);

// find_start_link, or why a link among the arguments can't be used: a
// tnk:// link that isn't UTF-8 text, or, when no link was found, the first
// argument named like a .tnk file that is missing, a folder, a dangling
// link, a FIFO or anything else but a regular file. The start that was
// given such a link says why, rather than silently starting without it.
Result<std::optional<StartLink>, std::string> read_start_link(std::span<const std::string> args);

// The line a later start writes to the running instance. A file path is made
// absolute first: the running instance has its own working folder, so a
// relative path would name another file there.
std::string handover_message(const std::optional<StartLink>& link);

// Reads a handed-over text: "file:<path>", a tnk:// link, or anything else
// as Show. The result is only a link for the list service to act on.
StartLink parse_handed_link(std::string_view text);

} // namespace tarnik::app

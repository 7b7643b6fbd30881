/*
 * Finds the link among a start's arguments and turns it into one line of text for a running
 * instance, which reads that line back into a StartLink. Searching and explaining are separate
 * passes: find_start_link passes over what it can't use, and read_start_link goes through the
 * arguments again for a reason only when nothing was found. handover_message and parse_handed_link
 * are the two ends of the same format, so a change to one needs the same change in the other.
 */
#include "app/src/process/start_link.hpp"

#include "rt/src/text.hpp"

#include <sys/stat.h>

#include <system_error>

namespace tarnik::app {

namespace fs = std::filesystem;

bool is_tnk_link(std::string_view text) {
    return text.size() >= 7 && starts_with_ascii_nocase(text, "tnk://");
}

namespace {

// The argument without white space and double quotes around it.
std::string_view trimmed_argument(std::string_view arg) {
    // White space goes first, so quotes with blanks outside them are reached; blanks inside the
    // quotes stay.
    std::string_view t = trim_unicode_space(arg);
    while (!t.empty() && t.front() == '"')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == '"')
        t.remove_suffix(1);
    return t;
}

// A file called just ".tnk" doesn't count, since std::filesystem gives such a name an empty
// extension.
bool named_like_tnk_file(const fs::path& p) {
    auto ext = p.extension().string();
    return ext.size() == 4 && iequals_ascii(ext, ".tnk");
}

// Why a path named like a .tnk file is no link to read.
std::string why_not_a_tnk_file(const fs::path& p) {
    const std::string shown = utf8_lossy(p.string());
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0)
        return shown + " doesn't exist";
    // lstat sees the link itself; stat then overwrites `st` with the target, so the folder check
    // below also works through a link.
    if (S_ISLNK(st.st_mode) && ::stat(p.c_str(), &st) != 0)
        return shown + " is a link to nothing";
    if (S_ISDIR(st.st_mode))
        return shown + " is a folder";
    return shown + " isn't a regular file";
}

} // namespace

std::optional<StartLink> find_start_link(std::span<const std::string> args) {
    for (const auto& arg : args) {
        std::string_view t = trimmed_argument(arg);
        if (is_tnk_link(t))
            return StartLink::make_url(std::string(t));
        if (t.empty())
            continue;
        fs::path p{std::string(t)};
        if (!named_like_tnk_file(p))
            continue;
        // With an error code, a path that can't be examined counts as no regular file instead of
        // throwing, and the search goes on.
        std::error_code ec;
        if (fs::is_regular_file(p, ec))
            return StartLink::make_file(std::move(p));
    }
    return std::nullopt;
}

Result<std::optional<StartLink>, std::string> read_start_link(std::span<const std::string> args) {
    auto link = find_start_link(args);
    if (link) {
        // The running instance reads only UTF-8 text and would drop it.
        if (link->kind == StartLink::Kind::Url && !is_valid_utf8(link->url))
            return err(std::string("the tnk:// link isn't UTF-8 text"));
        return link;
    }
    for (const auto& arg : args) {
        std::string_view t = trimmed_argument(arg);
        if (t.empty() || is_tnk_link(t))
            continue;
        fs::path p{std::string(t)};
        if (named_like_tnk_file(p))
            return err(why_not_a_tnk_file(p));
    }
    return std::optional<StartLink>();
}

std::string handover_message(const std::optional<StartLink>& link) {
    std::string text;
    if (!link || link->kind == StartLink::Kind::Show) {
        text = "show";
    } else if (link->kind == StartLink::Kind::Url) {
        text = link->url;
    } else {
        std::error_code ec;
        // If no absolute path can be made, the path goes out as given.
        auto abs = fs::absolute(link->file, ec);
        text = "file:" + utf8_lossy((ec ? link->file : abs).string());
    }
    text += '\n';
    return text;
}

StartLink parse_handed_link(std::string_view text) {
    auto t = trim_unicode_space(text);
    // The prefix is matched in lower case only, and 5 is its length.
    if (t.starts_with("file:"))
        return StartLink::make_file(fs::path(std::string(t.substr(5))));
    if (is_tnk_link(t))
        return StartLink::make_url(std::string(t));
    return StartLink::show();
}

} // namespace tarnik::app

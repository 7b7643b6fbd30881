/*
 * Copies the data folder to a new place and, at a later start, deletes the old copy. The copy
 * leaves in the source folder a list of its target and of what was copied; the cleanup reads the
 * location note, whose first line is the folder in use and whose "old:" line is the one left
 * behind, and deletes only what that list names. The order carries the safety: the list is written
 * after the tree is copied, it is deleted after the files it names, and the note loses its "old:"
 * line last, so a run that stops early leaves the old folder recorded.
 */
#include "app/src/files/data_folder_move.hpp"

#include "app/src/files/file_write.hpp"
#include "db/src/paths.hpp"
#include "mods/src/mod_copy.hpp"
#include "rt/src/folder_deletion.hpp"
#include "rt/src/log.hpp"
#include "rt/src/path_guard.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"
#include "rt/src/text_file.hpp"

#include <boost/asio/post.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <optional>

namespace tarnik::app {

namespace fs = std::filesystem;

namespace {

// Splits at '\n' and drops one '\r' before it, so "a\r\n\nb\n" gives "a", "" and "b": blank lines
// are kept, but a final newline adds no line. An unreadable note gives nullopt and an empty one an
// empty vector, which the caller must check before it takes the first line.
std::optional<std::vector<std::string>> read_note_lines(const fs::path& note) {
    const auto read = read_utf8_file(note);
    if (!read)
        return std::nullopt;
    const std::string& text = *read;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        auto line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Equal component by component: a trailing slash or doubled slashes don't count.
bool same_path(const fs::path& a, const fs::path& b) {
    // The comparison is of text alone: the disk isn't asked, so two names that reach one folder
    // through a link count as different.
    auto parts = [](const fs::path& p) {
        std::vector<fs::path> out;
        for (const auto& c : p.lexically_normal())
            if (!c.empty())
                out.push_back(c);
        return out;
    };
    return parts(a) == parts(b);
}

// An error while asking counts as no database, which makes the caller keep the old copy.
bool holds_database(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "client.db", ec);
}

// The list of a copy: a heading, where the copy went, then one line per
// file or folder copied. Names keep their exact bytes; a control byte or
// "%" is written as "%XX".
constexpr std::string_view list_heading = "Tarnik's data, copied to:";
constexpr std::string_view file_mark = "file ";
constexpr std::string_view folder_mark = "folder ";
constexpr std::size_t list_limit = 64 * 1024 * 1024;

// Escaping control bytes keeps each entry on one line even if a name holds a newline, and escaping
// "%" makes the result reversible: the name "a%b\n" becomes "a%25b%0A". unescaped() undoes it.
std::string escaped(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Where char is signed, the bytes of non-ASCII text are negative and would pass the test
        // for being below 0x20; the cast lets them through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '%')
            out += fmt::format("%{:02X}", c);
        else
            out.push_back(ch);
    }
    return out;
}

// Gives nullopt for a "%" that isn't followed by two hex digits, so that a damaged list is refused
// instead of naming some other file.
std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        unsigned value = 0;
        // Both digits must be inside the text: for "%4", i is 0 and the size 2, so it is refused,
        // while "%41" has size 3 and passes.
        if (i + 2 >= text.size())
            return std::nullopt;
        const auto hex = text.substr(i + 1, 2);
        auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
        // from_chars stops at the first character that isn't a digit: "4G" parses as 4 without an
        // error, and only the end pointer shows that one digit was read.
        if (ec != std::errc() || end != hex.data() + 2)
            return std::nullopt;
        out.push_back(static_cast<char>(value));
        i += 2;
    }
    return out;
}

// A name below the folder: relative, never "." or "..".
bool is_below(const fs::path& p) {
    // An empty name must not pass: delete_listed uses the empty path for the old folder itself.
    if (p.empty() || p.is_absolute())
        return false;
    for (const auto& part : p)
        if (part == "." || part == "..")
            return false;
    return true;
}

struct CopyList {
    std::string target;
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
};

// Strict, since the result decides what is deleted: a wrong heading, an unknown line, a bad escape
// or a name that leaves the folder refuses the whole list. Blank lines after the second are
// skipped, and a text without a target line is refused.
std::optional<CopyList> parse_copy_list(std::string_view text) {
    CopyList list;
    std::size_t line_no = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++line_no;
        if (line_no == 1) {
            if (line != list_heading)
                return std::nullopt;
            continue;
        }
        std::optional<std::string> name;
        if (line_no == 2) {
            name = unescaped(line);
            if (!name)
                return std::nullopt;
            list.target = std::move(*name);
        } else if (line.starts_with(file_mark) &&
                   (name = unescaped(line.substr(file_mark.size())))) {
            list.files.emplace_back(std::move(*name));
            if (!is_below(list.files.back()))
                return std::nullopt;
        } else if (line.starts_with(folder_mark) &&
                   (name = unescaped(line.substr(folder_mark.size())))) {
            list.folders.emplace_back(std::move(*name));
            if (!is_below(list.folders.back()))
                return std::nullopt;
        } else if (!line.empty()) {
            return std::nullopt;
        }
    }
    if (line_no < 2)
        return std::nullopt;
    return list;
}

// Deletes what the list names below the old copy: the files, then the
// folders that are left empty, deepest first, then the list and the folder
// itself when nothing else is in it. The first failure, or none.
std::optional<std::string> delete_listed(const rt::DeletionRoot& old, CopyList& list) {
    // A failure doesn't stop the loop: the other files are still tried, and the first error is the
    // one returned.
    std::optional<std::string> failed;
    for (const auto& file : list.files) {
        auto removed = old.remove_file(file);
        if (!removed && !failed)
            failed = removed.error().display();
    }
    // Reverse order puts a folder's folders before it.
    std::sort(list.folders.rbegin(), list.folders.rend());
    // The results are ignored because a folder may rightly stay, when it holds something the list
    // doesn't name.
    for (const auto& folder : list.folders)
        (void)old.remove_if_empty(folder);
    // Returning here keeps the list in place, so that a later start can read it and try again.
    if (failed)
        return failed;
    if (auto removed = old.remove_file(std::string(moved_list_name)); !removed)
        return removed.error().display();
    (void)old.remove_if_empty({});
    return std::nullopt;
}

} // namespace

void finish_data_folder_move(const fs::path& usual_data_folder) {
    auto log = tarnik::log::get("tarnik::paths");
    auto note = db::data_location_note_path(usual_data_folder);
    auto lines = read_note_lines(note);
    if (!lines || lines->empty())
        return;
    // Read as the start reads the note, so that both mean the same folders.
    fs::path current{std::string(trim_unicode_space((*lines)[0]))};
    std::optional<fs::path> old;
    for (std::size_t i = 1; i < lines->size(); ++i) {
        const auto& l = (*lines)[i];
        if (l.size() >= 4 && l.starts_with("old:")) {
            old = fs::path(std::string(trim_unicode_space(std::string_view(l).substr(4))));
            break;
        }
    }
    // Without an "old:" line no cleanup is pending, which is how the note stands once a cleanup
    // has rewritten it.
    if (!old || current.empty())
        return;
    if (same_path(*old, current))
        return;
    // The start follows the note only to a folder that holds the database;
    // otherwise the usual folder is in use, and it may be the "old" one.
    if (!holds_database(current)) {
        log->warn("the old copy of the data folder is kept: the moved folder has no database "
                  "old={} folder={}",
                  old->string(), current.string());
        return;
    }
    const rt::DeletionGuard guard{{current, note}, {current}};
    if (auto why = refuse_folder_deletion(*old, guard.keep, guard.keep_inside)) {
        log->warn("the old copy of the data folder is kept: it {} old={}", *why, old->string());
        return;
    }
    auto opened = rt::DeletionRoot::open(*old, guard);
    // A missing old folder is no failure: the deletion is skipped and the note is still rewritten
    // below.
    if (!opened && opened.error().code != std::errc::no_such_file_or_directory) {
        log->warn("the old copy of the data folder is kept: {}", opened.error().display());
        return;
    }
    if (opened) {
        const auto& folder = *opened;
        // The folder must be one this program copied from: its list says
        // what went to the folder in use, and nothing else is deleted.
        auto text = folder.read_file(moved_list_name, list_limit);
        auto list = text ? parse_copy_list(*text) : std::nullopt;
        if (!list) {
            log->warn("the old copy of the data folder is kept: it holds no readable list of what "
                      "was copied from it old={}",
                      old->string());
            return;
        }
        // A list left by a copy to somewhere else doesn't prove that the folder in use holds these
        // files, so it permits no deletion.
        if (!same_path(fs::path(utf8_lossy(list->target)), current)) {
            log->warn("the old copy of the data folder is kept: its list names another copy "
                      "old={} copy={}",
                      old->string(), utf8_lossy(list->target));
            return;
        }
        if (auto failed = delete_listed(folder, *list)) {
            log->warn("the old copy of the data folder couldn't be deleted: {} old={}", *failed,
                      old->string());
            return;
        }
        std::error_code ec;
        if (fs::exists(fs::symlink_status(folder.path(), ec)))
            log->info("what the move didn't copy stays in the old folder old={}", old->string());
    }
    log->info("the old copy of the data folder is deleted old={}", old->string());
    // The note now holds just the folder in use, so the next start returns early. Each return
    // above leaves the "old:" line as it was.
    if (auto r = replace_file(note, current.native() + "\n"); !r)
        log->warn("the location note couldn't be rewritten: {}", r.error());
}

// Returns at once; the deletion runs on the blocking pool, and its outcome is seen only in the
// log. If the usual paths can't be resolved, nothing is done.
void start_data_folder_cleanup() {
    boost::asio::post(rt::blocking_pool(), [] {
        auto usual = db::resolve_data_paths();
        if (usual)
            finish_data_folder_move(usual->data);
    });
}

// Returns "cancelled" when the copy was stopped through `cancel`, else the error's text. The
// source keeps its files and gains the list, which is written only on success.
Result<void, std::string>
copy_data_folder_tree(const fs::path& source, const fs::path& target,
                      const std::vector<std::string>& leave_out, std::atomic<std::uint64_t>& copied,
                      const std::atomic<bool>& cancel, const CopyProgress& progress,
                      const std::function<void(const fs::path&)>& copied_file) {
    std::string list = fmt::format("{}\n{}\n", list_heading, escaped(target.native()));
    mods::CopyTreeOptions options;
    options.leave_out = leave_out;
    // An earlier move's list is no part of the data.
    options.leave_out.emplace_back(moved_list_name);
    options.cancel = &cancel;
    options.progress = [&](std::uint64_t, std::uint64_t file) {
        // fetch_add returns the value before the addition: with 100 counted and a file of 20,
        // progress gets 120 and 20. The counter is the caller's and isn't reset here.
        const auto total = copied.fetch_add(file) + file;
        if (progress)
            progress(total, file);
    };
    options.copied = [&list, &copied_file](const fs::path& relative, bool folder) {
        if (!folder && copied_file)
            copied_file(relative);
        list += folder ? folder_mark : file_mark;
        list += escaped(relative.native());
        list += '\n';
    };
    auto r = mods::copy_tree_into(source, target, options);
    if (!r) {
        if (r.error().code == std::errc::operation_canceled)
            return err(std::string("cancelled"));
        return err(r.error().display());
    }
    std::error_code ec;
    // Top-level files left out of the copy are listed too, so the cleanup deletes them with the
    // rest. The caller's `leave_out` is searched, not the options' extended one, which also names
    // the list itself. Folders and links that were left out aren't listed and stay in the old
    // folder.
    for (fs::directory_iterator it(source, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const auto name = it->path().filename().native();
        std::error_code type_ec;
        const bool left_out = std::any_of(leave_out.begin(), leave_out.end(),
                                          [&](const auto& l) { return iequals_ascii(name, l); });
        if (left_out && it->is_regular_file(type_ec) && !it->is_symlink(type_ec))
            list += fmt::format("{}{}\n", file_mark, escaped(name));
    }
    if (ec)
        return err(fmt::format("{}: {}", utf8_lossy(source.native()), ec.message()));
    // Without this list the cleanup would refuse to delete anything, so failing to write it fails
    // the whole copy.
    if (auto written = replace_file(source / moved_list_name, list); !written)
        return err(written.error());
    return {};
}

} // namespace tarnik::app

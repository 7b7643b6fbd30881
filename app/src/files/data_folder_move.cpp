#include "app/src/files/data_folder_move.hpp"

#include "app/src/files/file_write.hpp"
#include "db/src/paths.hpp"
#include "mods/src/mod_copy.hpp"
#include "rt/src/log.hpp"
#include "rt/src/path_guard.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"
#include "rt/src/text_file.hpp"

#include <boost/asio/post.hpp>

#include <optional>

namespace tarnik::app {

namespace fs = std::filesystem;

namespace {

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
    auto parts = [](const fs::path& p) {
        std::vector<fs::path> out;
        for (const auto& c : p.lexically_normal())
            if (!c.empty())
                out.push_back(c);
        return out;
    };
    return parts(a) == parts(b);
}

bool holds_database(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "client.db", ec);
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
    if (auto why = refuse_folder_deletion(*old, {current, note}, {current})) {
        log->warn("the old copy of the data folder is kept: it {} old={}", *why, old->string());
        return;
    }
    std::error_code ec;
    fs::remove_all(*old, ec);
    if (ec) {
        log->warn("the old copy of the data folder couldn't be deleted: {} old={}", ec.message(),
                  old->string());
        return;
    }
    log->info("the old copy of the data folder is deleted old={}", old->string());
    if (auto r = replace_file(note, current.native() + "\n"); !r)
        log->warn("the location note couldn't be rewritten: {}", r.error());
}

void start_data_folder_cleanup() {
    boost::asio::post(rt::blocking_pool(), [] {
        auto usual = db::resolve_data_paths();
        if (usual)
            finish_data_folder_move(usual->data);
    });
}

Result<void, std::string> copy_data_folder_tree(const fs::path& source, const fs::path& target,
                                                const std::vector<std::string>& leave_out,
                                                std::atomic<std::uint64_t>& copied,
                                                const std::atomic<bool>& cancel,
                                                const CopyProgress& progress) {
    mods::CopyTreeOptions options;
    options.leave_out = leave_out;
    options.cancel = &cancel;
    options.progress = [&](std::uint64_t, std::uint64_t file) {
        const auto total = copied.fetch_add(file) + file;
        if (progress)
            progress(total, file);
    };
    auto r = mods::copy_tree_into(source, target, options);
    if (!r) {
        if (r.error().code == std::errc::operation_canceled)
            return err(std::string("cancelled"));
        return err(r.error().display());
    }
    return {};
}

} // namespace tarnik::app

#include "db/src/paths.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"
#include "rt/src/text_file.hpp"

#include <array>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <utility>

namespace tarnik::db {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFolderName = "tarnik";
constexpr std::string_view kTestFolderName = "tarnik-4-test";
constexpr std::string_view kDatabaseName = "client.db";

// A symbolic link counts as what it points to; anything unreadable is no file.
bool is_file(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The note's first line, trimmed; nothing when the note is missing, not
// text, or has no such line.
std::optional<fs::path> read_location_note(const fs::path& note) {
    const auto text = read_utf8_file(note);
    if (!text)
        return std::nullopt;
    std::string_view first_line(*text);
    first_line = first_line.substr(0, first_line.find('\n'));
    const auto folder = trim_ascii_space(first_line);
    if (folder.empty())
        return std::nullopt;
    return fs::path(std::string(folder));
}

// Writes the note beside its final name and moves it into place, so that a
// failed write leaves whatever was there before.
bool write_location_note(const fs::path& note, const fs::path& folder) {
    fs::path partial = note;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << folder.native() << '\n';
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(partial, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(partial, note, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        return false;
    }
    return true;
}

// The test builds keep their folders beside the usual ones.
fs::path test_folder_beside(const fs::path& folder) {
    const fs::path base = folder.has_parent_path() ? folder.parent_path() : folder;
    return base / kTestFolderName;
}

// When the usual data folder is unused (no database, no note) and the test
// builds' data folder holds a database, points the usual note at it. Gives
// the adopted folder; any failure adopts nothing.
std::optional<fs::path> adopt_test_folder(const DataPaths& usual) {
    const auto note = data_location_note_path(usual.data);
    if (is_file(usual.database()) || is_file(note))
        return std::nullopt;
    DataPaths test;
    test.data = test_folder_beside(usual.data);
    test.state = test_folder_beside(usual.state);
    test.cache = test_folder_beside(usual.cache);
    test.takeover = test.cache / "takeover";
    test = apply_location_note(std::move(test));
    if (!is_file(test.database()))
        return std::nullopt;
    if (note.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(note.parent_path(), ec);
        if (ec)
            return std::nullopt;
    }
    if (!write_location_note(note, test.data))
        return std::nullopt;
    return test.data;
}

} // namespace

bool is_absolute_path(std::string_view text) {
    return !text.empty() && text.front() == '/';
}

fs::path xdg_base_dir(const char* variable, const fs::path& home,
                      std::initializer_list<std::string_view> fallback) {
    if (const char* value = std::getenv(variable); value && is_absolute_path(value))
        return fs::path(value);
    fs::path p = home;
    for (auto piece : fallback)
        p /= piece;
    return p;
}

DbResult<DataPaths> resolve_data_paths() {
    const char* home_text = std::getenv("HOME");
    if (!home_text || !is_absolute_path(home_text))
        return err(DbError::refused("HOME is not set to an absolute path"));
    const fs::path home(home_text);
    DataPaths p;
    p.data = xdg_base_dir("XDG_DATA_HOME", home, {".local", "share"}) / kFolderName;
    p.state = xdg_base_dir("XDG_STATE_HOME", home, {".local", "state"}) / kFolderName;
    p.cache = xdg_base_dir("XDG_CACHE_HOME", home, {".cache"}) / kFolderName;
    p.takeover = p.cache / "takeover";
    return p;
}

DataPaths data_paths_clone(const DataPaths& paths) {
    return DataPaths{paths.data, paths.state, paths.cache, paths.takeover};
}

fs::path data_location_note_path(const fs::path& data) {
    fs::path p = data;
    // "/a/b/" names the folder b, as "/a/b" does.
    while (!p.has_filename() && p.has_relative_path())
        p = p.parent_path();
    const auto name = p.filename();
    if (name.empty() || name == "..")
        return p / ".location";
    fs::path noted = name;
    noted += ".location";
    return p.replace_filename(noted);
}

DataPaths apply_location_note(DataPaths paths) {
    const auto folder = read_location_note(data_location_note_path(paths.data));
    if (!folder)
        return paths;
    if (!is_file(*folder / kDatabaseName)) {
        log::get("tarnik::paths")
            ->warn("the moved data folder has no database; using the usual one folder={}",
                   folder->string());
        return paths;
    }
    paths.data = *folder;
    return paths;
}

boost::asio::awaitable<tarnik::Result<StartPaths, std::string>>
choose_data_folder(FindPreviousDatabase find_previous) {
    auto resolved = resolve_data_paths();
    if (!resolved)
        co_return err(resolved.error().display());
    const DataPaths usual = std::move(resolved).value();

    std::optional<fs::path> adopted;
    {
        auto adopt = [usual] { return adopt_test_folder(usual); };
        auto done = co_await rt::spawn_blocking(std::move(adopt));
        if (done)
            adopted = std::move(*done);
    }

    // Any failure of the search, and an unset HOME, count as nothing found.
    std::optional<PreviousDatabase> previous;
    if (const char* home = std::getenv("HOME"); home && find_previous) {
        auto search = [find = std::move(find_previous), home = fs::path(home)] {
            return find(home);
        };
        auto found = co_await rt::spawn_blocking(std::move(search));
        if (found && found->ok())
            previous = std::move(*found).value();
    }

    auto follow_note = [copy = data_paths_clone(usual)] { return apply_location_note(copy); };
    auto noted = co_await rt::spawn_blocking(std::move(follow_note));
    co_return StartPaths{noted ? std::move(*noted) : usual, std::move(previous),
                         std::move(adopted)};
}

boost::asio::awaitable<DbResult<Unit>> create_data_folder(DataPaths paths) {
    auto create = [folders = std::array<fs::path, 3>{paths.data, paths.state,
                                                     paths.cache}]() -> DbResult<Unit> {
        for (const auto& folder : folders) {
            std::error_code ec;
            fs::create_directories(folder, ec);
            if (ec)
                return err(DbError::io("creating the data folder", folder.string(), ec.message()));
        }
        return Unit{};
    };
    auto done = co_await rt::spawn_blocking(std::move(create));
    if (!done)
        co_return err(DbError::request_failed());
    co_return std::move(*done);
}

std::optional<std::string_view> strip_windows_prefix(std::string_view text,
                                                     std::string_view prefix) {
    if (text.size() < prefix.size())
        return std::nullopt;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != lower(prefix[i]))
            return std::nullopt;
    // The prefix must end at a path boundary: "C:\users\bo" is no prefix of
    // "C:\users\bob".
    if (text.size() == prefix.size() || text[prefix.size()] == '\\')
        return text.substr(prefix.size());
    return std::nullopt;
}

fs::path push_windows_components(fs::path base, std::string_view rest) {
    // Windows also takes "/" as a separator; splitting there too keeps a
    // piece that starts with "/" from replacing the base.
    std::size_t start = 0;
    while (start <= rest.size()) {
        auto end = rest.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = rest.size();
        if (end > start)
            base /= rest.substr(start, end - start);
        start = end + 1;
    }
    return base;
}

} // namespace tarnik::db

/*
 * Works out which folders this run uses and which older database it could take over. The usual
 * folders come from HOME and the XDG variables; a one-line note beside the data folder may then
 * point the data folder elsewhere. At start choose_data_folder first lets adoption write that
 * note, then runs the search for a previous database, and reads the note last, so an adoption
 * takes effect in the same run. File access there and in create_data_folder goes through
 * rt::spawn_blocking, on copies that the lambdas own. The text helpers at the end turn Windows
 * paths and a launcher script into local paths, and find_previous_database builds on the script
 * one.
 */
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
// DataPaths::database() spells the same name itself. apply_location_note tests for this one and
// adopt_test_folder for the other, so the two must change together.
constexpr std::string_view kDatabaseName = "client.db";

// A symbolic link counts as what it points to; anything unreadable is no file.
bool is_file(const fs::path& p) {
    // The overload with an error code gives false on failure instead of throwing, so the code
    // itself needs no look.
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
    // Without a line break find gives npos, and substr then takes the whole text.
    first_line = first_line.substr(0, first_line.find('\n'));
    const auto folder = trim_ascii_space(first_line);
    if (folder.empty())
        return std::nullopt;
    // The views point into `text`, which ends with this function, so the path needs its own copy.
    return fs::path(std::string(folder));
}

// Writes the note beside its final name and moves it into place, so that a
// failed write leaves whatever was there before.
bool write_location_note(const fs::path& note, const fs::path& folder) {
    fs::path partial = note;
    // += lengthens the last name instead of adding a folder: tarnik.location becomes
    // tarnik.location.partial in the same folder, so the later rename never crosses file systems.
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        // native() writes the bare bytes. Streaming the path object would put quotes around it,
        // and read_location_note would take them as part of the name.
        out << folder.native() << '\n';
        // Closing flushes the buffer, so a full disk may show only now; the stream has to be
        // tested after this, not before.
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(partial, ec);
            return false;
        }
    }
    std::error_code ec;
    // Renaming replaces an existing note in one step: a reader sees the old note or the whole new
    // one.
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
    // /a/tarnik gives /a/tarnik-4-test. A bare relative name has no parent, so the test folder
    // then goes inside it.
    const fs::path base = folder.has_parent_path() ? folder.parent_path() : folder;
    return base / kTestFolderName;
}

// When the usual data folder is unused (no database, no note) and the test
// builds' data folder holds a database, points the usual note at it. Gives
// the adopted folder; any failure adopts nothing.
std::optional<fs::path> adopt_test_folder(const DataPaths& usual) {
    const auto note = data_location_note_path(usual.data);
    // Any existing note blocks the adoption, even one whose folder no longer holds a database: a
    // location already chosen is not overwritten.
    if (is_file(usual.database()) || is_file(note))
        return std::nullopt;
    DataPaths test;
    test.data = test_folder_beside(usual.data);
    test.state = test_folder_beside(usual.state);
    test.cache = test_folder_beside(usual.cache);
    test.takeover = test.cache / "takeover";
    // The test folder may have been moved too, so its own note (tarnik-4-test.location) is
    // followed first. From here on test.data may lie somewhere else entirely, and that final place
    // is what goes into the usual note.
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

// A small regular file's text, when it is UTF-8: the launcher script is
// read at every start, so a link to a device or a huge file is no script.
std::optional<std::string> read_small_text(const fs::path& p) {
    constexpr std::uintmax_t limit = 1 << 20;
    std::error_code ec;
    // The order matters: the type is tested before the size is asked. A file of exactly 1048576
    // bytes still passes, and the last test of `ec` catches a size that could not be read.
    if (!fs::is_regular_file(p, ec) || fs::file_size(p, ec) > limit || ec)
        return std::nullopt;
    return read_utf8_file(p);
}

} // namespace

bool is_absolute_path(std::string_view text) {
    return !text.empty() && text.front() == '/';
}

fs::path xdg_base_dir(const char* variable, const fs::path& home,
                      std::initializer_list<std::string_view> fallback) {
    // An unset, empty or relative value falls through to the fallback under `home`.
    if (const char* value = std::getenv(variable); value && is_absolute_path(value))
        return fs::path(value);
    fs::path p = home;
    for (auto piece : fallback)
        p /= piece;
    return p;
}

DbResult<DataPaths> resolve_data_paths() {
    const char* home_text = std::getenv("HOME");
    // HOME is required even when all three XDG variables are set, because this test comes before
    // they are read.
    if (!home_text || !is_absolute_path(home_text))
        return err(DbError::refused("HOME is not set to an absolute path"));
    const fs::path home(home_text);
    DataPaths p;
    // With HOME=/home/u and XDG_DATA_HOME unset this gives /home/u/.local/share/tarnik.
    p.data = xdg_base_dir("XDG_DATA_HOME", home, {".local", "share"}) / kFolderName;
    p.state = xdg_base_dir("XDG_STATE_HOME", home, {".local", "state"}) / kFolderName;
    p.cache = xdg_base_dir("XDG_CACHE_HOME", home, {".cache"}) / kFolderName;
    p.takeover = p.cache / "takeover";
    return p;
}

DataPaths data_paths_clone(const DataPaths& paths) {
    // The order must follow the fields of DataPaths: all four have the same type, so a swap would
    // still compile.
    return DataPaths{paths.data, paths.state, paths.cache, paths.takeover};
}

fs::path data_location_note_path(const fs::path& data) {
    // The has_relative_path test ends the loop below at "/", which has no file name and is its own
    // parent; without it the loop would never end.
    fs::path p = data;
    // "/a/b/" names the folder b, as "/a/b" does.
    while (!p.has_filename() && p.has_relative_path())
        p = p.parent_path();
    const auto name = p.filename();
    // "/" has no name to lengthen, and ".." is not the folder's real name, so in both cases the
    // note goes inside: "/" gives "/.location".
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
    // Only the data folder moves; state, cache and takeover stay at the usual places. One note is
    // followed, not a chain: a note beside the new folder is not read.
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
        // There are two layers: `done` is empty when the blocking call gave no result, and the
        // optional inside it is empty when nothing was adopted.
        if (done)
            adopted = std::move(*done);
    }

    // Any failure of the search, and an unset HOME, count as nothing found.
    std::optional<PreviousDatabase> previous;
    if (const char* home = std::getenv("HOME"); home && find_previous) {
        // The closure owns the search function and a path made from the environment's text, so
        // nothing it uses depends on this coroutine's locals.
        auto search = [find = std::move(find_previous), home = fs::path(home)] {
            return find(home);
        };
        auto found = co_await rt::spawn_blocking(std::move(search));
        if (found && found->ok())
            previous = std::move(*found).value();
    }

    // This has to run after the adoption above, which shows in the paths only through the note it
    // wrote. If this call gives no result, the usual folders are used.
    auto follow_note = [copy = data_paths_clone(usual)] { return apply_location_note(copy); };
    auto noted = co_await rt::spawn_blocking(std::move(follow_note));
    co_return StartPaths{noted ? std::move(*noted) : usual, std::move(previous),
                         std::move(adopted)};
}

boost::asio::awaitable<DbResult<Unit>> create_data_folder(DataPaths paths) {
    auto create = [folders = std::array<fs::path, 3>{paths.data, paths.state,
                                                     paths.cache}]() -> DbResult<Unit> {
        // Folders that already exist are no error. The first failure stops the loop and leaves the
        // folders made before it in place.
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
    // The outer layer told whether the blocking call gave a result; the inner one, passed on here,
    // tells whether the folders could be made.
    co_return std::move(*done);
}

std::optional<std::string_view> strip_windows_prefix(std::string_view text,
                                                     std::string_view prefix) {
    if (text.size() < prefix.size())
        return std::nullopt;
    // Only A to Z are folded, so each byte is compared with the byte at the same index, and
    // non-ASCII letters must match exactly.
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

std::optional<fs::path> push_windows_components(fs::path base, std::string_view rest) {
    // Windows also takes "/" as a separator; splitting there too keeps a
    // piece that starts with "/" from replacing the base.
    std::size_t start = 0;
    // "\AppData\.\Local" splits into "", "AppData", "." and "Local", and adds AppData/Local. The
    // bound is inclusive so that an empty `rest` passes once and leaves the base unchanged; after
    // the last piece `start` is size + 1, which ends the loop.
    while (start <= rest.size()) {
        auto end = rest.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = rest.size();
        const auto piece = rest.substr(start, end - start);
        if (piece == "..")
            return std::nullopt;
        if (!piece.empty() && piece != ".")
            base /= piece;
        start = end + 1;
    }
    return base;
}

std::optional<fs::path> wine_prefix_from_script(std::string_view script, std::string_view home) {
    constexpr std::string_view head = "export WINEPREFIX=";
    std::size_t start = 0;
    while (start <= script.size()) {
        auto end = script.find('\n', start);
        if (end == std::string_view::npos)
            end = script.size();
        std::string_view line = script.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // `trimmed` must be a view into `line`: the distance between their data pointers is the
        // number of leading white-space bytes to cut.
        const auto trimmed = trim_unicode_space(line);
        if (trimmed.empty())
            continue;
        // Only leading white space is dropped: the rest of the line stays.
        line = line.substr(static_cast<std::size_t>(trimmed.data() - line.data()));
        if (!line.starts_with(head))
            continue;

        // The first line decides, whatever it gives.
        std::string_view rest = line.substr(head.size());
        std::size_t i = 0;
        while (i < rest.size()) {
            char32_t cp = 0;
            // Gives the length of the sequence at `i`, or 0 when it is invalid. Stepping by whole
            // sequences lets a white-space character of several bytes end the value as a plain
            // space does.
            const std::size_t n = utf8_sequence_at(rest, i, &cp);
            if (n == 0) { // an invalid byte is no white space
                ++i;
                continue;
            }
            if (is_unicode_space(cp))
                break;
            i += n;
        }
        std::string_view value = rest.substr(0, i);
        while (!value.empty() && (value.front() == '\'' || value.front() == '"'))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == '\'' || value.back() == '"'))
            value.remove_suffix(1);

        std::string result;
        if (value.starts_with('~')) {
            result = std::string(home) + std::string(value.substr(1));
        } else {
            result = std::string(value);
            // `result` stays unchanged while a pass searches it, and `from` moves past each match,
            // so inserted text is not searched again in that pass. For "$HOME/w" and /home/u the
            // match is at 0, `from` becomes 5, and "/w" is added after the loop: /home/u/w.
            for (std::string_view var : {std::string_view("${HOME}"), std::string_view("$HOME")}) {
                std::string replaced;
                std::size_t from = 0;
                for (auto at = result.find(var); at != std::string::npos;
                     at = result.find(var, from)) {
                    replaced += result.substr(from, at - from);
                    replaced += home;
                    from = at + var.size();
                }
                replaced += result.substr(from);
                result = std::move(replaced);
            }
        }
        // Other variables are not expanded, so a value such as $DIR/wine still starts with "$" and
        // is turned down here.
        if (!is_absolute_path(result))
            return std::nullopt;
        return fs::path(result);
    }
    return std::nullopt;
}

std::optional<PreviousDatabase> find_previous_database(const fs::path& home) {
    const fs::path base = home / ".local" / "share" / "tarnik";
    fs::path prefix = base / "wine";
    // A script that is missing, too large, not UTF-8 or without a usable prefix leaves the default
    // "wine" folder in force.
    if (const auto script = read_small_text(base / "tarnik"))
        if (auto from_script = wine_prefix_from_script(*script, home.native()))
            prefix = std::move(*from_script);

    std::error_code ec;
    fs::directory_iterator users(prefix / "drive_c" / "users", ec);
    if (ec)
        return std::nullopt;
    std::optional<PreviousDatabase> chosen;
    std::optional<fs::file_time_type> chosen_time;
    for (; users != fs::directory_iterator(); users.increment(ec)) {
        if (ec)
            break;
        const std::string name = users->path().filename().native();
        // WineContext promises a user name in valid UTF-8, so a folder named otherwise is passed
        // over.
        if (!is_valid_utf8(name))
            continue;
        const fs::path candidate =
            users->path() / "AppData" / "Local" / "Qorvex" / "Tarnik Client" / "tarnik.db";
        std::error_code tec;
        // This also serves as the test for existence: a user without the database gives an error
        // here and is skipped.
        const auto time = fs::last_write_time(candidate, tec);
        if (tec)
            continue;
        // With times 100, 300 and 200 the second is kept. On equal times the one met first stays,
        // and the directory's order is not specified.
        if (!chosen_time || time > *chosen_time) {
            chosen_time = time;
            chosen = PreviousDatabase{candidate, WineContext{prefix, name}};
        }
    }
    return chosen;
}

} // namespace tarnik::db

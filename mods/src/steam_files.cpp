/*
 * Finds where Steam keeps its libraries, DayZ and DayZ's Workshop items, by reading Steam's VDF
 * text files. steam_library_roots locates the steamapps folder, reads the library list and gives
 * the text to read_library_folders; the resulting list is what find_dayz_folder walks, one app
 * manifest per library. Reading has three outcomes that callers keep apart: an error, an empty
 * optional for a file that doesn't exist, and the text. Parsing goes through a filter that drops
 * unneeded keys, so a lookup finds only what its filter kept. Nothing is cached between calls but
 * the logger.
 */
#include "mods/src/steam_files.hpp"

#include "rt/src/log.hpp"
#include "rt/src/log_form.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/regular_file.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <charconv>
#include <limits>
#include <set>
#include <system_error>

namespace tarnik::mods {

namespace fs = std::filesystem;

namespace {

std::shared_ptr<spdlog::logger> steam_files_log() {
    static auto l = log::get("tarnik_mods::steam");
    return l;
}

// A library's key: its text with backslashes as slashes and no trailing
// slash, so that the forms Steam writes of one folder compare equal.
std::string library_key(const fs::path& p) {
    // The key is only compared, never opened, so lossy text is enough. Letter case is kept:
    // "/Games" and "/games" stay two libraries.
    auto text = utf8_lossy(p.native());
    for (auto& c : text)
        if (c == '\\')
            c = '/';
    // "D:\\Steam\\" and "D:/Steam" both end as "D:/Steam"; a bare "/" ends as the empty key.
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    return text;
}

// Nothing when the key is missing, holds a block instead of text, or its text isn't a number once
// the space around it is cut off.
std::optional<std::uint64_t> trimmed_u64(const VdfValue& block, std::string_view key) {
    const auto* v = vdf_get(block, key);
    const auto* t = v ? v->text() : nullptr;
    if (!t)
        return std::nullopt;
    return parse_plus_u64(trim_unicode_space(*t));
}

} // namespace

// Each of the three factories fills only the fields of its kind and leaves the others at their
// defaults; display() reads them by the same rule.
SteamFileError SteamFileError::read(fs::path p, std::string error) {
    SteamFileError e;
    e.kind = Kind::Read;
    e.path = std::move(p);
    e.error = std::move(error);
    return e;
}

SteamFileError SteamFileError::bad_syntax(fs::path p, VdfError v) {
    SteamFileError e;
    e.kind = Kind::Syntax;
    e.path = std::move(p);
    e.syntax = std::move(v);
    return e;
}

SteamFileError SteamFileError::unexpected(fs::path p) {
    SteamFileError e;
    e.kind = Kind::Unexpected;
    e.path = std::move(p);
    return e;
}

std::string SteamFileError::display() const {
    const auto shown = utf8_lossy(path.native());
    switch (kind) {
    case Kind::Read:
        return fmt::format("couldn't read {}: {}", shown, error);
    case Kind::Syntax:
        return fmt::format("{} isn't readable: {}", shown, syntax.display());
    case Kind::Unexpected:
        return fmt::format("{} isn't the Steam file expected", shown);
    }
    // The three cases all return, so only a value outside the enum gets here.
    return shown;
}

std::string display_steam_file_error(const SteamFileError& e) {
    return e.display();
}

Result<std::optional<std::string>, SteamFileError> read_steam_bytes(const fs::path& path,
                                                                    std::uintmax_t limit) {
    // The limit goes into the read itself, so an oversized file comes back as an error instead of
    // text.
    auto text = rt::read_regular_file(path, static_cast<std::size_t>(limit));
    if (text)
        return std::optional<std::string>(std::move(*text));
    const auto ec = text.error();
    // A missing file is a normal answer, not a failure: a library without DayZ has no app
    // manifest, for instance. Callers must test the optional as well as the Result.
    if (ec == std::errc::no_such_file_or_directory)
        return std::optional<std::string>();
    // The shift turns bytes into whole MiB: 4194304 >> 20 is 4. A limit below 1 MiB would be shown
    // as 0.
    if (ec == std::errc::file_too_large)
        return err(
            SteamFileError::read(path, fmt::format("it is larger than {} MiB", limit >> 20)));
    return err(SteamFileError::read(path, ec.message()));
}

Result<std::optional<std::string>, SteamFileError> read_steam_file(const fs::path& path,
                                                                   std::uintmax_t limit) {
    auto text = read_steam_bytes(path, limit);
    // Three layers: the Result, the optional and the text. Errors and a missing file pass through
    // untouched, and only text that was really read is checked.
    if (text && *text && !is_valid_utf8(**text))
        return err(SteamFileError::read(path, "the text isn't valid UTF-8"));
    return text;
}

std::optional<std::uint64_t> parse_plus_u64(std::string_view s) {
    return rt::parse_unsigned<std::uint64_t>(s);
}

std::optional<std::uint32_t> parse_plus_u32(std::string_view s) {
    return rt::parse_unsigned<std::uint32_t>(s);
}

// Has no way to report failure: whatever goes wrong, the usual path is returned even if it doesn't
// exist, and the caller then learns of it when opening a file below it.
fs::path find_steamapps_dir(const fs::path& root) {
    std::error_code ec;
    auto usual = root / "steamapps";
    if (fs::is_directory(usual, ec))
        return usual;
    fs::directory_iterator it(root, ec);
    if (ec)
        return usual;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const auto name = it->path().filename().native();
        // "steamapps" has nine letters, so the length check throws out most names cheaply before
        // the comparison; "SteamApps" passes.
        if (name.size() != 9 || !is_valid_utf8(name) || !iequals_ascii(name, "steamapps"))
            continue;
        std::error_code type_ec;
        // A plain file of that name, or an entry whose type can't be read, doesn't end the search.
        if (fs::is_directory(it->path(), type_ec))
            return it->path();
    }
    return usual;
}

Result<LibraryList, SteamFileError> steam_library_roots(const fs::path& root) {
    const auto path = find_steamapps_dir(root) / "libraryfolders.vdf";
    // Read without the UTF-8 check on purpose: one badly encoded library path would otherwise cost
    // the whole list, while read_library_folders drops just that entry.
    auto text = read_steam_bytes(path, library_list_limit);
    if (!text)
        return err(std::move(text).error());
    if (!*text)
        return LibraryList{root};
    return read_library_folders(path, **text, root);
}

Result<VdfValue, SteamFileError> parse_steam_file(const fs::path& path, std::string_view text,
                                                  const VdfKeep& keep) {
    auto tree = vdf_parse(text, keep);
    if (!tree)
        return err(SteamFileError::bad_syntax(path, std::move(tree).error()));
    return std::move(*tree);
}

Result<VdfValue, SteamFileError> parse_steam_file(const fs::path& path, std::string_view text) {
    return parse_steam_file(path, text, {});
}

Result<LibraryList, SteamFileError>
read_library_folders(const fs::path& path, std::string_view text, const fs::path& root) {
    // Only the paths are kept: the rest (each library's apps) costs nothing.
    const VdfKeep keep = [](const std::vector<std::string>& keys) {
        // The keys run from the top: "libraryfolders" / "1" / "path" has three and is kept,
        // "libraryfolders" / "1" / "apps" is not. Everything at two keys stays, because an entry
        // may be the path text itself.
        return keys.size() < 3 || (keys.size() == 3 && VdfValue::same_key(keys[2], "path"));
    };
    auto read = vdf_parse_partial(text, keep);
    // Looked up before the error is judged, since a partial parse can give both a value and an
    // error. Only if the list wasn't reached does the error decide the result.
    const auto* folders = vdf_get(read.value, "libraryfolders");
    if (read.error) {
        if (!folders)
            return err(SteamFileError::bad_syntax(path, std::move(*read.error)));
        steam_files_log()->warn("Steam's library list is read up to an error: {} file={}",
                                read.error->display(), log::debug_form(utf8_lossy(path.native())));
    }
    if (!folders)
        return err(SteamFileError::unexpected(path));
    LibraryList list{root};
    // Seeded with the root's key, so that an entry for the installation itself, perhaps with a
    // trailing slash, doesn't list it a second time.
    std::set<std::string> keys{library_key(root)};
    const auto* entries = folders->block();
    if (!entries)
        return list;
    for (const auto& [key, value] : *entries) {
        // Library entries have numbers as keys. Without this check, the text of a setting stored
        // beside them would be taken for a path.
        if (!parse_plus_u32(key))
            continue;
        // Two forms are accepted: "1" "/games" with the path as the entry's own text, and "1" {
        // "path" "/games" } with it one level down.
        const std::string* written = value.text();
        if (!written) {
            const auto* p = vdf_get(value, "path");
            written = p ? p->text() : nullptr;
        }
        // An empty path joined with "steamapps" would be relative and point into the working
        // directory.
        if (!written || written->empty())
            continue;
        const char* why = nullptr;
        if (!is_valid_utf8(*written))
            why = "isn't UTF-8";
        else if (written->find('\0') != std::string::npos)
            why = "holds a NUL byte";
        if (why) {
            steam_files_log()->warn(
                "a library of Steam's list is passed over: its path {} entry={} path={} "
                "file={}",
                why, key, log::debug_form(utf8_lossy(*written)),
                log::debug_form(utf8_lossy(path.native())));
            continue;
        }
        fs::path library(*written);
        // insert reports false for a key already seen, so the first spelling of a folder wins and
        // the list keeps the file's order after the root.
        if (!keys.insert(library_key(library)).second)
            continue;
        list.push_back(std::move(library));
    }
    return list;
}

// Looks on disk only for the steamapps folder; neither returned path is checked to exist.
WorkshopPaths workshop_paths(const fs::path& library_root) {
    const auto workshop = find_steamapps_dir(library_root) / "workshop";
    return {workshop / fmt::format("appworkshop_{}.acf", dayz_app_id),
            workshop / "content" / fmt::format("{}", dayz_app_id)};
}

// Two passes, and their order matters: the installed section creates the items, then the details
// section only adds the subscriber to items already there. A missing section isn't an error, so a
// manifest without installed items gives an empty map.
Result<WorkshopManifest, SteamFileError> read_workshop_manifest(const fs::path& path,
                                                                std::string_view text) {
    // Only what the mods need is kept of each item.
    const VdfKeep keep = [](const std::vector<std::string>& keys) {
        // AppWorkshop / WorkshopItemsInstalled or WorkshopItemDetails / id / field
        if (keys.size() < 4)
            return true;
        // Of "WorkshopItemsInstalled" / "123" / "size" all four levels are kept; any block nested
        // below a field is dropped.
        if (keys.size() > 4)
            return false;
        const auto& name = keys[3];
        return VdfValue::same_key(name, "timeupdated") || VdfValue::same_key(name, "size") ||
               VdfValue::same_key(name, "subscribedby");
    };
    auto tree = parse_steam_file(path, text, keep);
    if (!tree)
        return err(std::move(tree).error());
    const auto* app = vdf_get(*tree, "AppWorkshop");
    if (!app)
        return err(SteamFileError::unexpected(path));
    WorkshopManifest items;
    if (const auto* installed = vdf_get(*app, "WorkshopItemsInstalled"); installed) {
        if (const auto* entries = installed->block()) {
            for (const auto& [key, value] : *entries) {
                auto id = parse_plus_u64(key);
                if (!id)
                    continue;
                // Should an id occur twice, the later entry replaces both fields, with nothing
                // where it lacks them.
                auto& item = items[*id];
                item.time_updated = vdf_get_i64(value, "timeupdated");
                item.size = trimmed_u64(value, "size");
            }
        }
    }
    if (const auto* details = vdf_get(*app, "WorkshopItemDetails"); details) {
        if (const auto* entries = details->block()) {
            for (const auto& [key, value] : *entries) {
                auto id = parse_plus_u64(key);
                if (!id)
                    continue;
                auto it = items.find(*id);
                // The details may cover items that aren't installed; adding them here would make
                // them look installed.
                if (it == items.end())
                    continue;
                auto by = trimmed_u64(value, "subscribedby");
                // Parsed as 64 bits and narrowed only if it fits: 4294967296 becomes nothing,
                // where a bare cast would make it account 0.
                it->second.subscribed_by =
                    by && *by <= std::numeric_limits<std::uint32_t>::max()
                        ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*by))
                        : std::nullopt;
            }
        }
    }
    return items;
}

// The slash check also stops absolute names: joining a path with "/etc" replaces everything before
// it.
bool is_plain_folder_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    // The bytes are read as unsigned because, where char is signed, every byte of a non-ASCII
    // letter would be negative, fall below 0x20 and get the name refused.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

// A missing manifest, or one without a usable folder name, moves the search on to the next
// library. One that can't be read or parsed ends it with the error, even if a later library might
// have had an answer.
Result<std::optional<fs::path>, SteamFileError> find_dayz_folder(const LibraryList& libraries) {
    const auto manifest_name = fmt::format("appmanifest_{}.acf", dayz_app_id);
    for (const auto& library : libraries) {
        const auto steamapps = find_steamapps_dir(library);
        const auto path = steamapps / manifest_name;
        auto text = read_steam_file(path, app_manifest_limit);
        if (!text)
            return err(std::move(text).error());
        if (!*text)
            continue;
        // Keeps the top block and its "installdir" and nothing else, so other lookups in this tree
        // would find nothing.
        const VdfKeep keep = [](const std::vector<std::string>& keys) {
            return keys.size() == 1 ||
                   (keys.size() == 2 && VdfValue::same_key(keys[1], "installdir"));
        };
        auto tree = parse_steam_file(path, **text, keep);
        if (!tree)
            return err(std::move(tree).error());
        const auto* state = vdf_get(*tree, "AppState");
        if (!state)
            return err(SteamFileError::unexpected(path));
        const auto* dir = vdf_get(*state, "installdir");
        const auto* name = dir ? dir->text() : nullptr;
        if (!name || name->empty())
            continue;
        // DayZ's folder gets links made and removed and caches deleted in
        // it: a name that climbs out of steamapps/common is not taken.
        if (!is_plain_folder_name(*name)) {
            steam_files_log()->warn(
                "DayZ's app manifest names an install folder that isn't one plain "
                "name, so it is passed over manifest={} installdir={:?}",
                utf8_lossy(path.native()), *name);
            continue;
        }
        // For the library "/games" and the name "DayZ" this is "/games/steamapps/common/DayZ".
        // Whether that folder exists is left to the caller.
        return std::optional<fs::path>(steamapps / "common" / *name);
    }
    return std::optional<fs::path>();
}

} // namespace tarnik::mods

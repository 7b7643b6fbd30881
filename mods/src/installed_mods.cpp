/*
 * Finds the Workshop mods installed in the Steam libraries and lists the PBOs and signing keys
 * inside a mod's folder. Scanning goes library by library: the manifest is read first, then the
 * content folder, whose subfolders are matched to manifest entries by id, and merge_installed_mods
 * keeps one copy per id. Reading a mod is separate: list_folder takes a snapshot of a folder, and
 * addons_folder_of and pbo_list_of work on such snapshots. Errors come back as results, not
 * exceptions, and small helpers decide how links are treated.
 */
#include "mods/src/installed_mods.hpp"

#include "rt/src/regular_file.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <unistd.h>

namespace tarnik::mods {

namespace fs = std::filesystem;

namespace {

bool ends_with_nocase(std::string_view name, std::string_view suffix) {
    // The size test must come first, or the subtraction would wrap for a name shorter than the
    // suffix.
    return name.size() >= suffix.size() &&
           iequals_ascii(name.substr(name.size() - suffix.size()), suffix);
}

// True when `inner` is `outer` or lies below it, component by component.
bool lies_within(const fs::path& inner, const fs::path& outer) {
    // Compares whole components, so /a/b/c lies within /a/b but /a/bc doesn't.
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty())
            continue; // a trailing separator
        if (i == inner.end() || *i != *o)
            return false;
    }
    return true;
}

// The key name at the start of a .bisign file: the text before its first
// zero byte, within the first bisign_read_limit bytes.
std::optional<std::string> read_key_name(const fs::path& file) {
    auto opened = rt::open_regular_file(file);
    if (!opened)
        return std::nullopt;
    const int fd = opened->get();
    std::string head(bisign_read_limit, '\0');
    std::size_t got = 0;
    // A read may return less than asked, so it goes on until a zero byte, the end of the file, an
    // error or a full buffer.
    while (got < head.size()) {
        const auto n = ::read(fd, head.data() + got, head.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
        // The buffer starts out filled with zeros, so only a zero before got comes from the file.
        if (head.find('\0') < got)
            break;
    }
    // Cuts off the unread filler, which would otherwise pass for the name's end in a file that has
    // no zero byte.
    head.resize(got);
    const auto zero = head.find('\0');
    if (zero == std::string::npos || zero == 0)
        return std::nullopt;
    return utf8_lossy(std::string_view(head).substr(0, zero));
}

} // namespace

std::string ModReadError::display() const {
    return fmt::format("couldn't read {}: {}", utf8_lossy(path.native()), error);
}

bool is_pbo_name(std::string_view name) {
    return ends_with_nocase(name, ".pbo");
}

bool is_content_subfolder(std::string_view name) {
    return iequals_ascii(name, "dta") || iequals_ascii(name, "addons") ||
           iequals_ascii(name, "bin");
}

// The link test comes first because the other two follow links. none means that the type couldn't
// be read, unknown that it is something else, such as a socket.
fs::file_type own_type(const fs::directory_entry& entry, std::error_code& ec) {
    if (entry.is_symlink(ec))
        return fs::file_type::symlink;
    if (ec)
        return fs::file_type::none;
    // Not a link: the followed type is the entry's own.
    if (entry.is_regular_file(ec))
        return fs::file_type::regular;
    if (ec)
        return fs::file_type::none;
    if (entry.is_directory(ec))
        return fs::file_type::directory;
    return ec ? fs::file_type::none : fs::file_type::unknown;
}

// Looks at the entry itself, so a link whose target is gone still counts as present.
bool path_present(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Follows links, unlike own_type: a link to a regular file counts, and a failed look gives false.
bool is_regular_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Accepts a real directory, or a link to one, unless the link leads to the parent or to a folder
// above it.
bool usable_mod_dir(const fs::path& path, const fs::path& parent) {
    std::error_code ec;
    const auto st = fs::symlink_status(path, ec);
    if (ec)
        return false;
    if (fs::is_directory(st))
        return true;
    if (!fs::is_symlink(st))
        return false;
    const auto target = fs::canonical(path, ec);
    if (ec || !fs::is_directory(target, ec))
        return false;
    const auto home = fs::canonical(parent, ec);
    if (ec)
        return false;
    // Both paths are canonical, so the comparison isn't misled by links. For parent /w/content, a
    // link to /w is refused, since following it would lead back to the parent; a link to
    // /other/mod is accepted.
    return !lies_within(home, target);
}

// True once a content subfolder directly inside holds a PBO. A folder or content subfolder that
// can't be opened also counts as a mod, so it isn't dropped just for being unreadable.
bool looks_like_mod(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return true;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const auto name = it->path().filename().native();
        if (!is_content_subfolder(name) || !usable_mod_dir(it->path(), folder))
            continue;
        std::error_code sub_ec;
        fs::directory_iterator sub(it->path(), sub_ec);
        if (sub_ec)
            return true;
        for (; sub != fs::directory_iterator(); sub.increment(sub_ec)) {
            if (sub_ec)
                break;
            if (is_pbo_name(sub->path().filename().native()) && mods::is_regular_file(sub->path()))
                return true;
        }
    }
    return false;
}

Result<InstalledMods, SteamFileError> scan_library_mods(const fs::path& library_root) {
    const auto paths = workshop_paths(library_root);
    WorkshopManifest manifest;
    auto text = read_steam_file(paths.manifest);
    if (!text)
        return err(std::move(text).error());
    // Without a manifest text the map stays empty, and each folder then has to pass
    // looks_like_mod.
    if (*text) {
        auto read = read_workshop_manifest(paths.manifest, **text);
        if (!read)
            return err(std::move(read).error());
        manifest = std::move(*read);
    }

    InstalledMods mods;
    std::error_code ec;
    fs::directory_iterator it(paths.content, ec);
    if (ec) {
        // A library without a content folder simply has no mods; other failures to open it are
        // errors.
        if (ec == std::errc::no_such_file_or_directory)
            return mods;
        return err(SteamFileError::read(paths.content, ec.message()));
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return err(SteamFileError::read(paths.content, ec.message()));
        const auto name = it->path().filename().native();
        if (!is_valid_utf8(name))
            continue;
        const auto id = parse_plus_u64(name);
        // Folders are named by Workshop id, so a name that doesn't parse as a number is passed
        // over.
        if (!id || !usable_mod_dir(it->path(), paths.content))
            continue;
        InstalledMod mod;
        mod.workshop_id = *id;
        mod.folder = it->path();
        // A manifest entry is enough to accept the folder, whatever it holds. Without one it must
        // look like a mod, and its time, size and subscriber keep their defaults.
        if (auto m = manifest.find(*id); m != manifest.end()) {
            mod.time_updated = m->second.time_updated;
            mod.size = m->second.size;
            mod.subscribed_by = m->second.subscribed_by;
        } else if (!looks_like_mod(mod.folder)) {
            continue;
        }
        mods.insert_or_assign(*id, std::move(mod));
    }
    return mods;
}

void merge_installed_mods(InstalledMods& index, InstalledMods library) {
    for (auto& [id, mod] : library) {
        auto it = index.find(id);
        if (it == index.end()) {
            index.emplace(id, std::move(mod));
            continue;
        }
        const auto& held = it->second.time_updated;
        const auto& fresh = mod.time_updated;
        // The later update time wins: 200 replaces 100 or an unknown time. On a tie, or when the
        // new copy has no time, the one already held stays, so the order of the libraries matters.
        if (fresh && (!held || *held < *fresh))
            it->second = std::move(mod);
    }
}

Result<InstalledMods, SteamFileError> scan_installed_mods(const LibraryList& libraries) {
    InstalledMods index;
    for (const auto& library : libraries) {
        auto mods = scan_library_mods(library);
        // One unreadable library fails the whole scan instead of returning a list with its mods
        // absent.
        if (!mods)
            return err(std::move(mods).error());
        merge_installed_mods(index, std::move(*mods));
    }
    return index;
}

Result<std::vector<ListedEntry>, ModReadError> list_folder(const fs::path& folder) {
    std::vector<ListedEntry> entries;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return err(ModReadError{folder, ec.message()});
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return err(ModReadError{folder, ec.message()});
        std::error_code type_ec;
        const auto type = own_type(*it, type_ec);
        // An entry whose type can't be read is still listed, with type none; the type tests in
        // addons_folder_of and pbo_list_of then pass it by.
        entries.push_back({it->path(), it->path().filename().native(), type});
    }
    return entries;
}

// The result points into mod_entries and is valid only while that vector lives unchanged. A link
// named addons doesn't match, since list_folder gives it the type symlink.
const ListedEntry* addons_folder_of(const std::vector<ListedEntry>& mod_entries) {
    for (const auto& e : mod_entries)
        if (e.type == fs::file_type::directory && iequals_ascii(e.name, "addons"))
            return &e;
    return nullptr;
}

// Pairs each PBO or EBO with its signature files by name, ignoring ASCII case. The Named entries
// point into addons_entries, which must outlive them.
PboList pbo_list_of(const std::vector<ListedEntry>& addons_entries) {
    struct Named {
        std::string lower;
        const ListedEntry* entry;
    };
    std::vector<Named> pbos;
    std::vector<Named> signatures;
    for (const auto& e : addons_entries) {
        if (e.type != fs::file_type::regular)
            continue;
        auto lower = to_lower_ascii(e.name);
        if (lower.size() > 3 && (lower.ends_with(".pbo") || lower.ends_with(".ebo")))
            pbos.push_back({std::move(lower), &e});
        else if (lower.size() > 6 && lower.ends_with(".bisign"))
            signatures.push_back({std::move(lower), &e});
    }
    // Gives an order that doesn't depend on how the folder was read, except for names differing
    // only in case, which keep their listing order.
    std::stable_sort(pbos.begin(), pbos.end(),
                     [](const Named& a, const Named& b) { return a.lower < b.lower; });

    PboList list;
    list.reserve(pbos.size());
    for (const auto& pbo : pbos) {
        PboEntry entry{pbo.entry->name, {}};
        // The added dot ends the PBO's name: x.pbo takes x.pbo.key.bisign but not x.pbox.bisign.
        const auto prefix = pbo.lower + ".";
        for (const auto& sig : signatures)
            if (sig.lower.starts_with(prefix))
                if (auto key = read_key_name(sig.entry->path))
                    entry.keys.push_back(std::move(*key));
        // unique removes only neighbouring repeats, so the keys must be sorted first.
        std::sort(entry.keys.begin(), entry.keys.end());
        entry.keys.erase(std::unique(entry.keys.begin(), entry.keys.end()), entry.keys.end());
        list.push_back(std::move(entry));
    }
    return list;
}

Result<PboList, ModReadError> read_mod_pbos(const fs::path& mod_folder) {
    auto top = list_folder(mod_folder);
    if (!top)
        return err(std::move(top).error());
    const auto* addons = addons_folder_of(*top);
    // A mod without an addons folder has an empty list; only a folder that can't be read is an
    // error.
    if (!addons)
        return PboList{};
    auto entries = list_folder(addons->path);
    if (!entries)
        return err(std::move(entries).error());
    return pbo_list_of(*entries);
}

} // namespace tarnik::mods

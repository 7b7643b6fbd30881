/*
 * Finds out from files whether DayZ is being updated and which version is installed, and compares
 * that version with a server's. The install state goes from the manifest's text through the VDF
 * parser to the flag masks; the version goes from the end of the executable through a byte search
 * to normalise_version. The functions share no state and can be called in any order. A failed read
 * comes out as Ready or as no value, so Ready alone doesn't prove that the game is complete.
 */
#include "launch/src/dayz_install.hpp"

#include "mods/src/steam_files.hpp"
#include "rt/src/vdf_value.hpp"

#include "rt/src/numbers.hpp"
#include "rt/src/regular_file.hpp"
#include "rt/src/text.hpp"
#include "rt/src/text_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tarnik::launch {

namespace fs = std::filesystem;

namespace {

// Only the executable's last 4 MiB holds its version resource.
constexpr std::uint64_t version_tail = 4 * 1024 * 1024;
// Counted from the first non-zero unit; a longer run of digits and dots is cut there, not
// rejected.
constexpr std::size_t version_units_max = 64;

// "ProductVersion" in UTF-16 little-endian, without a terminator.
constexpr char product_version_key[] = "P\0r\0o\0d\0u\0c\0t\0V\0e\0r\0s\0i\0o\0n\0";
// The length is given because the text holds zero bytes: measured as a C string it would end after
// "P". Taking 1 off sizeof drops the literal's own terminator and leaves 14 letters of 2 bytes, 28
// in all.
constexpr std::string_view product_version{product_version_key, sizeof product_version_key - 1};

constexpr std::uint64_t update_running_flags = 0x700700;
constexpr std::uint64_t update_pending_flags = 0xA2;

// Gives at least one part, and empty parts count: "1.2." gives "1", "2" and "". The parts are
// views into the text, which must outlive them.
std::vector<std::string_view> split_dots(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        auto dot = text.find('.');
        parts.push_back(text.substr(0, dot));
        if (dot == std::string_view::npos)
            return parts;
        text.remove_prefix(dot + 1);
    }
}

// Returns up to version_tail bytes from the end of the file, or the whole of a smaller one: a file
// of 10 MiB is read from 6 MiB on.
std::optional<std::string> read_tail(const fs::path& file) {
    auto fd = rt::open_regular_file(file);
    if (!fd)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd->get(), &st) != 0 || st.st_size < 0)
        return std::nullopt;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const auto start = size > version_tail ? size - version_tail : 0;
    std::string tail(static_cast<std::size_t>(size - start), '\0');
    std::size_t have = 0;
    while (have < tail.size()) {
        const auto n = ::pread(fd->get(), tail.data() + have, tail.size() - have,
                               static_cast<off_t>(start + have));
        // A signal interrupted the read before it got any data, so the same range is asked for
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        // The file became shorter after its size was taken; the resize below then cuts off the
        // zeros that were never filled.
        if (n == 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    tail.resize(have);
    return tail;
}

} // namespace

// One bit of a mask is enough, and running is tested first: 0x402 has a bit in both masks and
// gives UpdateRunning, while 4 is in neither and gives Ready.
DayzInstallState install_state_from_flags(std::uint64_t flags) {
    if (flags & update_running_flags)
        return DayzInstallState::UpdateRunning;
    if (flags & update_pending_flags)
        return DayzInstallState::UpdatePending;
    return DayzInstallState::Ready;
}

DayzInstallState install_state_from_flags_text(std::optional<std::string_view> state_flags) {
    if (!state_flags)
        return DayzInstallState::Ready;
    auto flags = rt::parse_unsigned<std::uint64_t>(trim_unicode_space(*state_flags));
    return flags ? install_state_from_flags(*flags) : DayzInstallState::Ready;
}

std::optional<std::string> read_app_manifest(const std::vector<fs::path>& libraries,
                                             std::uint32_t app_id) {
    const auto name = "appmanifest_" + std::to_string(app_id) + ".acf";
    for (const auto& library : libraries) {
        if (auto text = read_utf8_file(library / "steamapps" / name, mods::app_manifest_limit))
            return text;
    }
    return std::nullopt;
}

std::optional<std::string> read_exe_product_version(const fs::path& dayz_folder) {
    auto tail = read_tail(dayz_folder / "DayZ_x64.exe");
    if (!tail)
        return std::nullopt;
    // Takes the last occurrence in the tail when the key appears more than once.
    auto at = tail->rfind(product_version);
    if (at == std::string::npos)
        return std::nullopt;
    std::string_view rest = std::string_view(*tail).substr(at + product_version.size());
    std::vector<std::uint16_t> units;
    // Joins the bytes in pairs, low byte first: 0x31 0x00 becomes 0x0031, the digit 1. The casts
    // to unsigned char stop a byte above 0x7F from being sign-extended, and an odd last byte is
    // left out.
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
        units.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(rest[i]) |
                                                   static_cast<unsigned char>(rest[i + 1]) << 8));
    // The key's terminator and the padding that aligns the value are zeros, and they come before
    // the version's first character.
    std::size_t first = 0;
    while (first < units.size() && units[first] == 0)
        ++first;
    std::string text;
    for (std::size_t i = first; i < units.size() && i - first < version_units_max; ++i) {
        auto u = units[i];
        if (u == 0)
            break;
        // Only digits and dots make a version; anything else, a surrogate
        // included, means this is no version text.
        if (u != '.' && (u < '0' || u > '9'))
            return std::nullopt;
        text.push_back(static_cast<char>(u));
    }
    if (text.empty())
        return std::nullopt;
    return normalise_version(text);
}

std::string normalise_version(std::string_view text) {
    auto parts = split_dots(trim_unicode_space(text));
    std::string out;
    for (std::size_t i = 0; i < parts.size() && i < 3; ++i) {
        if (i)
            out.push_back('.');
        out.append(parts[i]);
    }
    return out;
}

std::optional<std::array<std::uint64_t, 3>> parse_version(std::string_view text) {
    auto normal = normalise_version(text);
    auto parts = split_dots(normal);
    if (parts.size() != 3)
        return std::nullopt;
    std::array<std::uint64_t, 3> out{};
    for (std::size_t i = 0; i < 3; ++i) {
        auto n = rt::parse_unsigned<std::uint64_t>(parts[i]);
        if (!n)
            return std::nullopt;
        out[i] = *n;
    }
    return out;
}

// Compares numbers from left to right, so 1.9.0 is older than 1.10.0, which a comparison of the
// texts would turn round. A missing or unreadable version on either side gives the default,
// Unknown.
VersionCheck compare_versions(const std::optional<std::string>& server,
                              const std::optional<std::string>& installed) {
    if (!server || !installed)
        return {};
    auto s = parse_version(*server);
    auto i = parse_version(*installed);
    if (!s || !i)
        return {};
    if (*i == *s)
        return VersionCheck{VersionCheck::Kind::Same, {}, {}};
    auto kind = *i < *s ? VersionCheck::Kind::DayzOlder : VersionCheck::Kind::ServerOlder;
    return VersionCheck{kind, normalise_version(*server), normalise_version(*installed)};
}

DayzInstallState read_dayz_install_state(const std::vector<fs::path>& libraries,
                                         std::uint32_t app_id) {
    auto text = read_app_manifest(libraries, app_id);
    if (!text)
        return DayzInstallState::Ready;
    // Keeps the top-level entries and, one level below, only StateFlags, so the rest of the
    // manifest isn't held in the tree.
    const VdfKeep keep = [](const std::vector<std::string>& keys) {
        return keys.size() == 1 || (keys.size() == 2 && VdfValue::same_key(keys[1], "StateFlags"));
    };
    auto tree = vdf_parse(*text, keep);
    if (!tree)
        return DayzInstallState::Ready;
    const auto* app_state = vdf_get(*tree, "AppState");
    const auto* flags = app_state ? vdf_get(*app_state, "StateFlags") : nullptr;
    if (!flags || !flags->text())
        return DayzInstallState::Ready;
    return install_state_from_flags_text(std::string_view(*flags->text()));
}

} // namespace tarnik::launch

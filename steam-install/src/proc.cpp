#include "steam-install/src/proc.hpp"

#include "rt/src/numbers.hpp"
#include "rt/src/text.hpp"
#include "steam-install/src/bounded_read.hpp"
#include "steam-install/src/paths.hpp"

#include <charconv>

namespace tarnik::steam_install {

namespace fs = std::filesystem;

std::optional<std::uint32_t> parse_pid_name(std::string_view name) {
    return rt::parse_unsigned<std::uint32_t>(name);
}

std::optional<SteamProcess> read_steam_process(const fs::path& process_dir) {
    auto comm = read_bounded_or_none(process_dir / "comm", proc_small_limit);
    if (!comm)
        return std::nullopt;
    std::string_view name = *comm;
    while (!name.empty() && (name.back() == '\n' || name.back() == ' ' || name.back() == '\t' ||
                             name.back() == '\r'))
        name.remove_suffix(1);
    if (name != "steam")
        return std::nullopt;

    auto cmdline = read_bounded_or_none(process_dir / "cmdline", proc_large_limit);
    if (!cmdline)
        return std::nullopt;
    std::string_view first(*cmdline);
    first = first.substr(0, first.find('\0'));
    if (first.empty())
        return std::nullopt;

    SteamProcess p;
    p.first_arg = utf8_lossy(first);
    // An environment that can't be read counts as empty.
    auto environ = read_bounded_or_none(process_dir / "environ", proc_large_limit);
    std::string_view env = environ ? std::string_view(*environ) : std::string_view();
    constexpr std::string_view key = "FLATPAK_ID=";
    while (!env.empty()) {
        auto end = env.find('\0');
        auto entry = env.substr(0, end);
        env = end == std::string_view::npos ? std::string_view() : env.substr(end + 1);
        if (entry.starts_with(key)) {
            p.flatpak_id = utf8_lossy(entry.substr(key.size()));
            break;
        }
    }
    return p;
}

bool process_belongs(const SteamInstall& candidate, const SteamProcess& process) {
    const bool flatpak_process = process.flatpak_id == flatpak_steam_id;
    if (flatpak_process != (candidate.kind == SteamInstallKind::Flatpak))
        return false;
    return path_starts_with(canonical_or_same(process.first_arg), candidate.root) ||
           path_starts_with(process.first_arg, candidate.root);
}

std::optional<std::uint32_t> running_steam_pid(const SteamInstall& candidate,
                                               const fs::path& proc) {
    std::error_code ec;
    fs::directory_iterator it(proc, ec);
    if (ec)
        return std::nullopt;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return std::nullopt;
        const auto name = it->path().filename().string();
        if (!is_valid_utf8(name))
            continue;
        auto pid = parse_pid_name(name);
        if (!pid)
            continue;
        auto process = read_steam_process(it->path());
        if (process && process_belongs(candidate, *process))
            return pid;
    }
    return std::nullopt;
}

std::optional<std::int64_t> read_boot_time(const fs::path& proc) {
    auto text = read_bounded_or_none(proc / "stat", proc_large_limit);
    if (!text)
        return std::nullopt;
    std::string_view rest = *text;
    while (!rest.empty()) {
        auto end = rest.find('\n');
        auto line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.starts_with("btime "))
            continue;
        auto value = trim_ascii_space(line.substr(6));
        std::int64_t v = 0;
        auto [p, errc] = std::from_chars(value.data(), value.data() + value.size(), v);
        if (errc != std::errc() || p != value.data() + value.size())
            return std::nullopt;
        return v;
    }
    return std::nullopt;
}

} // namespace tarnik::steam_install

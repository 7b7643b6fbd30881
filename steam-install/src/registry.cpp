#include "steam-install/src/registry.hpp"

#include "rt/src/text.hpp"
#include "steam-install/src/bounded_read.hpp"
#include "steam-install/src/paths.hpp"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace tarnik::steam_install {

namespace fs = std::filesystem;

namespace {

bool has_control_character(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
        // U+0080 to U+009F, the C1 controls (U+0085 is a line break).
        if (c == 0xC2 && i + 1 < name.size()) {
            auto next = static_cast<unsigned char>(name[i + 1]);
            if (next >= 0x80 && next <= 0x9F)
                return true;
        }
    }
    return false;
}

std::string quoted_vdf(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

std::error_code last_error() {
    return {errno, std::system_category()};
}

// Writes the text to a new file beside `target` with the target's
// permissions, flushes it to disk and renames it over the target.
std::error_code replace_file(const fs::path& target, std::string_view text) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0)
        return last_error();
    std::string temp = target.string() + ".tarnik-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return last_error();
    std::error_code failure;
    if (::fchmod(fd, st.st_mode & 07777) != 0)
        failure = last_error();
    std::size_t done = 0;
    while (!failure && done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failure = last_error();
        else
            done += static_cast<std::size_t>(n);
    }
    if (!failure && ::fsync(fd) != 0)
        failure = last_error();
    if (::close(fd) != 0 && !failure)
        failure = last_error();
    if (!failure && ::rename(temp.c_str(), target.c_str()) != 0)
        failure = last_error();
    if (failure)
        ::unlink(temp.c_str());
    return failure;
}

} // namespace

std::optional<std::string> with_auto_login_user(std::string_view registry, std::string_view name) {
    constexpr std::string_view key = "\"AutoLoginUser\"";
    std::string out;
    out.reserve(registry.size() + name.size() + 32);
    bool replaced = false;
    std::string_view rest = registry;
    while (!rest.empty()) {
        auto end = rest.find('\n');
        auto line = rest.substr(0, end);
        const bool had_lf = end != std::string_view::npos;
        rest = had_lf ? rest.substr(end + 1) : std::string_view();

        auto indent_end = line.find_first_not_of(" \t");
        auto indent =
            line.substr(0, indent_end == std::string_view::npos ? line.size() : indent_end);
        auto text = line.substr(indent.size());
        if (!replaced && starts_with_ascii_nocase(text, key)) {
            replaced = true;
            out.append(indent).append(key).append("\t\t").append(quoted_vdf(name));
            // A file with CR LF line ends keeps them.
            if (line.ends_with('\r'))
                out.push_back('\r');
        } else {
            out.append(line);
        }
        if (had_lf)
            out.push_back('\n');
    }
    if (!replaced)
        return std::nullopt;
    return out;
}

Result<void, std::string> set_auto_login_user(const std::optional<SteamInstall>& install,
                                              std::string_view account_name) {
    if (!install)
        return err(std::string("no Steam was found"));
    if (has_control_character(account_name))
        return err(std::string("an account name with a control character can't be written to "
                               "Steam's registry.vdf"));
    const fs::path path = install->home / ".steam" / "registry.vdf";
    auto text = read_bounded(path, steam_vdf_limit);
    if (!text)
        return err(fmt::format("{} couldn't be read: {}", path.string(), text.error().message()));
    auto updated = with_auto_login_user(*text, account_name);
    if (!updated)
        return err(std::string("Steam's registry.vdf has no AutoLoginUser"));
    // Through a link, the file it leads to is replaced, not the link.
    if (auto ec = replace_file(canonical_or_same(path), *updated))
        return err(fmt::format("{} couldn't be written: {}", path.string(), ec.message()));
    return {};
}

} // namespace tarnik::steam_install

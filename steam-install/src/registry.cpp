#include "steam-install/src/registry.hpp"

#include "rt/src/last_error.hpp"
#include "rt/src/text.hpp"
#include "steam-install/src/bounded_read.hpp"
#include "steam-install/src/paths.hpp"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <vector>

namespace tarnik::steam_install {

using rt::last_error;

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

std::error_code write_all(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return last_error();
        done += static_cast<std::size_t>(n);
    }
    return {};
}

// A rename is only on disk once its folder is.
std::error_code sync_folder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return last_error();
    std::error_code failure;
    if (::fsync(fd) != 0)
        failure = last_error();
    ::close(fd);
    return failure;
}

// "20261219T134501.123Z": sorts as it was made.
std::string registry_backup_stamp() {
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    const std::time_t secs = static_cast<std::time_t>(ms.count() / 1000);
    std::tm utc{};
    ::gmtime_r(&secs, &utc);
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms.count() % 1000);
}

constexpr std::string_view registry_backup_prefix = "registry.vdf-";

void prune_registry_backups(const fs::path& folder) {
    std::vector<fs::path> copies;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const auto name = e.path().filename().string();
        if (name.starts_with(registry_backup_prefix) && e.is_regular_file(ec))
            copies.push_back(e.path());
    }
    if (copies.size() <= registry_backups_kept)
        return;
    std::sort(copies.begin(), copies.end());
    for (std::size_t i = 0; i + registry_backups_kept < copies.size(); ++i)
        fs::remove(copies[i], ec);
}

// Writes the text to a new file beside `target` with the target's
// permissions and renames it over the target; the file and the target's
// folder are left to `pending` to flush.
std::error_code replace_file(const fs::path& target, std::string_view text,
                             RegistryFlush& pending) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0)
        return last_error();
    std::string temp = target.string() + ".tarnik-XXXXXX";
    rt::UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd)
        return last_error();
    std::error_code failure;
    if (::fchmod(fd.get(), st.st_mode & 07777) != 0)
        failure = last_error();
    if (!failure)
        failure = write_all(fd.get(), text);
    if (!failure && ::rename(temp.c_str(), target.c_str()) != 0)
        failure = last_error();
    if (failure) {
        ::unlink(temp.c_str());
        return failure;
    }
    pending.add(std::move(fd), target.parent_path());
    return {};
}

// Copies `bytes` into `folder` as "registry.vdf-<UTC time>" (0600); the
// copy and the folder are left to `pending` to flush, and the old copies to
// trim once they are.
Result<fs::path, std::string> copy_registry(const fs::path& folder, std::string_view bytes,
                                            RegistryFlush& pending) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return err(fmt::format("the backup folder {} couldn't be made: {}", folder.string(),
                               ec.message()));
    const std::string stamp = registry_backup_stamp();
    fs::path copy;
    rt::UniqueFd fd;
    // Two copies in one millisecond get a number after the time.
    for (int n = 0; n < 100 && !fd; ++n) {
        copy = folder / (std::string(registry_backup_prefix) + stamp +
                         (n == 0 ? std::string() : fmt::format("-{}", n)));
        fd.reset(::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd && errno != EEXIST)
            break;
    }
    if (!fd)
        return err(fmt::format("Steam's registry.vdf couldn't be backed up in {}: {}",
                               folder.string(), last_error().message()));
    if (auto failure = write_all(fd.get(), bytes)) {
        ::unlink(copy.c_str());
        return err(fmt::format("Steam's registry.vdf couldn't be backed up in {}: {}",
                               folder.string(), failure.message()));
    }
    pending.add(std::move(fd), folder);
    pending.trim_backups_in(folder);
    return copy;
}

} // namespace

void RegistryFlush::add(rt::UniqueFd file, fs::path folder) {
    files_.push_back(std::move(file));
    folders_.push_back(std::move(folder));
}

void RegistryFlush::trim_backups_in(fs::path folder) {
    backups_ = std::move(folder);
}

std::error_code RegistryFlush::flush() {
    std::error_code failure;
    for (auto& fd : files_)
        if (::fsync(fd.get()) != 0 && !failure)
            failure = last_error();
    files_.clear();
    for (const auto& folder : folders_)
        if (auto e = sync_folder(folder); e && !failure)
            failure = e;
    folders_.clear();
    // The oldest copies go only once the new one is on disk.
    if (!failure && !backups_.empty())
        prune_registry_backups(backups_);
    backups_.clear();
    return failure;
}

Result<fs::path, std::string> back_up_registry(const fs::path& folder, std::string_view bytes) {
    RegistryFlush pending;
    auto copy = copy_registry(folder, bytes, pending);
    if (!copy)
        return copy;
    if (auto failure = pending.flush()) {
        ::unlink(copy->c_str());
        return err(fmt::format("Steam's registry.vdf couldn't be backed up in {}: {}",
                               folder.string(), failure.message()));
    }
    return copy;
}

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

Result<RegistryFlush, std::string> write_auto_login_user(const std::optional<SteamInstall>& install,
                                                         std::string_view account_name,
                                                         const fs::path& backup_folder) {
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
    RegistryFlush pending;
    if (!backup_folder.empty())
        if (auto copy = copy_registry(backup_folder, *text, pending); !copy)
            return err(std::move(copy).error());
    // Through a link, the file it leads to is replaced, not the link.
    if (auto ec = replace_file(canonical_or_same(path), *updated, pending))
        return err(fmt::format("{} couldn't be written: {}", path.string(), ec.message()));
    return pending;
}

Result<void, std::string> set_auto_login_user(const std::optional<SteamInstall>& install,
                                              std::string_view account_name,
                                              const fs::path& backup_folder) {
    auto written = write_auto_login_user(install, account_name, backup_folder);
    if (!written)
        return err(std::move(written).error());
    if (auto ec = written->flush())
        return err(
            fmt::format("Steam's registry.vdf couldn't be flushed to disk: {}", ec.message()));
    return {};
}

} // namespace tarnik::steam_install

#include "app/src/updates/apply.hpp"

#include "app/src/files/file_hash.hpp"
#include "app/src/files/file_write.hpp"
#include "app/src/updates/download_folder.hpp"
#include "app/src/updates/feed.hpp"
#include "rt/src/child_process.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/regular_file.hpp"
#include "rt/src/text.hpp"
#include "rt/src/text_file.hpp"
#include "rt/src/unique_fd.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnik::app {

namespace fs = std::filesystem;

namespace {

std::string shown(const fs::path& p) {
    return utf8_lossy(p.native());
}

std::string sys_error(const fs::path& p) {
    return fmt::format("{}: {}", shown(p), std::strerror(errno));
}

Result<void, std::string> write_all(int fd, const char* data, std::size_t n, const fs::path& p) {
    while (n > 0) {
        const auto w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return err(sys_error(p));
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return {};
}

// Copies `from` into a new file `to` (0755), flushed to disk.
Result<void, std::string> copy_flushed(const fs::path& from, const fs::path& to) {
    auto in = rt::open_regular_file(from, rt::AtLink::Refuse);
    if (!in)
        return err(fmt::format("{}: {}", shown(from), in.error().message()));
    std::error_code ec;
    fs::remove(to, ec);
    rt::UniqueFd out(
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0755));
    if (!out)
        return err(sys_error(to));
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const auto n = ::read(in->get(), buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return err(sys_error(from));
        }
        if (n == 0)
            break;
        if (auto w = write_all(out.get(), buffer.data(), static_cast<std::size_t>(n), to); !w)
            return w;
    }
    if (::fchmod(out.get(), 0755) != 0 || ::fsync(out.get()) != 0)
        return err(sys_error(to));
    return {};
}

void sync_folder(const fs::path& folder) {
    rt::UniqueFd d(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d)
        (void)::fsync(d.get());
}

constexpr std::string_view marker_applied = "applied";
constexpr std::string_view marker_started = "started";

// The version a first-start marker names: its second line.
std::string marked_version(std::string_view marker) {
    const auto first = marker.find('\n');
    if (first == std::string_view::npos)
        return {};
    const auto rest = marker.substr(first + 1);
    return std::string(trim_ascii_space(rest.substr(0, rest.find('\n'))));
}

// Puts the kept "<name>.previous" back over the AppImage, remembers the
// version the marker names as taken back and drops the marker. False when
// there is no kept build to put back.
bool put_back_previous(const fs::path& appimage) {
    std::error_code ec;
    const auto previous = previous_file(appimage);
    if (!fs::is_regular_file(fs::symlink_status(previous, ec)) ||
        ::rename(previous.c_str(), appimage.c_str()) != 0)
        return false;
    sync_folder(appimage.parent_path());
    const auto marker = first_start_marker(appimage);
    if (auto text = rt::read_regular_file(marker, 4096, rt::AtLink::Refuse)) {
        const auto version = marked_version(*text);
        if (!version.empty())
            (void)replace_file(rolled_back_note(appimage), version + "\n");
    }
    fs::remove(marker, ec);
    return true;
}

void wait_for_end(pid_t pid) {
    // The apply step waits for the process that asked for it; it ends in
    // moments once its event loop has stopped.
    while (::kill(pid, 0) == 0 || errno == EPERM)
        ::usleep(50'000);
}

} // namespace

std::optional<fs::path> appimage_from_environment() {
    const char* image = std::getenv("APPIMAGE");
    if (!image || !*image)
        return std::nullopt;
    fs::path p(image);
    if (!p.is_absolute())
        return std::nullopt;
    return p.lexically_normal();
}

std::optional<std::string> refuse_apply_target(const std::optional<fs::path>& appimage) {
    if (!appimage)
        return std::string(
            "this copy of Tarnik doesn't run from an AppImage, so it can't update itself");
    struct stat st {};
    if (::lstat(appimage->c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return fmt::format("{} isn't a file Tarnik can replace", shown(*appimage));
    if (::access(appimage->parent_path().c_str(), W_OK) != 0)
        return fmt::format("the folder {} can't be written", shown(appimage->parent_path()));
    return std::nullopt;
}

fs::path first_start_marker(const fs::path& appimage) {
    return appimage.parent_path() / ("." + appimage.filename().string() + ".update-pending");
}

fs::path previous_file(const fs::path& appimage) {
    return appimage.parent_path() / (appimage.filename().string() + ".previous");
}

fs::path rolled_back_note(const fs::path& appimage) {
    return appimage.parent_path() / ("." + appimage.filename().string() + ".rolled-back");
}

std::optional<std::string> rolled_back_version(const fs::path& appimage) {
    auto text = rt::read_regular_file(rolled_back_note(appimage), 256, rt::AtLink::Refuse);
    if (!text)
        return std::nullopt;
    const auto version = trim_ascii_space(*text);
    if (version.empty())
        return std::nullopt;
    return std::string(version);
}

bool newer_than_rolled_back(std::string_view version,
                            const std::optional<std::string>& rolled_back) {
    return !rolled_back || is_newer_version(version, *rolled_back);
}

Result<void, std::string> apply_update_file(const fs::path& package, const fs::path& appimage,
                                            const ApplyTrust& trust) {
    if (auto why = refuse_apply_target(appimage))
        return err(*why);
    const auto record = verify_ready_record(package, trust.key);
    if (!record)
        return err(record.error());
    if (!is_newer_version(record->version, trust.installed_version))
        return err(fmt::format("{} isn't newer than the installed {}", record->version,
                               trust.installed_version));
    if (const auto back = rolled_back_version(appimage);
        !newer_than_rolled_back(record->version, back))
        return err(
            fmt::format("{} isn't newer than {}, which was taken back", record->version, *back));
    std::error_code ec;
    const fs::path folder = appimage.parent_path();
    const fs::path fresh = folder / ("." + appimage.filename().string() + ".new");
    if (auto copied = copy_flushed(package, fresh); !copied) {
        fs::remove(fresh, ec);
        return copied;
    }
    // The copy must be the checked package, byte for byte.
    if (file_sha256_hex(fresh) != record->sha256) {
        fs::remove(fresh, ec);
        return err(fmt::format("{} didn't copy whole", shown(package)));
    }
    const fs::path previous = previous_file(appimage);
    fs::remove(previous, ec);
    if (::link(appimage.c_str(), previous.c_str()) != 0) {
        if (auto kept = copy_flushed(appimage, previous); !kept) {
            fs::remove(fresh, ec);
            return kept;
        }
    }
    if (auto marked = replace_file(first_start_marker(appimage),
                                   std::string(marker_applied) + "\n" + record->version + "\n");
        !marked) {
        fs::remove(fresh, ec);
        return marked;
    }
    if (::rename(fresh.c_str(), appimage.c_str()) != 0) {
        const auto text = sys_error(appimage);
        fs::remove(fresh, ec);
        fs::remove(first_start_marker(appimage), ec);
        return err(text);
    }
    sync_folder(folder);
    // Installed: the download isn't waiting any more.
    fs::remove(fs::path(package.native() + ".ready"), ec);
    fs::remove(package, ec);
    return {};
}

std::optional<fs::path> waiting_update(const fs::path& downloads, const fs::path& appimage,
                                       const ApplyTrust& trust) {
    std::optional<fs::path> best;
    std::string best_version;
    const auto back = rolled_back_version(appimage);
    // Installing removes the download: never through a link at the folder.
    if (!is_plain_download_folder(downloads))
        return best;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(downloads, ec)) {
        const auto& p = e.path();
        if (p.extension() != ".AppImage" || !e.is_regular_file(ec))
            continue;
        auto record = verify_ready_record(p, trust.key);
        if (!record || !is_newer_version(record->version, trust.installed_version) ||
            !newer_than_rolled_back(record->version, back) ||
            (best && !is_newer_version(record->version, best_version)))
            continue;
        best = p;
        best_version = record->version;
    }
    return best;
}

StartCheck check_applied_update(const fs::path& appimage) {
    const auto marker = first_start_marker(appimage);
    auto text = read_utf8_file(marker);
    if (!text)
        return StartCheck::Nothing;
    if (std::string_view(*text).starts_with(marker_started)) {
        // The new version started once and never drew a frame.
        if (put_back_previous(appimage))
            return StartCheck::RolledBack;
        std::error_code ec;
        fs::remove(marker, ec);
        return StartCheck::Nothing;
    }
    std::string rest =
        text->size() > marker_applied.size() ? text->substr(marker_applied.size()) : "";
    (void)replace_file(marker, std::string(marker_started) + rest);
    return StartCheck::FirstStart;
}

void clear_first_start_marker(const fs::path& appimage) {
    std::error_code ec;
    fs::remove(first_start_marker(appimage), ec);
}

std::vector<std::string> apply_update_arguments(const fs::path& package, int pid,
                                                const std::vector<std::string>& start) {
    std::vector<std::string> out = {std::string(apply_update_argument), package.string(),
                                    "--wait-pid", std::to_string(pid), "--"};
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (start[i] == "--wait-pid") {
            ++i;
            continue;
        }
        out.push_back(start[i]);
    }
    return out;
}

int run_apply_update(const std::vector<std::string>& args, const std::optional<ApplyTrust>& trust) {
    std::optional<fs::path> package;
    std::optional<pid_t> wait;
    std::vector<std::string> restart_args;
    std::size_t options_end = args.size();
    for (std::size_t i = 0; i < args.size(); ++i)
        if (args[i] == "--") {
            options_end = i;
            restart_args.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
    for (std::size_t i = 0; i + 1 < options_end; ++i) {
        if (args[i] == apply_update_argument)
            package = fs::path(args[i + 1]);
        else if (args[i] == "--wait-pid")
            if (auto pid = rt::parse_unsigned<std::uint32_t>(args[i + 1]); pid && *pid > 0)
                wait = static_cast<pid_t>(*pid);
    }
    if (!package) {
        std::fprintf(stderr, "the update to apply isn't named\n");
        return 2;
    }
    if (wait)
        wait_for_end(*wait);
    const auto appimage = appimage_from_environment();
    if (!appimage) {
        std::fprintf(stderr, "there is no AppImage to update\n");
        return 1;
    }
    auto applied =
        trust ? apply_update_file(*package, *appimage, *trust)
              : Result<void, std::string>(err(std::string("the update feed's key isn't known")));
    if (!applied)
        std::fprintf(stderr, "the update couldn't be applied: %s\n", applied.error().c_str());
    rt::ChildOptions options;
    options.program = appimage->string();
    options.args = std::move(restart_args);
    auto started = rt::start_detached(options);
    if (!started && applied) {
        // The new build can't even be run (not a program for this system,
        // say): no start of it will ever take the update back, so this
        // step does, and the previous build starts in its place.
        std::fprintf(stderr, "the update couldn't start (%s); the previous version is back\n",
                     started.error().message().c_str());
        if (put_back_previous(*appimage)) {
            applied = err(std::string("the update couldn't start"));
            started = rt::start_detached(options);
        }
    }
    if (!started) {
        std::fprintf(stderr, "%s couldn't start: %s\n", appimage->c_str(),
                     started.error().message().c_str());
        return 1;
    }
    return applied ? 0 : 1;
}

} // namespace tarnik::app

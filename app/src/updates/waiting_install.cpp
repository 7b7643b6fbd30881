#include "app/src/updates/waiting_install.hpp"

#include "app/src/files/file_hash.hpp"
#include "app/src/process/web_settings.hpp"
#include "app/src/updates/apply.hpp"
#include "app/src/updates/apply_step.hpp"
#include "app/src/updates/download_folder.hpp"
#include "app/src/updates/feed.hpp"
#include "app/src/updates/first_start_marker.hpp"
#include "app/src/updates/start_token.hpp"
#include "app/src/updates/update_log.hpp"
#include "rt/src/child_process.hpp"
#include "rt/src/log.hpp"

#include <fmt/format.h>

#include <chrono>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnik::app {

namespace {

// The version of the download whose bytes are the file at the AppImage's
// path, which the feed's key vouches for: the build installed there. None
// when no download is.
std::optional<std::string> installed_download(const DownloadFolder& downloads,
                                              const std::filesystem::path& appimage,
                                              const std::array<unsigned char, 32>& key) {
    struct stat at {};
    if (::lstat(appimage.c_str(), &at) != 0 || !S_ISREG(at.st_mode))
        return std::nullopt;
    std::optional<std::string> sha;
    for (const auto& name : downloads.names()) {
        if (name.extension() != ".AppImage")
            continue;
        auto package = downloads.open_file(name);
        struct stat st {};
        // Only a download of the same size is read.
        if (!package || ::fstat(package->get(), &st) != 0 || st.st_size != at.st_size)
            continue;
        const auto record = verify_ready_record(downloads, name, key);
        if (!record)
            continue;
        if (!sha)
            sha = file_sha256_hex(appimage).value_or(std::string());
        if (*sha == record->sha256)
            return record->version;
    }
    return std::nullopt;
}

} // namespace

WaitingUpdate start_waiting_update(const WaitingInstall& start) {
    if (refuse_apply_target(start.appimage))
        return WaitingUpdate::None;
    const auto log = updates_log();
    // A start whose wait for the folder ended at its limit already said
    // that it looks at no update.
    const bool waited_out = start.wait.gave_up();
    auto lock = FolderLock::for_start(start.appimage.parent_path(), start.wait);
    if (!lock) {
        if (!waited_out)
            step_says(spdlog::level::err,
                      fmt::format("the AppImage's folder {}, so this start doesn't look for a "
                                  "downloaded update",
                                  start.wait.held_text()));
        return WaitingUpdate::None;
    }
    // Whichever build the player put there, nothing is installed over it.
    if (!start.dropped_version.empty()) {
        // Never through a link at the folder.
        if (auto downloads = DownloadFolder::open_existing(start.downloads))
            for (const auto& dropped : drop_downloads_of(*downloads, start.dropped_version))
                log->info("the download of an update that the file at the AppImage's path "
                          "replaced was removed, and nothing is installed over that file: {}",
                          dropped);
        return WaitingUpdate::None;
    }
    // An install came while this start was on its way in (its check found
    // no marker then): the build there waits for its first start, which
    // isn't this one's.
    struct stat marker {};
    const bool installed_since = ::lstat(first_start_marker(start.appimage).c_str(), &marker) == 0;
    const auto installed =
        installed_since ? RunsInstalled::No : runs_installed(start.appimage, start.image);
    if (installed == RunsInstalled::No) {
        if (!start.image.handed_on)
            return WaitingUpdate::Replaced;
        // A start made in place of another never starts another in turn;
        // nor does it install over a build that isn't its own.
        log->warn("another build was put at the AppImage's path, but this start was itself "
                  "started in place of another, so it runs as it is and installs nothing");
        return WaitingUpdate::None;
    }
    // Another start asked for a step that the lock couldn't be handed to (a
    // launcher at the path ran it as a service manager's child): it takes
    // the install, and starts the Tarnik this start's link goes to.
    // The step that started this start is its own, never another's: a build
    // whose record found the disk full looks here while that step runs.
    if (apply_step_under_way(start.appimage, start.data, start.image.shown_words)) {
        log->info("another start's apply step for this data folder is under way, so this start "
                  "leaves the install to it");
        return WaitingUpdate::UnderWay;
    }
    // Installing reads the download: never through a link at the folder.
    auto downloads = DownloadFolder::open_existing(start.downloads);
    if (!downloads)
        return WaitingUpdate::None;
    // What the downloads are weighed against: this start's own version when
    // it runs the installed file; otherwise the download that is the file at
    // the path, or nothing the start can tell, which leaves it to the step.
    std::string installed_version = start.version;
    if (installed == RunsInstalled::Unknown) {
        const auto there = installed_download(*downloads, start.appimage, start.key);
        installed_version = there.value_or(std::string());
        if (there)
            log->info("this start can't tell which AppImage file it runs, and the AppImage is "
                      "the download of {}, so that is the installed version it weighs the "
                      "downloads against",
                      *there);
    }
    const ApplyTrust trust{start.key, installed_version};
    for (const auto& dropped : drop_stale_downloads(*downloads, start.appimage, trust))
        log->info("a download that can't be installed any more was removed: {}", dropped);
    const auto waiting = waiting_download(*downloads, start.appimage, trust);
    if (!waiting)
        return WaitingUpdate::None;
    // Seen here, in the lock the step would be handed: the step would find
    // the same, and the build it then started would have no more room to be
    // told that the install didn't happen.
    if (const auto blocked = install_blocked(start.appimage, waiting->size)) {
        step_says(spdlog::level::err,
                  fmt::format("the update to {} couldn't be installed: {}; this start goes on as "
                              "it is, and a later start tries again",
                              waiting->version, *blocked));
        return WaitingUpdate::None;
    }
    AskedStep asked{start.appimage, std::nullopt, nullptr};
    if (auto started =
            start_asked_step(asked, waiting->package, start.state, start.data, start.args, *lock);
        !started) {
        log->error("the update couldn't be applied: {}", started.error());
        return WaitingUpdate::None;
    }
    log->info("the downloaded update is installed before Tarnik starts package={}",
              waiting->package.string());
    // The step holds the lock now, through the descriptor handed on.
    lock.reset();
    switch (follow_asked_step(asked, start.let_go, waiting->version, start.args)) {
    case StepAsked::Up:
    case StepAsked::BuildStarted:
        break;
    case StepAsked::NothingStarted:
        return WaitingUpdate::NothingStarted;
    }
    return WaitingUpdate::Installing;
}

WaitingUpdate look_for_waiting_update(WaitingInstall start) {
    const auto web = web_settings_from_environment();
    auto feed = make_feed_config(web.update_feed, web.update_feed_key, std::nullopt, {});
    if (!feed)
        return WaitingUpdate::None;
    start.key = feed->key;
    return start_waiting_update(start);
}

} // namespace tarnik::app

#include "app/src/updates/update_jobs.hpp"

#include "app/src/files/file_hash.hpp"
#include "app/src/updates/apply.hpp"
#include "app/src/updates/download_folder.hpp"
#include "app/src/updates/folder_room.hpp"
#include "app/src/updates/package/zstd_delta.hpp"
#include "rt/src/log.hpp"
#include "rt/src/regular_file.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <sys/stat.h>

namespace tarnik::app {

namespace fs = std::filesystem;

namespace {

const std::shared_ptr<spdlog::logger>& jobs_log() {
    static const auto log = tarnik::log::get("tarnik::updates");
    return log;
}

// The names a download through `found`'s deltas writes in the download
// folder: each delta, each step it patches to, and the package they make.
std::vector<fs::path> delta_names(const FeedRelease& found) {
    std::vector<fs::path> names;
    for (const auto& d : found.deltas) {
        names.emplace_back(d.base + "-" + d.version + ".delta");
        names.emplace_back(d.version + ".patched");
    }
    names.emplace_back(found.version + ".part");
    return names;
}

// The room a download through `found`'s deltas takes at most in a download
// folder with `room`: every delta (all are fetched before any applies), two
// steps between them at once where there are two or more, each at most the
// full package, and the package they make with its record.
std::uint64_t delta_room_needed(const FeedRelease& found, const FolderRoom& room) {
    std::uint64_t need = package_room_needed(found, room);
    for (const auto& d : found.deltas)
        need += in_blocks(d.size, room);
    if (found.deltas.size() >= 2)
        need += in_blocks(found.size, room);
    return need;
}

// Removes the files of one delta download, whatever becomes of it.
struct DeltaScratch {
    const DownloadFolder& folder;
    std::vector<fs::path> names;
    ~DeltaScratch() {
        for (const auto& n : names)
            folder.remove(n);
    }
};

// A download through `found`'s deltas. None where the download folder
// hasn't the room for them, weighed as it stands once what a delta
// download cut off before its end left there is gone: the log says so, and
// the whole package is fetched in their place.
std::optional<Result<ReadyPackage, std::string>>
download_through_deltas(const UpdateManager& m, const FeedRelease& found,
                        const std::function<void(int)>& progress,
                        const std::atomic<bool>* abort) {
    // One folder for the whole chain: every delta, every step between and
    // the package they make go through the descriptor checked here.
    auto folder = DownloadFolder::open(m.feed.downloads);
    if (!folder)
        return err(folder.error());
    for (const auto& name : delta_names(found))
        folder->remove(name);
    const auto room = room_in_open(folder->fd());
    const auto need = delta_room_needed(found, room);
    if (short_of(room, need)) {
        const auto amounts = room_amounts(need, room.free.value_or(0));
        jobs_log()->info("the update's delta packages need {} in {}, where {} are free, so the "
                         "whole package is downloaded in their place",
                         amounts.need, utf8_lossy(folder->path().native()), amounts.free);
        return std::nullopt;
    }
    DeltaScratch scratch{*folder, {}};
    std::uint64_t total = 0;
    for (const auto& d : found.deltas)
        total += d.size;
    std::uint64_t before = 0;
    int last_percent = -1;
    // Every delta is fetched and checked before any is applied.
    std::vector<fs::path> deltas;
    for (const auto& d : found.deltas) {
        const fs::path file = d.base + "-" + d.version + ".delta";
        auto heard = [&](std::uint64_t bytes) {
            const int percent = total == 0 ? 100 : static_cast<int>((before + bytes) * 100 / total);
            if (percent != last_percent && progress) {
                last_percent = percent;
                progress(percent);
            }
        };
        auto fetched =
            fetch_checked(m.feed, d.url, d.size, d.sha256, *folder, file, need, heard, abort);
        if (!fetched)
            return err(fetched.error() == "cancelled"
                           ? fetched.error()
                           : fmt::format("the delta to {}: {}", d.version, fetched.error()));
        // Only what was made here goes again: a failed fetch leaves nothing.
        scratch.names.push_back(file);
        before += d.size;
        deltas.push_back(file);
    }
    // The first step's base is the installed AppImage; each later one the
    // step before it, in the folder.
    auto base = rt::open_regular_file(*m.installed);
    if (!base)
        return err(
            fmt::format("{}: {}", utf8_lossy(m.installed->native()), base.error().message()));
    rt::UniqueFd at = std::move(*base);
    std::string at_shown = utf8_lossy(m.installed->native());
    std::optional<fs::path> at_name;
    for (std::size_t i = 0; i < deltas.size(); ++i) {
        if (abort && abort->load())
            return err(std::string("cancelled"));
        const auto& d = found.deltas[i];
        auto delta = folder->open_file(deltas[i]);
        if (!delta)
            return err(fmt::format("the delta to {}: {}", d.version, delta.error()));
        const fs::path out = d.version + ".patched";
        // No step makes more than the full package the signed feed gives:
        // a patch of a few bytes could otherwise fill the disk before the
        // result is checked.
        auto made = apply_zstd_delta({at.get(), at_shown}, {delta->get(), folder->shown(deltas[i])},
                                     {folder->fd(), out, folder->shown(out)}, found.size);
        if (!made)
            return err(
                fmt::format("the delta to {} couldn't be applied: {}", d.version, made.error()));
        scratch.names.push_back(out);
        auto next = folder->open_file(out);
        if (!next)
            return err(next.error());
        // A step's base goes once the next is made: no more than two
        // packages lie on the disk at once, however long the chain.
        if (at_name)
            folder->remove(*at_name);
        at = std::move(*next);
        at_name = out;
        at_shown = folder->shown(out);
    }
    // The patched package is trusted as the full one is: by the feed's
    // size and SHA-256 of the full package.
    struct stat st {};
    if (!at_name || ::fstat(at.get(), &st) != 0 ||
        static_cast<std::uint64_t>(st.st_size) != found.size ||
        open_file_sha256_hex(at.get()) != found.sha256)
        return err(
            fmt::format("the package patched to {} isn't the one the feed offers", found.version));
    const fs::path part = found.version + ".part";
    folder->remove(part);
    if (auto renamed = folder->rename(*at_name, part); !renamed)
        return err(renamed.error());
    return make_ready(found, *folder, part);
}

} // namespace

Result<UpdateManager, std::string>
update_manager_for_track(const Result<FeedConfig, std::string>& feed, int track,
                         std::optional<fs::path> installed, std::string installed_version) {
    if (!feed)
        return err(feed.error());
    UpdateManager m;
    m.feed = *feed;
    m.track = std::clamp(track, 0, 2);
    m.channel = update_channel_name(m.track);
    m.installed = std::move(installed);
    m.installed_version = std::move(installed_version);
    return m;
}

std::string installed_package_version(std::string_view built) {
    std::error_code ec;
    const auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::string(built);
    auto text = rt::read_regular_file(exe.parent_path() / "../share/tarnik/package-version", 256,
                                      rt::AtLink::Refuse);
    if (!text)
        return std::string(built);
    const auto v = trim_ascii_space(*text);
    return v.empty() ? std::string(built) : std::string(v);
}

CheckOutcome check_update_job(const UpdateManager& m) {
    auto outcome = check_feed(m.feed, m.track, m.installed_version, m.max_deltas);
    if (outcome.kind == CheckOutcome::Kind::Available && m.installed) {
        if (const auto back = rolled_back_version(*m.installed);
            !newer_than_rolled_back(outcome.release.version, back)) {
            jobs_log()->info("the newest update was taken back once; a newer one is waited for "
                             "version={}",
                             outcome.release.version);
            return {CheckOutcome::Kind::UpToDate, {}, {}};
        }
    }
    return outcome;
}

Result<ReadyPackage, std::string> download_update_job(const UpdateManager& m,
                                                      const FeedRelease& found,
                                                      const std::function<void(int)>& progress,
                                                      const std::atomic<bool>* abort) {
    if (!m.allow_downgrade && !is_newer_version(found.version, m.installed_version))
        return err(fmt::format("{} isn't newer than the installed {}", found.version,
                               m.installed_version));
    if (const auto back = m.installed ? rolled_back_version(*m.installed) : std::nullopt;
        !newer_than_rolled_back(found.version, back))
        return err(
            fmt::format("{} isn't newer than {}, which was taken back", found.version, *back));
    // A package an earlier run downloaded whole for this same release is
    // ready as it stands: fetching it again would only take the room on
    // the disk that its install needs.
    if (auto had = downloaded_release(m.feed, found)) {
        jobs_log()->info("the update is downloaded already, so it isn't fetched again version={}",
                         found.version);
        return std::move(*had);
    }
    std::error_code ec;
    if (!found.deltas.empty() && found.deltas.size() <= m.max_deltas && m.installed &&
        fs::is_regular_file(*m.installed, ec) && found.deltas.front().base == m.installed_version) {
        if (auto patched = download_through_deltas(m, found, progress, abort)) {
            if (*patched || patched->error() == "cancelled")
                return std::move(*patched);
            jobs_log()->warn(
                "the update's delta packages failed; downloading the whole package: {}",
                patched->error());
        }
    }
    return download_release(m.feed, found, progress, abort);
}

std::optional<ReadyPackage> waiting_download_job(const UpdateManager& m) {
    // Read as a start reads it: never through a link at the folder.
    auto folder = DownloadFolder::open_existing(m.feed.downloads);
    if (!folder)
        return std::nullopt;
    return waiting_download(*folder, m.installed, {m.feed.key, m.installed_version});
}

Result<void, std::string> apply_update_job(
    const UpdateManager& m, const ReadyPackage& ready,
    const std::function<Result<void, std::string>(const fs::path&, std::uint64_t)>& start) {
    auto checked = verify_ready_record(ready.package, m.feed.key);
    if (!checked)
        return err(checked.error());
    if (!m.allow_downgrade && !is_newer_version(checked->version, m.installed_version))
        return err(fmt::format("{} isn't newer than the installed {}", checked->version,
                               m.installed_version));
    if (!start)
        return err(std::string("the update can't be applied here"));
    return start(ready.package, checked->size);
}

} // namespace tarnik::app

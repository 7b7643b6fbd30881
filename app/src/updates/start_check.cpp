#include "app/src/updates/start_check.hpp"

#include "app/src/files/file_write.hpp"
#include "app/src/updates/cut_leftovers.hpp"
#include "app/src/updates/first_start_marker.hpp"
#include "app/src/updates/install_files.hpp"
#include "app/src/updates/put_back.hpp"
#include "app/src/updates/start_record.hpp"
#include "app/src/updates/start_token.hpp"
#include "app/src/updates/unsettled_start.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnik::app {

namespace fs = std::filesystem;

namespace {

bool something_at(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// Where the install the marker tells of stands, told by what is at the
// AppImage's path.
enum class InstallStands {
    InPlace, // the install's file is there
    CutOff,  // the build that ran before it is there, and kept: the rename never came
    // The previous build was renamed back over it: a put-back cut off after
    // its rename, its note (if it could be written) saying what it was.
    PutBackDone,
    ByHand,  // a copy of the kept build was put over it since: the player's take-back
    Another, // another file is there: the player's own
};

InstallStands install_stands(const fs::path& appimage, const Marker& m, bool own,
                             RunsInstalled installed, bool previous_there, bool fresh_was_there) {
    const auto previous = previous_file(appimage);
    if (m.installed && m.installed->names_bytes()) {
        switch (at_appimage(appimage, previous, *m.installed, m.kept)) {
        case AtAppImage::Install:
            return InstallStands::InPlace;
        case AtAppImage::KeptBuild:
            return InstallStands::CutOff;
        case AtAppImage::KeptCopy:
            // An install cut off before its rename leaves the new build's
            // copy beside it, which this start's sweep found; without it the
            // copy was put there since, by hand.
            return fresh_was_there ? InstallStands::CutOff : InstallStands::ByHand;
        case AtAppImage::KeptRenamedBack:
            return InstallStands::PutBackDone;
        case AtAppImage::Another:
            // A marker of the last release names no kept build: a put-back
            // writes its note before its rename, so without the previous
            // build, and with a note of V, the file there is that build.
            if (!m.kept && !previous_there &&
                (note_version(unrecorded_stop_note(appimage)) == m.version ||
                 note_version(rolled_back_note(appimage)) == m.version))
                return InstallStands::PutBackDone;
            return InstallStands::Another;
        }
    }
    // A marker written before installs named the bytes: what could be told
    // then.
    if (install_files::same_file(appimage, previous))
        return InstallStands::CutOff;
    const bool in_place = m.installed ? file_id_at(appimage) == m.installed->id
                                      // Without even the id, which a start of another
                                      // version than V needs.
                                      : own || (previous_there && installed != RunsInstalled::Yes);
    if (in_place)
        return InstallStands::InPlace;
    return previous_there ? InstallStands::CutOff : InstallStands::PutBackDone;
}

// What the start says of a put-back that failed, the marker gone so that
// the next start doesn't try again over a build it can't replace.
AppliedCheck couldnt_put_back(const fs::path& marker, const std::string& why,
                              std::string_view failed = "the update didn't start last time") {
    remove_own_file(marker);
    AppliedCheck found;
    found.problem =
        fmt::format("{}, and the previous version couldn't be put back: {}", failed, why);
    return found;
}

// The file at the AppImage's path isn't the install's, and is kept as it
// is: the marker goes, so that no later start takes it for the install, and
// the update is left unchecked. Its download, should it still wait, goes
// too, and this start installs nothing over that file.
AppliedCheck left_to_the_player(const fs::path& appimage, const std::string& version,
                                std::string said) {
    remove_own_file(first_start_marker(appimage));
    AppliedCheck found;
    found.finished = std::move(said);
    found.replaced_by_player = version;
    return found;
}

AppliedCheck another_file(const fs::path& appimage, const std::string& version) {
    return left_to_the_player(appimage, version, another_file_at_appimage(appimage, version));
}

// A put-back the start made, or why it made none.
AppliedCheck put_back_said(const fs::path& appimage, const std::string& version,
                           const Result<PutBack, PutBackRefused>& back, std::string finished = {}) {
    if (!back) {
        if (back.error().why == PutBackRefused::Why::AnotherFile)
            return another_file(appimage, version);
        return couldnt_put_back(first_start_marker(appimage), back.error().text);
    }
    AppliedCheck found;
    found.found = StartCheck::RolledBack;
    found.finished = std::move(finished);
    if (back->unnoted)
        found.problem = not_noted_as_taken_back(version, *back->unnoted);
    return found;
}

// A marker of V, while the AppImage is already the build that ran before
// it (the previous one is gone): a put-back that was cut off after its
// rename. It is done as its note says: after a stop before the record, V
// waits to be installed again; after a take-back, V is never installed
// again. Without a note (one that couldn't be written, or the player's own
// rename) V is left unchecked, and its download goes.
AppliedCheck finish_put_back(const fs::path& appimage, const Marker& m) {
    const auto& version = m.version;
    const auto marker = first_start_marker(appimage);
    AppliedCheck found;
    if (note_version(unrecorded_stop_note(appimage)) == version) {
        remove_own_file(marker);
        // Whether the download is installed again is the start's to say,
        // once it has looked at it.
        found.finished = fmt::format("the update to {} had been put back after a stop before "
                                     "its start was recorded, and the previous version runs; "
                                     "that put-back is finished",
                                     version);
        return found;
    }
    const bool noted = note_version(rolled_back_note(appimage)) == version;
    if (!noted && m.kept)
        return left_to_the_player(
            appimage, version,
            fmt::format("the update to {} had been taken back without a note (by a take-back "
                        "whose note couldn't be written, or by hand), and the previous version "
                        "runs; {} is left unchecked, and may be installed again",
                        version, version));
    found.finished = fmt::format("the update to {} had been taken back, and the previous "
                                 "version runs; that take-back is finished",
                                 version);
    if (!noted)
        if (auto written = replace_file(rolled_back_note(appimage), version + "\n"); !written)
            found.problem = not_noted_as_taken_back(version, written.error());
    remove_own_file(marker);
    remove_own_file(unrecorded_stop_note(appimage));
    return found;
}

// The file at the AppImage's path is the install of V, and this start runs
// it, but the build says it is `says`: a release labelled wrong. Judged as
// V it would be fetched and installed again at every check, since the
// installed version stays older than V: it is taken back and V noted, so
// that it is neither. Noted all the same when it can't be put back.
AppliedCheck taken_back_labelled_wrong(const fs::path& appimage, const std::string& version,
                                       const std::string& says) {
    const auto why =
        fmt::format("the build installed as the update to {} says it is {}", version, says);
    auto back = put_back_previous(appimage, version, PutBackNote::TakenBack, InstallSeen::InPlace,
                                  fmt::format("it said it was {}", says));
    if (back)
        return put_back_said(appimage, version, back,
                             fmt::format("{}, so the update is taken back; the previous version "
                                         "is back",
                                         why));
    auto found = couldnt_put_back(first_start_marker(appimage), back.error().text, why);
    if (auto noted = replace_file(rolled_back_note(appimage), version + "\n"); !noted)
        found.problem += "; " + not_noted_as_taken_back(version, noted.error());
    else
        found.problem += fmt::format("; it runs as it is, and {} is noted as taken back", version);
    return found;
}

// A recorded first start of V that runs, and hasn't settled within `limit`
// of its record, with no step left to judge it: it hangs on its way to its
// window, as every start of it would. Stopped in order in the folder's
// lock, so that it notes nothing of its end, and taken back; the previous
// build starts in this start's place, with this start's link. One that
// settled as it was stopped is kept.
AppliedCheck taken_back_unsettled(const fs::path& appimage, const Marker& m,
                                  std::chrono::milliseconds limit) {
    const auto& version = m.version;
    const auto pid = recorded_pid(m.third).value_or(0);
    const bool ended = stop_first_start(
        m.third, m.installed ? std::optional<FileId>(m.installed->id) : std::nullopt);
    AppliedCheck found;
    if (read_marker_state(first_start_marker(appimage)).says == MarkerSays::Gone) {
        found.finished = fmt::format("the update to {}'s first start (process {}) showed its "
                                     "window as it was stopped for not showing one within {:g} s, "
                                     "so the update is kept",
                                     version, pid, std::chrono::duration<double>(limit).count());
        return found;
    }
    return put_back_said(
        appimage, version,
        put_back_previous(appimage, version, PutBackNote::TakenBack, InstallSeen::InPlace,
                          unsettled_in_words(limit)),
        fmt::format("the update to {}'s first start (process {}) didn't show its window within "
                    "{:g} s of recording itself, as a build that hangs on its way in doesn't, "
                    "so it was stopped{} and the update is taken back; the previous version is "
                    "back",
                    version, pid, std::chrono::duration<double>(limit).count(),
                    ended ? "" : " (the kernel still holds it)"));
}

// What stands at the marker's name when it isn't a file: a folder, a link
// or anything else that no build writes, which blocks every install (it
// writes the marker there) and is never removed. None for a regular file or
// nothing.
std::optional<std::string> not_a_marker(const fs::path& marker) {
    struct stat st {};
    if (::lstat(marker.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return std::nullopt;
    const char* what = S_ISDIR(st.st_mode)   ? "a folder"
                       : S_ISLNK(st.st_mode) ? "a symbolic link"
                                             : "a special file";
    return fmt::format("{} is {}, which Tarnik didn't make, where an installed update's "
                       "first-start marker goes, so no update can be installed: move it "
                       "elsewhere and start Tarnik again",
                       install_files::shown(marker), what);
}

// check_applied_update once the folder's lock is had, the sweep of what
// cuts left done (`cleared`).
AppliedCheck check_in_lock(const fs::path& appimage, const ThisStart& self,
                           const std::vector<std::string>& cleared) {
    const auto marker = first_start_marker(appimage);
    AppliedCheck found;
    // Read only now: an install under way, which this start waited for,
    // has put the new build in place.
    const auto installed = self.installed.value_or(runs_installed(appimage, self.image));
    if (installed == RunsInstalled::No) {
        found.found = StartCheck::Replaced;
        found.replaced_why = "another build was put at the AppImage's path while this start was "
                             "on its way in (an update, or its take-back)";
        return found;
    }
    if (auto blocked = not_a_marker(marker)) {
        found.blocked = std::move(*blocked);
        return found;
    }
    const auto read = read_marker(marker);
    if (!read) {
        if (read.error() == std::errc::no_such_file_or_directory)
            return found;
        // Left as it is, and nothing is noted: one that says no state and
        // version (a cut can leave it so) names no version to note. Without
        // it no start can tell whose file stands at the path (the install's,
        // or one the player put back), so nothing is installed over that
        // file while it is there.
        found.blocked = unreadable_marker(marker, read.error());
        return found;
    }
    const auto& m = *read;
    const auto& version = m.version;
    const bool previous_there = something_at(previous_file(appimage));
    const bool own = self.version.empty() || self.version == version;
    const std::string fresh_name = fresh_file(appimage).filename().string();
    const bool fresh_was_there =
        std::find(cleared.begin(), cleared.end(), fresh_name) != cleared.end();
    const auto stands =
        install_stands(appimage, m, own, installed, previous_there, fresh_was_there);
    // A take-back decided (its note goes first) and cut off: finished now.
    if (!version.empty() && note_version(rolled_back_note(appimage)) == version &&
        stands == InstallStands::InPlace) {
        if (previous_there)
            return put_back_said(
                appimage, version,
                put_back_previous(appimage, version, PutBackNote::TakenBack, InstallSeen::InPlace,
                                  rolled_back_reason(appimage)),
                fmt::format("the update to {} had been taken back, but the previous version "
                            "wasn't back yet; it is now",
                            version));
        // Nothing to go back to: the update stays, noted as taken back as it
        // was, so that nothing newer than it is offered in its place.
        remove_own_file(marker);
        remove_own_file(unrecorded_stop_note(appimage));
        found.problem =
            fmt::format("the update to {} had been taken back, but the previous "
                        "version is gone ({}), so {} stays at the AppImage's path",
                        version, install_files::shown(previous_file(appimage)), version);
        return found;
    }
    switch (stands) {
    case InstallStands::Another:
        return another_file(appimage, version);
    case InstallStands::ByHand:
        return left_to_the_player(
            appimage, version,
            fmt::format("the file at the AppImage's path {} is the build from before the update "
                        "to {} (a copy of {}), put back since that update was installed, so it "
                        "is kept as it is and the update is left unchecked",
                        install_files::shown(appimage), version,
                        install_files::shown(previous_file(appimage))));
    case InstallStands::PutBackDone:
        return finish_put_back(appimage, m);
    case InstallStands::CutOff:
        // The install that wrote the marker never put its build in place:
        // the AppImage is the build that ran before it. The download, if it
        // is still there, is the start's to look at.
        remove_own_file(marker);
        found.finished = fmt::format("the install of the update to {} was cut off before the new "
                                     "version was in place, so its marker is cleared",
                                     version);
        return found;
    case InstallStands::InPlace:
        break;
    }
    // The update is in place, and only a start of the installed file, of V,
    // speaks for it: one that can't tell hands on to that file.
    if (installed == RunsInstalled::Unknown) {
        found.found = StartCheck::Replaced;
        found.replaced_why =
            fmt::format("this start{} can't tell which AppImage file it runs, and "
                        "the AppImage holds the update to {}, whose first start "
                        "only a start of that file speaks for",
                        self.version.empty() ? std::string() : " of " + self.version, version);
        return found;
    }
    if (!own)
        return taken_back_labelled_wrong(appimage, version, self.version);
    if (m.state == MarkerState::Started) {
        const bool watcher_runs = !m.watcher.empty() && running_record(m.watcher).has_value();
        // A start while the first is still on its way to its first frame
        // (a second click on the launcher) leaves the marker to it, and waits
        // for it before it hands its link on; its own first frame, should it
        // draw one, tells as much of the build. One that has had its limit
        // hangs.
        if (running_record(m.third)) {
            auto left = self.settle - record_age(marker, m.third);
            if (watcher_runs)
                left += self.step_grace;
            if (left <= std::chrono::milliseconds(0))
                return taken_back_unsettled(appimage, m, self.settle);
            found.found = StartCheck::FirstStart;
            found.under_way = FirstStartUnderWay{version, m.third, left, false, watcher_runs};
            return found;
        }
        // Ended while the step that watched it runs: that step judges the end
        // itself, as it comes, and is given a moment for it.
        if (watcher_runs && !self.waited_for_watcher) {
            found.found = StartCheck::FirstStart;
            found.under_way = FirstStartUnderWay{version, m.third, self.step_grace, true, true};
            return found;
        }
        // The new version started and ended before it started well, unless
        // its whole click was cut off with it, which says nothing of it:
        // that start has one more try, as one stopped from outside has.
        const auto ended = m.again ? RecordEnded::Alone : how_record_ended(m);
        if (ended == RecordEnded::Alone)
            return put_back_said(appimage, version,
                                 put_back_previous(appimage, version, PutBackNote::TakenBack,
                                                   InstallSeen::InPlace,
                                                   m.again ? "it ended before its window opened "
                                                             "twice in a row"
                                                           : "it ended before its window opened"));
        found.finished = fmt::format(
            "the update to {}'s first start (process {}) {}, which says nothing of the build: "
            "this start is its last try",
            version, recorded_pid(m.third).value_or(0),
            ended == RecordEnded::BeforeThisBoot
                ? "was cut off by a reboot or a power cut before it settled"
                : "was cut off before it settled with the apply step that watched it, as the "
                  "end of a session, the OOM killer or a kill of every process of its click "
                  "leaves it");
    }
    // "applied": this start is the first that counts. "handed-over" or
    // "stopped": the start before ended without a verdict, and this one is
    // the last that may; so is one after a start cut off with its click.
    auto who = own_start_record();
    Marker record = m;
    record.state = MarkerState::Started;
    record.again = m.state != MarkerState::Applied;
    // Watched only while its watcher runs: a start after the step has gone
    // is judged by the start after it.
    if (!record.watcher.empty() && !running_record(record.watcher))
        record.watcher.clear();
    if (who)
        record.third = *who;
    auto recorded = who ? replace_file(marker, marker_text(record))
                        : Result<void, std::string>(err(who.error()));
    if (recorded) {
        // A start that records itself ends a row of stops before the record.
        remove_own_file(unrecorded_stop_note(appimage));
        found.found = StartCheck::FirstStart;
        return found;
    }
    // Unrecorded, the apply step would stop this start as one that hangs
    // on its way in, and a later start would find nothing to tell it from
    // one that never began: the update is kept as it is, unchecked, rather
    // than a good build taken back.
    if (::unlink(marker.c_str()) != 0 && errno != ENOENT) {
        found.found = StartCheck::FirstStart;
        found.problem = fmt::format("the update's first start couldn't be recorded ({}), nor its "
                                    "marker removed ({}): the update may be taken back",
                                    recorded.error(), install_files::sys_error(marker));
        return found;
    }
    found.problem = fmt::format("the update's first start couldn't be recorded, so the update is "
                                "kept without the check that it draws: {}",
                                recorded.error());
    return found;
}

AppliedCheck check_locked(const fs::path& appimage, const ThisStart& self) {
    // Cleared first, and said whatever the marker turns out to say.
    auto cleared = clear_cut_leftovers(appimage);
    auto held = drop_spent_start_tokens(appimage);
    auto found = check_in_lock(appimage, self, cleared);
    found.cleared = std::move(cleared);
    found.held_words = std::move(held);
    return found;
}

} // namespace

AppliedCheck check_applied_update(const fs::path& appimage, const ThisStart& self) {
    const auto lock = FolderLock::for_start(appimage.parent_path(), self.wait);
    if (!lock) {
        AppliedCheck found;
        found.lock_not_had = true;
        found.problem = fmt::format("the AppImage's folder {}, so this start goes on without "
                                    "looking at an installed or downloaded update, and changes "
                                    "nothing of either",
                                    self.wait.held_text());
        return found;
    }
    return check_locked(appimage, self);
}

std::optional<AppliedCheck> check_applied_update_at_once(const fs::path& appimage,
                                                         const ThisStart& self) {
    const auto lock = FolderLock::within(appimage.parent_path(), std::chrono::milliseconds(0));
    if (!lock)
        return std::nullopt;
    return check_locked(appimage, self);
}

} // namespace tarnik::app

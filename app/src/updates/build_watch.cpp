#include "app/src/updates/build_watch.hpp"

#include "app/src/updates/first_start_marker.hpp"
#include "app/src/updates/folder_lock.hpp"
#include "app/src/updates/install_files.hpp"
#include "app/src/updates/start_record.hpp"
#include "app/src/updates/start_tree.hpp"
#include "rt/src/unique_fd.hpp"

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnik::app {

namespace fs = std::filesystem;

std::optional<FileId> runs_by_its_own_code(const fs::path& appimage) {
    rt::UniqueFd fd(::open(appimage.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    std::array<char, 4> head{};
    if (::pread(fd.get(), head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()) ||
        std::memcmp(head.data(),
                    "\x7f"
                    "ELF",
                    head.size()) != 0)
        return std::nullopt;
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<FileId> program_of(pid_t pid) {
    struct stat st {};
    if (::stat(fmt::format("/proc/{}/exe", pid).c_str(), &st) != 0)
        return std::nullopt;
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

StartedProgram started_program(pid_t started, const std::optional<FileId>& own_code) {
    if (!own_code)
        return StartedProgram::Launcher;
    // A binfmt handler registered for AppImages runs its own program instead.
    if (const auto runs = program_of(started))
        return *runs == *own_code ? StartedProgram::TheBuild : StartedProgram::Launcher;
    return StartedProgram::TheBuild;
}

namespace {

using Kind = FirstStartWatch::Kind;

constexpr const char* took_its_word_and_ended =
    "the start of it that took its word ended before it recorded itself";

// Behind a launcher: the end of the build's start, once nothing of it that
// the step knows of runs; none while it may still run or come. `m` is the
// marker as it stands, `claim` the build's word's, and `recorded` the last
// start the marker recorded, which a start's end without a verdict
// ("handed-over", "stopped") no longer names.
std::optional<BuildEnd> start_behind_launcher_ended(StartTree& build, const Marker& m,
                                                    const std::optional<TokenClaim>& claim,
                                                    std::optional<pid_t> recorded) {
    // The cheap look first: the recorded start runs while the build's window
    // is on its way, which is most of the watch.
    if (m.state == MarkerState::Started && running_record(m.third))
        return std::nullopt;
    // A record that names no start (as markers were before starts recorded
    // themselves) can't be followed: without a claim, only the limit tells.
    if (m.state == MarkerState::Started && !recorded_pid(m.third) && !claim)
        return std::nullopt;
    if (m.state == MarkerState::Applied || m.state == MarkerState::Other) {
        // Nothing has recorded itself: only the end of the start that took
        // the word tells, and until one does, a start of it may still come.
        if (!claim || claim->runs())
            return std::nullopt;
        return BuildEnd{std::nullopt, took_its_word_and_ended};
    }
    // A start of it that claimed the word may still carry the record on, or
    // take it back: its end is the one to judge.
    if (claim && claim->runs())
        return std::nullopt;
    // The recorded start's own exit, where it came to this step to be reaped:
    // it has ended, and waits for that now if it hadn't before.
    std::optional<rt::ChildExit> exit;
    if (recorded) {
        (void)build.runs();
        exit = build.exit_of(*recorded);
    }
    if (exit)
        return BuildEnd{exit, rt::describe_child_exit(*exit)};
    return BuildEnd{std::nullopt, "its start behind a launcher, which the step followed"};
}

// At the limit, behind a launcher whose tree has ended with nothing of the
// build ever claiming its word: the build never came, as far as the tree
// tells. What the launcher left running is the nearest to the build there
// was, and its end stands for the build's only here, once the limit has
// passed; the launcher's own only where it left nothing: a stop from
// outside of either says nothing of the build.
BuildEnd never_came(const StartTree& build, std::chrono::milliseconds limit) {
    const auto said = [&](const std::string& launcher) {
        return fmt::format("no start of it came within {:g} s; {}",
                           std::chrono::duration<double>(limit).count(), launcher);
    };
    const auto& root = build.root_exit();
    if (!root)
        return BuildEnd{std::nullopt, said("its launcher's end wasn't seen")};
    const auto& left = build.last_exit();
    if (left)
        return BuildEnd{left, said(fmt::format("its launcher ended with {}, and what it left "
                                               "running ended with {}",
                                               rt::describe_child_exit(*root),
                                               rt::describe_child_exit(*left)))};
    return BuildEnd{root, said("its launcher ended with " + rt::describe_child_exit(*root))};
}

// The build's own end, where the program started is the build: `root` is
// its runtime's, which ends as its program did. Killed alone is told by
// what is left of the recorded start: a runtime that outlived its program
// reaped it, and one killed with it (its group, or itself first) left it to
// come here.
BuildEnd build_ended(const StartTree& build, const rt::ChildExit& root,
                     const std::filesystem::path& marker) {
    BuildEnd end{root, rt::describe_child_exit(root)};
    if (root.kind != rt::ChildExit::Kind::Signalled || root.code != SIGKILL)
        return end;
    const auto read = read_marker(marker);
    if (!read || read->state != MarkerState::Started)
        return end;
    const auto pid = recorded_pid(read->third);
    end.killed_alone = pid && !record_still_there(read->third) && !build.exit_of(*pid);
    return end;
}

} // namespace

FirstStartWatch watch_first_start(StartTree& build, const BuildWatch& watch,
                                  const std::function<bool()>& limit_passed) {
    const bool behind_launcher = watch.program == StartedProgram::Launcher;
    FirstStartWatch seen;
    const auto done = [&](Kind kind) {
        seen.kind = kind;
        return seen;
    };
    const auto unreadable = [&](const std::error_code& e) {
        seen.why = fmt::format("{}: {}", install_files::shown(watch.marker), read_error_text(e));
        return done(Kind::Unreadable);
    };
    const auto ended = [&](BuildEnd end) {
        seen.end = std::move(end);
        return done(Kind::Ended);
    };
    std::optional<pid_t> recorded;
    // The record as the step first saw it, and when: its settle limit runs
    // from there.
    std::optional<std::string> record_seen;
    std::chrono::steady_clock::time_point seen_at{};
    for (;;) {
        const auto runs = build.runs();
        if (!runs) {
            seen.error = runs.error();
            return done(Kind::Unwatched);
        }
        // A claim stays as it was made, and a later start's sweep may take
        // the word away once its start has ended: the first one seen holds.
        if (watch.word && !seen.claim)
            seen.claim = start_token_claim(*watch.word);
        // Where the program started is the build, its end is judged as it
        // comes, whatever the marker says: judge_end reads that in the lock.
        if (!behind_launcher)
            if (const auto& root = build.root_exit())
                return ended(build_ended(build, *root, watch.marker));
        // The time is looked at before the marker, so that the read that
        // decides comes after it: a start recorded while the limit ran out
        // is seen, not stopped.
        const bool late = limit_passed();
        const auto read = read_marker(watch.marker);
        if (!read) {
            if (read.error() == std::errc::no_such_file_or_directory)
                return done(Kind::Settled);
            return unreadable(read.error());
        }
        if (read->state == MarkerState::Started) {
            if (const auto pid = recorded_pid(read->third))
                recorded = pid;
            if (read->third != record_seen) {
                record_seen = read->third;
                seen_at = std::chrono::steady_clock::now();
            }
        }
        if (behind_launcher)
            if (auto end = start_behind_launcher_ended(build, *read, seen.claim, recorded))
                return ended(std::move(*end));
        // A start on its way to its window runs until it settles or ends;
        // one that does neither within the settle limit hangs.
        if (read->state == MarkerState::Started) {
            if (std::chrono::steady_clock::now() - seen_at >= watch.settle) {
                seen.record = read->third;
                return done(Kind::Unsettled);
            }
            ::usleep(20'000);
            continue;
        }
        if (late) {
            if (read->state != MarkerState::Applied && read->state != MarkerState::Other)
                return done(Kind::Running);
            // The last look and the stop in the folder's lock: a start that
            // records itself takes that lock, so it has either recorded
            // itself by now or is stopped before it can.
            const FolderLock lock(watch.marker.parent_path());
            const auto last = read_marker_state(watch.marker);
            if (last.says == MarkerSays::Gone)
                return done(Kind::Settled);
            if (last.says == MarkerSays::Unreadable)
                return unreadable(last.error);
            // Recorded as the limit ran out: watched on, as any recorded
            // start is.
            if (last.says == MarkerSays::Recorded)
                continue;
            if (behind_launcher) {
                if (watch.word && !seen.claim)
                    seen.claim = start_token_claim(*watch.word);
                if (seen.claim && !seen.claim->runs())
                    return ended(BuildEnd{std::nullopt, took_its_word_and_ended});
                const auto still = build.runs();
                if (!seen.claim && still && !*still)
                    return ended(never_came(build, watch.limit));
            }
            // All of it: an AppImage's runtime has a child of its own, and a
            // launcher may have left the build running anywhere in the tree.
            // The runtime runs the file the install put at the path, which
            // the marker names, and is stopped so that it unmounts its image.
            const auto installed = read->installed;
            build.stop_in_order(
                [&](pid_t pid) { return installed && program_of(pid) == installed->id; });
            return done(Kind::Silent);
        }
        ::usleep(20'000);
    }
}

} // namespace tarnik::app

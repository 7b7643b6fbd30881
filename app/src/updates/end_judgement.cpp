#include "app/src/updates/end_judgement.hpp"

#include "app/src/updates/first_start_marker.hpp"
#include "app/src/updates/folder_lock.hpp"
#include "app/src/updates/install_files.hpp"
#include "app/src/updates/put_back.hpp"
#include "app/src/updates/start_record.hpp"
#include "app/src/updates/update_log.hpp"
#include "rt/src/log.hpp"

#include <fmt/format.h>

#include <csignal>

namespace tarnik::app {

namespace {

// A stop asked from outside that the build ended of before it could end in
// order (on its way in, or while its AppImage was still being opened). It
// didn't choose that end, so it says nothing of the build.
bool stopped_from_outside(const rt::ChildExit& exit) {
    return exit.kind == rt::ChildExit::Kind::Signalled &&
           (exit.code == SIGTERM || exit.code == SIGINT || exit.code == SIGHUP);
}

// A put-back the step made that found the player's file at the path: the
// marker goes, so that no later start takes that file for the install.
void another_file_said(const std::filesystem::path& appimage, const PutBackRefused& refused) {
    remove_own_file(first_start_marker(appimage));
    step_says(spdlog::level::warn, refused.text);
}

} // namespace

std::string build_end_in_words(const BuildEnd& end) {
    if (!end.exit)
        return "it ended";
    if (end.exit->kind == rt::ChildExit::Kind::Signalled)
        return fmt::format("it ended with signal {}", end.exit->code);
    return fmt::format("it closed with exit code {}", end.exit->code);
}

TakeBack take_back_in_lock(const std::filesystem::path& appimage, const std::string& version,
                           const std::string& why, std::string_view reason) {
    auto back =
        put_back_previous(appimage, version, PutBackNote::TakenBack, InstallSeen::No, reason);
    if (!back) {
        if (back.error().why == PutBackRefused::Why::AnotherFile) {
            another_file_said(appimage, back.error());
            return TakeBack::AnotherFile;
        }
        step_says(spdlog::level::err,
                  fmt::format("the update to {} {}, and the previous version couldn't be put "
                              "back: {}",
                              version, why, back.error().text));
        return TakeBack::Failed;
    }
    step_says(spdlog::level::err,
              fmt::format("the update to {} {}; the previous version is back", version, why));
    if (back->unnoted)
        step_says(spdlog::level::warn, not_noted_as_taken_back(version, *back->unnoted));
    return TakeBack::Done;
}

EndVerdict judge_end(const std::filesystem::path& appimage, const std::string& version,
                     const BuildEnd& end) {
    using Kind = EndVerdict::Kind;
    const auto marker = first_start_marker(appimage);
    const FolderLock lock(appimage.parent_path());
    const auto read = read_marker(marker);
    if (!read) {
        if (read.error() == std::errc::no_such_file_or_directory)
            return {Kind::Kept, {}};
        return {Kind::Unreadable,
                fmt::format("{}: {}", install_files::shown(marker), read_error_text(read.error()))};
    }
    const auto& exit = end.exit;
    const bool ended_well = exit && exit->kind == rt::ChildExit::Kind::Exited && exit->code == 0;
    const bool stopped = exit && stopped_from_outside(*exit);
    const auto& how_it_ended = end.how;
    // What the build's own end was, which says apart a build that ended
    // with 0 from one a signal ended.
    const auto build_ended = exit ? fmt::format("its build ended with {}", how_it_ended)
                                  : fmt::format("{}, has ended", how_it_ended);
    const auto& m = *read;
    auto take = [&](const char* how) {
        EndVerdict v;
        switch (take_back_in_lock(appimage, version, fmt::format("{} ({})", how, how_it_ended),
                                  build_end_in_words(end) + " before its window opened")) {
        case TakeBack::Done:
            v.kind = Kind::TakenBack;
            break;
        case TakeBack::Failed:
            v.kind = Kind::NotPutBack;
            break;
        case TakeBack::AnotherFile:
            v.kind = Kind::AnotherFile;
            break;
        }
        return v;
    };
    // Ended of a stop from outside after its record, or killed alone: as it
    // would have said had it ended on a stop in order, once.
    auto stopped_here = [&]() -> EndVerdict {
        if (const auto problem =
                leave_to_next_start(marker, UndecidedEnd::Stopped, m, stop_signal_name(exit->code));
            !problem.empty())
            step_says(spdlog::level::warn, problem);
        if (end.killed_alone)
            return {Kind::Undecided,
                    fmt::format("first start was killed from outside, alone of its tree ({}), as "
                                "the kernel's OOM killer kills the largest process; {}",
                                stop_signal_name(exit->code), build_ended)};
        return {Kind::Undecided, fmt::format("first start was stopped from outside ({}); {}",
                                             stop_signal_name(exit->code), build_ended)};
    };
    // Ended of a stop before its record: the step can't tell a good build
    // from one that never reaches its own code, so the previous build goes
    // back, unnoted, and the update is installed once more; a second such
    // end in a row counts as a failure. Nothing starts: a stop was asked.
    auto stopped_before_record = [&]() -> EndVerdict {
        const auto signal = stop_signal_name(exit->code);
        const bool second = note_version(unrecorded_stop_note(appimage)) == version;
        auto back = put_back_previous(
            appimage, version, second ? PutBackNote::TakenBack : PutBackNote::UnrecordedStop,
            InstallSeen::No, "it was stopped twice in a row before it started");
        if (!back) {
            if (back.error().why == PutBackRefused::Why::AnotherFile) {
                another_file_said(appimage, back.error());
                return {Kind::AnotherFile, {}};
            }
            step_says(spdlog::level::err,
                      fmt::format("the update to {} was stopped from outside ({}) before it "
                                  "recorded its start, and the previous version couldn't be put "
                                  "back: {}",
                                  version, signal, back.error().text));
            return {Kind::NotPutBack, {}};
        }
        EndVerdict v;
        v.kind = Kind::PutBackStopped;
        v.noted = second;
        v.keep_download = !second;
        if (second) {
            step_says(spdlog::level::err,
                      fmt::format("the update to {} was stopped from outside ({}) before it "
                                  "recorded its start a second time in a row, so it counts as a "
                                  "failure; the previous version is back",
                                  version, signal));
            if (back->unnoted)
                step_says(spdlog::level::warn, not_noted_as_taken_back(version, *back->unnoted));
        } else {
            step_says(spdlog::level::warn,
                      fmt::format("the update to {} was stopped from outside ({}) before it "
                                  "recorded its start, which says nothing of it: the previous "
                                  "version is back, and the update is installed again at the "
                                  "next start",
                                  version, signal));
            if (back->unnoted)
                step_says(spdlog::level::warn,
                          fmt::format("the stop couldn't be noted, so a second one won't count "
                                      "against {}: {}",
                                      version, *back->unnoted));
        }
        return v;
    };
    switch (m.state) {
    case MarkerState::Applied:
    case MarkerState::Other:
        if (stopped)
            return stopped_before_record();
        return take("ended before its start was recorded");
    case MarkerState::Started:
        // Another start recorded itself after this one handed over: it is
        // followed, and settles the update or is judged in turn.
        if (const auto other = running_record(m.third); other) {
            EndVerdict v;
            v.kind = Kind::LeftToRun;
            v.other = *other;
            v.other_record = m.third;
            return v;
        }
        // Killed alone after its record, as the OOM killer kills, it didn't
        // choose its end either: one more try, as after a stop.
        if ((stopped || (exit && end.killed_alone)) && !m.again)
            return stopped_here();
        return take("ended before its first start went well");
    case MarkerState::HandedOver:
        if (ended_well || !exit)
            return {Kind::Undecided,
                    fmt::format("first start handed over to the Tarnik already running; {}",
                                build_ended)};
        return take("ended before its first start went well");
    case MarkerState::Stopped:
        if (ended_well || stopped || !exit)
            return {Kind::Undecided, fmt::format("first start was stopped from outside ({}); {}",
                                                 m.third, build_ended)};
        return take("ended before its first start went well");
    }
    return {Kind::Kept, {}};
}

} // namespace tarnik::app

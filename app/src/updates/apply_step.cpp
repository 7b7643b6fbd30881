#include "app/src/updates/apply_step.hpp"

#include "app/src/updates/build_watch.hpp"
#include "app/src/updates/download_folder.hpp"
#include "app/src/updates/end_judgement.hpp"
#include "app/src/updates/first_start_marker.hpp"
#include "app/src/updates/folder_lock.hpp"
#include "app/src/updates/install_files.hpp"
#include "app/src/updates/start_record.hpp"
#include "app/src/updates/start_token.hpp"
#include "app/src/updates/start_tree.hpp"
#include "app/src/updates/unsettled_start.hpp"
#include "app/src/updates/update_log.hpp"
#include "rt/src/child_process.hpp"
#include "rt/src/log.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <limits>
#include <unistd.h>

namespace tarnik::app {

namespace fs = std::filesystem;
using install_files::shown;

std::vector<std::string> apply_update_arguments(const fs::path& package, int pid,
                                                const fs::path& state_folder,
                                                const std::vector<std::string>& start,
                                                int locked_folder, const std::string& step_word) {
    std::vector<std::string> out = {std::string(apply_update_argument),
                                    package.string(),
                                    "--wait-pid",
                                    std::to_string(pid),
                                    "--state-folder",
                                    state_folder.string()};
    if (locked_folder >= 0)
        out.insert(out.end(), {"--locked-folder", std::to_string(locked_folder)});
    if (!step_word.empty())
        out.insert(out.end(), {"--step-word", step_word});
    out.push_back("--");
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (start[i] == "--wait-pid") {
            ++i;
            continue;
        }
        out.push_back(start[i]);
    }
    return out;
}

namespace {

// The step's start, with a word of its own where one can be given: without
// it the step still runs, as the only one (a word that can't be written, for
// want of room, stops nothing).
rt::ChildOptions step_start(const fs::path& appimage, const fs::path& package,
                            const fs::path& state_folder, const std::string& data,
                            const std::vector<std::string>& start, const FolderLock& lock,
                            std::optional<StartToken>& word) {
    if (auto given = give_start_token(appimage, MadeStart::ApplyStep, data))
        word = std::move(*given);
    rt::ChildOptions options;
    options.program = appimage.string();
    options.args = apply_update_arguments(package, ::getpid(), state_folder, start, lock.fd(),
                                          word ? word->value : std::string());
    options.keep_fd = lock.fd();
    return options;
}

} // namespace

namespace {

// What the giver of a step's word sees of that step's start while it
// waits for the claim: whether anything of it runs here, and, where it
// ended failing before it took its word, how.
struct StepSeen {
    bool runs = false;
    std::string failed;
};

// Follows the step given `word` until it takes it. None once it has, its
// word is gone (withdrawn as it ended: it ran) or `look` can't tell (none:
// it is left to it); otherwise why it never came up, its word then given
// up, so that a step that comes later touches nothing. Nothing of it
// running here is waited out for `elsewhere`, as a launcher may hand it to
// a service, which brings it up a moment later.
std::optional<std::string> step_never_came(const StartToken& word,
                                           std::chrono::milliseconds elsewhere,
                                           const std::function<std::optional<StepSeen>()>& look) {
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    std::optional<Clock::time_point> nothing_here;
    std::string why;
    for (;;) {
        if (start_token_stands(word) != WordStands::Unclaimed)
            return std::nullopt;
        const auto seen = look();
        if (!seen)
            return std::nullopt;
        const auto now = Clock::now();
        if (!seen->runs) {
            if (!seen->failed.empty()) {
                why = seen->failed;
                break;
            }
            if (!nothing_here)
                nothing_here = now;
            if (now - *nothing_here >= elsewhere) {
                why = fmt::format("nothing of it took its word within {:g} s of its start's end "
                                  "here",
                                  std::chrono::duration<double>(elsewhere).count());
                break;
            }
        }
        if (now - began >= start_token_limit) {
            why = fmt::format("it didn't take its word within {:g} s",
                              std::chrono::duration<double>(start_token_limit).count());
            break;
        }
        ::usleep(20'000);
    }
    if (give_up_start_token(word) != WordStands::Unclaimed)
        return std::nullopt;
    return why;
}

} // namespace

Result<void, std::string> start_apply_step_locked(const fs::path& appimage, const fs::path& package,
                                                  std::uint64_t size, const fs::path& state_folder,
                                                  const std::string& data,
                                                  const std::vector<std::string>& start,
                                                  std::chrono::milliseconds limit,
                                                  std::chrono::milliseconds elsewhere) {
    const auto lock = FolderLock::within(appimage.parent_path(), limit);
    if (!lock)
        return err(fmt::format("another process has held the AppImage's folder {} for over {:g} s, "
                               "so the update isn't applied now: its download waits for a later "
                               "start",
                               shown(appimage.parent_path()),
                               std::chrono::duration<double>(limit).count()));
    // Said on the card of the window that stays open.
    if (auto why = install_blocked(appimage, size, SaidTo::Window))
        return err(std::move(*why));
    std::optional<StartToken> word;
    const auto options = step_start(appimage, package, state_folder, data, start, *lock, word);
    const auto started = rt::start_detached(options);
    if (!started) {
        if (word)
            withdraw_start_token(*word);
        return err(appimage.string() + " couldn't start: " + started.error().message());
    }
    if (!word)
        return {};
    // Detached, it leads its session, which a launcher may leave.
    const pid_t session = *started;
    if (auto why = step_never_came(*word, elsewhere, [session]() -> std::optional<StepSeen> {
            return StepSeen{session_runs(session), {}};
        }))
        return err(fmt::format("the apply step never came up ({}), so the update isn't applied "
                               "now: its download waits for a later start",
                               *why));
    return {};
}

Result<void, std::string> start_asked_step(AskedStep& asked, const fs::path& package,
                                           const fs::path& state_folder, const std::string& data,
                                           const std::vector<std::string>& start,
                                           const FolderLock& lock) {
    const auto options =
        step_start(asked.appimage, package, state_folder, data, start, lock, asked.word);
    asked.tree = std::make_unique<StartTree>();
    if (auto started = asked.tree->start(options); !started) {
        asked.tree.reset();
        if (asked.word)
            withdraw_start_token(*asked.word);
        asked.word.reset();
        return err(asked.appimage.string() + " couldn't start: " + started.error().message());
    }
    return {};
}

ApplyStepArguments read_apply_step_arguments(const std::vector<std::string>& args) {
    ApplyStepArguments step;
    std::size_t options_end = args.size();
    for (std::size_t i = 0; i < args.size(); ++i)
        if (args[i] == "--") {
            options_end = i;
            step.restart.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
    auto number = [](const std::string& text) -> std::optional<int> {
        const auto n = rt::parse_unsigned<std::uint32_t>(text);
        if (!n || *n > std::uint32_t(std::numeric_limits<int>::max()))
            return std::nullopt;
        return static_cast<int>(*n);
    };
    for (std::size_t i = 0; i + 1 < options_end; ++i) {
        if (args[i] == apply_update_argument)
            step.package = fs::path(args[i + 1]);
        else if (args[i] == "--state-folder")
            step.state_folder = fs::path(args[i + 1]);
        else if (args[i] == "--step-word")
            step.step_word = args[i + 1];
        else if (args[i] == "--wait-pid") {
            if (auto pid = number(args[i + 1]); pid && *pid > 0)
                step.wait_pid = *pid;
        } else if (args[i] == "--locked-folder") {
            if (auto fd = number(args[i + 1]); fd && *fd > 2)
                step.locked_folder = *fd;
            else
                step.locked_folder_refused = utf8_lossy(utf8_prefix(args[i + 1], 32));
        }
    }
    return step;
}

namespace {

// Whether the process that asked for the step ended within `limit`.
bool wait_for_end(pid_t pid, std::chrono::milliseconds limit) {
    // The apply step waits for the process that asked for it; it ends in
    // moments once its event loop has stopped. One that doesn't holds the
    // update back, which the log must be able to explain. A zombie has
    // ended: whoever started it may never reap it.
    const auto until = std::chrono::steady_clock::now() + limit;
    bool said = false;
    while (process_runs(pid)) {
        if (!said) {
            updates_log()->info("the update is applied once the Tarnik that asked for it has "
                                "ended pid={}",
                                pid);
            said = true;
        }
        if (std::chrono::steady_clock::now() >= until)
            return false;
        ::usleep(50'000);
    }
    return true;
}

// Whether the error of a build's start says that the build itself can't
// run: not a program for this system, not executable, its interpreter or
// loader missing or broken. Any other (no process or descriptor to spare,
// no memory, arguments too long) is this step's own failure to start it,
// which says nothing of the build.
bool build_cant_run(const std::error_code& e) {
    if (e.category() != std::system_category())
        return false;
    switch (e.value()) {
    case ENOEXEC:
    case EACCES:
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case EISDIR:
    case ELIBBAD:
    case EINVAL:
        return true;
    default:
        return false;
    }
}

// Its pid, which leads its session; -1 when it couldn't start (said).
pid_t start_again(const rt::ChildOptions& options) {
    auto started = rt::start_detached(options);
    if (!started) {
        step_says(spdlog::level::err,
                  fmt::format("{} couldn't start: {}", options.program, started.error().message()));
        return -1;
    }
    return *started;
}

// The build at the path, started as it is after an update that wasn't
// installed: told so on Tarnik's word, it installs nothing, and a later start
// tries again; told too where the AppImage folder's lock was waited out, so
// that it doesn't wait for it once more. Its starter follows that start
// until it has claimed the word, wherever a launcher took it. Whether it
// started.
bool start_untried(rt::ChildOptions options, const fs::path& appimage, const InstallTried& tried,
                   std::chrono::milliseconds elsewhere) {
    auto word = give_start_token(appimage, MadeStart::InstallTried, install_tried_detail(tried));
    if (!word) {
        step_says(spdlog::level::warn,
                  fmt::format("the build at the AppImage's path can't be told that the update "
                              "wasn't installed ({}), so it may try the install once more",
                              word.error()));
        return start_again(options) > 0;
    }
    if (const auto failed = start_followed(options, *word, {}, elsewhere)) {
        step_says(spdlog::level::err,
                  fmt::format("{} couldn't start: {}", options.program, failed->message()));
        return false;
    }
    // Followed until its start took it or ended: a start that took it has
    // read it, and nothing else may, so it leaves nothing in the folder.
    withdraw_start_token(*word);
    return true;
}

// take_back_in_lock in the folder's lock, then the previous build started
// with the new one's arguments. The step's status: 1.
int take_back(const fs::path& appimage, const std::string& version, const std::string& why,
              const std::string& reason, const rt::ChildOptions& start) {
    TakeBack back = TakeBack::Failed;
    {
        const FolderLock lock(appimage.parent_path());
        back = take_back_in_lock(appimage, version, why, reason);
    }
    if (back == TakeBack::Done)
        start_again(start);
    return 1;
}

// What the step says once the marker has gone while it watched; its status:
// 1 when a start of the build took it back. The start that settled it is
// the build's when it was a process of the step's start (`build`), or of the
// session that claimed the build's word (`claim`), where a launcher moved it.
int say_settled(const fs::path& appimage, const std::string& version, const StartTree& build,
                const std::optional<TokenClaim>& claim) {
    std::vector<pid_t> builds = build.seen();
    if (claim && claim->session > 0)
        builds.push_back(claim->session);
    switch (settled_by(appimage, version, builds)) {
    case SettledBy::ItsBuild:
        updates_log()->info("the update has started well, so it is kept version={}", version);
        return 0;
    case SettledBy::AnotherStart:
        updates_log()->info("the update has started well in another start of it, so it is kept "
                            "version={}",
                            version);
        return 0;
    case SettledBy::Nobody:
        // A start of it took it back and says why in its own lines: one
        // that found an earlier start of it ended unsettled, or a build
        // that doesn't say it is V.
        if (rolled_back_version(appimage) == version) {
            step_says(spdlog::level::err,
                      fmt::format("the update to {} was taken back by a start of it; the previous "
                                  "version starts in its place",
                                  version));
            return 1;
        }
        step_says(spdlog::level::warn,
                  fmt::format("the update to {} is left as it is: its first-start marker went "
                              "without a start of it settling it, so this step can't tell how "
                              "it started",
                              version));
        return 0;
    }
    return 0;
}

// Follows another start of the build that recorded itself (one started
// beside the step's own, which handed over to it or ended), named by
// `record`, until it ends or the marker no longer holds its record (it
// settled, or said how it ended): true once it has; false when it hasn't
// within `settle` of its record.
bool follow_other_start(const std::string& record, const fs::path& marker,
                        std::chrono::milliseconds settle) {
    for (;;) {
        if (!running_record(record))
            return true;
        const auto read = read_marker(marker);
        if (!read || read->state != MarkerState::Started || read->third != record)
            return true;
        if (record_age(marker, record) >= settle)
            return false;
        ::usleep(20'000);
    }
}

// What the stop of a first start that hasn't settled came to.
enum class Hung {
    TakenBack,   // stopped, and the previous build is back: it starts
    NotPutBack,  // stopped, and the previous build couldn't be put back (said)
    AnotherFile, // the player's file stands at the path: kept (said)
    Restarts,    // it settled as it was stopped: kept, and started again
    Settled,     // it settled before the stop: nothing was stopped
    Changed,     // its record is no longer the one that hung: judged as it ended
    Unreadable,  // the marker can't be read (`why`): left
};

// The recorded first start `record` of `version` hasn't settled within
// `settle`: it hangs on its way to its window, as every start of it would.
// In the folder's lock, so that no start records itself or notes its end
// meanwhile (a stopped Tarnik waits a moment at most for that lock), what
// of it is in the tree is stopped in order, then the recorded start
// wherever it runs, and the build is taken back.
Hung stop_unsettled(const fs::path& appimage, const std::string& version, StartTree& build,
                    const std::string& record, std::chrono::milliseconds settle, std::string& why) {
    const auto marker = first_start_marker(appimage);
    const FolderLock lock(appimage.parent_path());
    const auto read = read_marker(marker);
    if (!read) {
        if (read.error() == std::errc::no_such_file_or_directory)
            return Hung::Settled;
        why = fmt::format("{}: {}", shown(marker), read_error_text(read.error()));
        return Hung::Unreadable;
    }
    if (read->state != MarkerState::Started || read->third != record || read->version != version)
        return Hung::Changed;
    const auto installed =
        read->installed ? std::optional<FileId>(read->installed->id) : std::nullopt;
    build.stop_in_order(
        [&installed](pid_t pid) { return installed && program_of(pid) == *installed; });
    (void)stop_first_start(record, installed);
    // Its first frame may have come as it was stopped: a good build.
    if (read_marker_state(marker).says == MarkerSays::Gone)
        return Hung::Restarts;
    const auto pid = recorded_pid(record);
    switch (take_back_in_lock(
        appimage, version,
        fmt::format("didn't show its window within {:g} s of recording its first start{}, as a "
                    "build that hangs on its way in doesn't, and was stopped",
                    std::chrono::duration<double>(settle).count(),
                    pid ? fmt::format(" (process {})", *pid) : std::string()),
        unsettled_in_words(settle))) {
    case TakeBack::Done:
        return Hung::TakenBack;
    case TakeBack::Failed:
        return Hung::NotPutBack;
    case TakeBack::AnotherFile:
        return Hung::AnotherFile;
    }
    return Hung::NotPutBack;
}

// The AppImage folder's lock for the step: the one handed on by whoever
// checked the download, or taken now, before the wait, so that no start that
// comes while the one that asked for this ends can install the same download
// beside it. A step without its word (`own`) can't tell another step of the
// same install from itself, and both would hold the one lock handed on: it
// lets that go and takes the lock on a descriptor of its own.
// None where another process held the lock past `limit`.
std::optional<FolderLock> hold_folder(const ApplyStepArguments& step, const fs::path& appimage,
                                      bool own, std::chrono::milliseconds limit) {
    if (step.locked_folder) {
        if (auto lock = FolderLock::adopt(*step.locked_folder, appimage.parent_path())) {
            if (!own)
                return lock;
            lock->release();
            return FolderLock::within(appimage.parent_path(), limit);
        }
        step_says(spdlog::level::warn,
                  fmt::format("the lock handed to this step (descriptor {}) isn't one of the "
                              "AppImage's folder {}, so the step takes that lock itself",
                              *step.locked_folder, shown(appimage.parent_path())));
    } else if (step.locked_folder_refused) {
        step_says(spdlog::level::warn,
                  fmt::format("the lock handed to this step (\"{}\") isn't a descriptor it can "
                              "use, so the step takes that lock itself",
                              *step.locked_folder_refused));
    }
    return FolderLock::within(appimage.parent_path(), limit);
}

// An update the step didn't install: a stale download goes, and the build
// at the path starts as it is, told not to try again. The step's status.
int not_installed(const InstallRefused& refused, const fs::path& appimage,
                  const Result<DownloadFolder, std::string>& downloads, const fs::path& name,
                  const rt::ChildOptions& options, std::chrono::milliseconds elsewhere) {
    // The version tried, for the line and for the start made now.
    const auto& tried = refused.version;
    if (refused.why == InstallRefused::Why::Stale && downloads) {
        // Weighed against the build installed, which is this one: the
        // download can never be installed, so it goes, and the build at
        // the path starts as it is.
        drop_download(*downloads, name);
        updates_log()->info("a download that can't be installed any more was removed: {} ({})",
                            downloads->shown(name), refused.text);
        start_untried(options, appimage, {tried, false, {}}, elsewhere);
        return 0;
    }
    step_says(spdlog::level::err,
              fmt::format("the update{} couldn't be installed: {}; the installed version starts "
                          "as it is, and a later start tries again",
                          tried.empty() ? std::string() : " to " + tried, refused.text));
    // The Tarnik that comes back says why on its card, in the window's words,
    // rather than offer the same install again.
    start_untried(options, appimage, {tried, false, refused.to_window()}, elsewhere);
    return 1;
}

// The step no longer watches the first start of `version`, which runs on:
// its end is the build's own from here.
void let_go_unwatched(const fs::path& appimage, const std::string& version) {
    if (const auto problem = stop_watching_first_start(appimage, version); !problem.empty())
        step_says(spdlog::level::warn, problem);
}

// What the step makes of the watch of its build, `version` installed at
// `appimage`: the step's status. `keep_download` is set where the download
// is still wanted.
// `build` goes before the previous build is started: that is no part of the
// build's.
int judge_watched(const fs::path& appimage, const std::string& version,
                  std::optional<StartTree>& build, const FirstStartWatch& seen,
                  const rt::ChildOptions& options, const StepLimits& limits, bool& keep_download) {
    using Kind = FirstStartWatch::Kind;
    switch (seen.kind) {
    case Kind::Settled:
        return say_settled(appimage, version, *build, seen.claim);
    case Kind::Running:
        let_go_unwatched(appimage, version);
        updates_log()->info("the update has started; its first start settles it version={}",
                            version);
        return 0;
    case Kind::Unwatched:
        let_go_unwatched(appimage, version);
        step_says(spdlog::level::warn,
                  fmt::format("the update to {} is left to run: its start can't be followed: {}",
                              version, seen.error.message()));
        return 0;
    case Kind::Unreadable:
        step_says(spdlog::level::warn,
                  fmt::format("the update to {} is left to run: its first-start marker can't be "
                              "read: {}",
                              version, seen.why));
        return 0;
    case Kind::Silent:
        build.reset();
        return take_back(appimage, version,
                         fmt::format("didn't record its start within {:g} s and was stopped",
                                     std::chrono::duration<double>(limits.start).count()),
                         fmt::format("it hung on its way in for {:g} s and was stopped",
                                     std::chrono::duration<double>(limits.start).count()),
                         options);
    case Kind::Unsettled:
    case Kind::Ended:
        break;
    }
    const auto marker = first_start_marker(appimage);
    BuildEnd end = seen.end;
    // The start that hung, once it has had its limit; then what came of it
    // is judged as its end.
    std::optional<std::string> hung;
    if (seen.kind == Kind::Unsettled)
        hung = seen.record;
    for (;;) {
        if (hung) {
            std::string why;
            const auto stopped =
                stop_unsettled(appimage, version, *build, *hung, limits.settle, why);
            hung.reset();
            switch (stopped) {
            case Hung::TakenBack:
                build.reset();
                start_again(options);
                return 1;
            case Hung::NotPutBack:
                return 1;
            case Hung::AnotherFile:
                return 0;
            case Hung::Restarts:
                build.reset();
                updates_log()->info("the update's first start showed its window as it was "
                                    "stopped, so the update is kept, and starts again version={}",
                                    version);
                start_again(options);
                return 0;
            case Hung::Settled:
                return say_settled(appimage, version, *build, seen.claim);
            case Hung::Unreadable:
                step_says(spdlog::level::warn,
                          fmt::format("the update to {} is left as it is: its first-start marker "
                                      "can't be read: {}",
                                      version, why));
                return 0;
            case Hung::Changed:
                // Its start ended or handed over just now: judged as that.
                (void)build->runs();
                end =
                    build->root_exit()
                        ? BuildEnd{build->root_exit(), rt::describe_child_exit(*build->root_exit())}
                        : BuildEnd{std::nullopt, "its start, which the step watched"};
                break;
            }
        }
        const auto verdict = judge_end(appimage, version, end);
        switch (verdict.kind) {
        case EndVerdict::Kind::Kept:
            return say_settled(appimage, version, *build, seen.claim);
        case EndVerdict::Kind::Undecided:
            updates_log()->info("the update's {}; its next start settles the update version={}",
                                verdict.said, version);
            return 0;
        case EndVerdict::Kind::LeftToRun:
            // A later start of it, which this one handed over to: followed
            // to its own end, and judged as this one would have been, or
            // stopped as one that hangs.
            if (!follow_other_start(verdict.other_record, marker, limits.settle)) {
                hung = verdict.other_record;
                continue;
            }
            // The recorded start itself, where it outlived its runtime (the
            // build killed its parent) and came to the step: its own end.
            (void)build->runs();
            if (const auto own = build->exit_of(verdict.other))
                end = BuildEnd{own, rt::describe_child_exit(*own)};
            else
                end = BuildEnd{std::nullopt, "a later start of it, which the step followed"};
            continue;
        case EndVerdict::Kind::Unreadable:
            step_says(spdlog::level::warn,
                      fmt::format("the update to {} is left as it is: its first-start marker "
                                  "can't be read: {}",
                                  version, verdict.said));
            return 0;
        case EndVerdict::Kind::TakenBack:
            build.reset();
            start_again(options);
            return 1;
        case EndVerdict::Kind::PutBackStopped:
            keep_download = verdict.keep_download;
            return verdict.noted ? 1 : 0;
        case EndVerdict::Kind::NotPutBack:
            return 1;
        case EndVerdict::Kind::AnotherFile:
            return 0;
        }
        return 1;
    }
}

// The build `version`, just installed at `appimage`, started with Tarnik's
// word (`word`, given in the folder's lock; an error where it couldn't be)
// and watched until its first start can be judged, then judged. The step's
// status.
int start_and_judge(const fs::path& appimage, const std::string& version,
                    const rt::ChildOptions& options, const Result<StartToken, std::string>& word,
                    const DownloadFolder& downloads, const fs::path& name,
                    const StepLimits& limits) {
    bool keep_download = false;
    // Once judged, the download goes, and with it any row of stops before
    // the record: only a first such stop leaves the update to be installed
    // again.
    struct DropsDownload {
        const DownloadFolder& folder;
        const fs::path& name;
        const fs::path& appimage;
        const bool& keep;
        ~DropsDownload() {
            if (keep)
                return;
            drop_download(folder, name);
            std::error_code ec;
            fs::remove(unrecorded_stop_note(appimage), ec);
        }
    } drops{downloads, name, appimage, keep_download};
    // Our own child, so that its end is seen; in a session of its own, as
    // a detached start would be, since it outlives this step.
    auto watched = options;
    // Told on Tarnik's word that it is the build this step installed: where
    // whatever runs the AppImage names no file to it, it is still the start
    // to judge. The word goes with the step: a later start is an ordinary one.
    watched.environment = rt::current_environment();
    std::optional<StartToken> given;
    if (word) {
        given = *word;
        watched.environment->push_back(given->entry());
    } else {
        step_says(spdlog::level::warn,
                  fmt::format("the update's build can't be told that this step started it ({}), "
                              "so where it can't tell which file it runs it starts the installed "
                              "file in its place",
                              word.error()));
    }
    struct Withdrawn {
        const std::optional<StartToken> word;
        ~Withdrawn() {
            if (word)
                withdraw_start_token(*word);
        }
    } withdrawn{given};
    // Looked at before it starts, for a start that ends before the step
    // can see what it runs.
    const auto own_code = runs_by_its_own_code(appimage);
    // Whatever comes of it is followed while the step watches it, and only
    // then: the previous build it may start after a take-back is no part
    // of the build's.
    std::optional<StartTree> build(std::in_place);
    auto pid = build->start(watched);
    if (!pid && !build_cant_run(pid.error())) {
        // Nothing of the build was tried: it stays, and its next start is
        // its first.
        step_says(spdlog::level::err,
                  fmt::format("the update to {} is installed, but couldn't be started: {}; it "
                              "starts with Tarnik's next start",
                              version, pid.error().message()));
        return 1;
    }
    if (!pid) {
        build.reset();
        return take_back(appimage, version, fmt::format("can't be run ({})", pid.error().message()),
                         fmt::format("it can't run here ({})", pid.error().message()), options);
    }
    BuildWatch watch{first_start_marker(appimage), started_program(*pid, own_code), given,
                     limits.start, limits.settle};
    if (watch.program == StartedProgram::Launcher)
        updates_log()->info("what stands at the AppImage's path doesn't run the installed file "
                            "itself, so it is taken for a launcher: the update's own start is "
                            "watched, not how the launcher ends version={}",
                            version);
    const auto until = std::chrono::steady_clock::now() + limits.start;
    const auto seen = watch_first_start(
        *build, watch, [until] { return std::chrono::steady_clock::now() >= until; });
    return judge_watched(appimage, version, build, seen, options, limits, keep_download);
}

} // namespace

StepAsked follow_asked_step(AskedStep& asked, const std::function<void()>& let_go,
                            const std::string& version, const std::vector<std::string>& start,
                            std::chrono::milliseconds elsewhere) {
    if (let_go)
        let_go();
    // Without a word nothing tells when it came: it is left to it, as the
    // only one.
    if (!asked.word || !asked.tree)
        return StepAsked::Up;
    const auto why = step_never_came(*asked.word, elsewhere, [&asked]() -> std::optional<StepSeen> {
        const auto runs = asked.tree->runs();
        if (!runs)
            return std::nullopt; // it can't be followed: it is left to it
        StepSeen seen{*runs, {}};
        if (const auto& root = asked.tree->root_exit(); !*runs && root && !root->success())
            seen.failed =
                "it ended with " + rt::describe_child_exit(*root) + " before it took its word";
        return seen;
    });
    if (!why)
        return StepAsked::Up;
    asked.tree.reset();
    step_says(spdlog::level::err,
              fmt::format("the apply step that this start asked for to install {} never came up "
                          "({}), so the installed build starts as it is in this start's place, "
                          "and a later start tries the install again",
                          version, *why));
    rt::ChildOptions options;
    options.program = asked.appimage.string();
    options.args = start;
    const InstallTried tried{
        version, false,
        fmt::format("the apply step never came up ({}), so the update wasn't installed", *why)};
    return start_untried(options, asked.appimage, tried, elsewhere) ? StepAsked::BuildStarted
                                                                    : StepAsked::NothingStarted;
}

int run_apply_update(const std::vector<std::string>& args, const std::optional<ApplyTrust>& trust,
                     const StepLimits& limits, const StartImage& image) {
    const auto step = read_apply_step_arguments(args);
    if (!step.package) {
        step_says(spdlog::level::err, "the update to apply isn't named");
        return 2;
    }
    // Nothing to do without an AppImage, and nothing waited for: the start
    // that asked follows this step, and starts the build itself once it has
    // ended.
    const auto appimage = appimage_from_environment();
    if (!appimage) {
        step_says(spdlog::level::err, "there is no AppImage to update");
        return 1;
    }
    // Only one step of an install goes on: a launcher at the path that ran
    // this one twice has started another with the same word. This one
    // touches nothing, the lock it shares with that one least of all.
    std::string data;
    std::optional<std::string> held_word;
    bool own_lock = false;
    if (step.step_word) {
        auto word = claim_step_word(*appimage, *step.step_word);
        data = std::move(word.detail);
        switch (word.outcome) {
        case StepWord::Outcome::Claimed:
            held_word = step.step_word;
            break;
        case StepWord::Outcome::End:
            updates_log()->info("{}: {}",
                                word.why == WordRefused::TakenByAnother
                                    ? "this apply step ends, as another takes the install"
                                    : "this apply step ends, touching nothing",
                                word.refused);
            return 0;
        case StepWord::Outcome::GoOn:
            step_says(spdlog::level::warn,
                      fmt::format("this apply step goes on without its word ({}), and takes the "
                                  "AppImage folder's lock on its own, which keeps installs apart",
                                  word.refused));
            own_lock = true;
            if (word.noted)
                held_word = step.step_word;
            break;
        }
    }
    // While it stands, a start that takes the folder's lock before this step
    // does (a launcher ran this step where the lock couldn't follow) leaves
    // the install to it: it goes with the step.
    struct StepWordWithdrawn {
        const fs::path& appimage;
        const std::optional<std::string>& word;
        ~StepWordWithdrawn() {
            if (word)
                withdraw_step_word(appimage, *word);
        }
    } step_word_withdrawn{*appimage, held_word};
    rt::ChildOptions options;
    options.program = appimage->string();
    options.args = step.restart;
    // Held from here to the rename. Another process that holds it for good
    // (stopped in its check) holds back no Tarnik: once the one that asked
    // has ended, the build at the path starts as it is, told the install was
    // tried, and the download waits for a later start.
    auto held = hold_folder(step, *appimage, own_lock, limits.lock);
    if (!held) {
        step_says(spdlog::level::err,
                  fmt::format("another process has held the AppImage's folder {} for over {:g} s, "
                              "so the update isn't installed now: the installed version starts "
                              "as it is, and a later start tries again",
                              shown(appimage->parent_path()),
                              std::chrono::duration<double>(limits.lock).count()));
        if (step.wait_pid)
            (void)wait_for_end(static_cast<pid_t>(*step.wait_pid), limits.asker);
        start_untried(options, *appimage,
                      {{},
                       true,
                       fmt::format("another process held the AppImage's folder {} for over {:g} s, "
                                   "so the update wasn't installed",
                                   shown(appimage->parent_path()),
                                   std::chrono::duration<double>(limits.lock).count())},
                      limits.elsewhere);
        return 1;
    }
    auto& lock = *held;
    // A Tarnik that doesn't end holds the lock here, and every start with
    // it: the step gives up in the end and leaves the download to a later
    // start, which it doesn't start itself while that Tarnik runs.
    if (step.wait_pid && !wait_for_end(static_cast<pid_t>(*step.wait_pid), limits.asker)) {
        lock.release();
        step_says(spdlog::level::warn,
                  fmt::format("the Tarnik that asked for the update (pid {}) hasn't ended within "
                              "{:g} s, so the update isn't installed now: its download waits for a "
                              "later start",
                              *step.wait_pid, std::chrono::duration<double>(limits.asker).count()));
        return 1;
    }
    if (runs_installed(*appimage, image) == RunsInstalled::No) {
        lock.release();
        updates_log()->info("the AppImage was replaced while the update waited: another start "
                            "installed an update, which starts in its place");
        start_again(options);
        return 0;
    }
    // Opened once, refusing a link at its name: the download is read, and
    // later removed, through it.
    auto downloads = DownloadFolder::open_existing(step.package->parent_path());
    const auto name = step.package->filename();
    using Applied = Result<std::string, InstallRefused>;
    auto applied =
        !trust ? Applied(err(InstallRefused{
                     InstallRefused::Why::Failed, "the update feed's key isn't known", {}, {}}))
        : !downloads
            ? Applied(err(InstallRefused{InstallRefused::Why::Failed, downloads.error(), {}, {}}))
            : apply_update_file(*downloads, name, *appimage, *trust, FolderLocked::Yes,
                                FirstStartWatched::ByThisProcess,
                                step.step_word ? start_token_file(*appimage, *step.step_word)
                                               : fs::path());
    if (!applied) {
        lock.release();
        return not_installed(applied.error(), *appimage, downloads, name, options,
                             limits.elsewhere);
    }
    // The word for the build this step starts is there before the lock goes:
    // a start that finds the install in the lock finds that its start is
    // under way too, and leaves the hand-on to it.
    const auto word = give_start_token(*appimage, MadeStart::StepBuild, data);
    lock.release();
    return start_and_judge(*appimage, *applied, options, word, *downloads, name, limits);
}

} // namespace tarnik::app

#pragma once
// The apply step: the process that installs a downloaded update over the
// AppImage (apply.hpp), starts the new build and watches its first start
// (build_watch.hpp) until that is judged (end_judgement.hpp). Whoever asks
// for an install starts it (start_apply_step_locked for Restart and
// update, start_asked_step for a start); the program runs it when
// its first argument is apply_update_argument.
// Blocking file and process work.

#include "app/src/updates/apply.hpp"
#include "app/src/updates/start_image.hpp"
#include "app/src/updates/start_token.hpp"
#include "app/src/updates/start_tree.hpp"
#include "app/src/updates/unsettled_start.hpp"
#include "rt/src/result.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

// The first argument of the apply step: "--apply-update <package>
// --wait-pid <pid>".
inline constexpr std::string_view apply_update_argument = "--apply-update";

// The apply step's arguments: "--apply-update <package> --wait-pid <pid>
// --state-folder <folder> [--locked-folder <fd>] [--step-word <word>] --"
// and then the arguments the new version starts with (`start` without its
// own "--wait-pid"). The state folder is the program's, whose log the step
// writes to; the locked folder the AppImage folder's lock, handed on
// (folder_lock.hpp); the word the step's own (start_token.hpp), which only
// one step takes.
std::vector<std::string> apply_update_arguments(const std::filesystem::path& package, int pid,
                                                const std::filesystem::path& state_folder,
                                                const std::vector<std::string>& start,
                                                int locked_folder = -1,
                                                const std::string& step_word = {});

class FolderLock;

// How long whoever is to install a download waits for the AppImage folder's
// lock where it takes it itself (Restart and update, or a step the lock
// couldn't be handed to): past it, another process holds it stopped or hung
// (a start in its check holds it for moments, and a step for its asker's
// end and an install), and the install waits for a later start.
inline constexpr std::chrono::milliseconds apply_lock_limit = std::chrono::seconds(60);

// Restart and update: starts the apply step for `package` (of `size`
// bytes) from the AppImage at `appimage`, with the AppImage folder's lock
// handed on and a word of its own that only one step takes (a launcher at
// the path that runs what it is given twice starts two steps, of which the
// second ends at once). `data` is the data folder of the running Tarnik
// that asks, `start` its arguments; the step is never its child.
// - It takes the lock itself, within `limit`: a process that holds it past
//   that (a start stopped in its check) has the update wait for a later
//   start, which the error says, rather than the click wait for ever.
// - In the lock it asks the install's own checks first (install_blocked):
//   an update that can't go in starts no step, and the error says why,
//   with what lets it through, to the window that stays open. The step
//   weighs the same need, the word given it here counted in it.
// - The step it starts is followed until it takes its word, which counts
//   meanwhile: the Tarnik that asked ends only then, so the step's word is
//   its own. One that never comes up (its start ended and nothing of it
//   took the word within `elsewhere`, or start_token_limit passed) has its
//   word given up (removed), so that it touches nothing should it come
//   later, and the error says so: the window stays, and the download waits.
Result<void, std::string>
start_apply_step_locked(const std::filesystem::path& appimage, const std::filesystem::path& package,
                        std::uint64_t size, const std::filesystem::path& state_folder,
                        const std::string& data, const std::vector<std::string>& start,
                        std::chrono::milliseconds limit = apply_lock_limit,
                        std::chrono::milliseconds elsewhere = start_elsewhere_limit);

// The apply step a start asks for before its window, which it follows until
// the step takes its word: the word counts while its giver follows, so a
// start that comes meanwhile leaves the install to that step, and a step
// that never comes up (it ended first, a launcher dropped it) holds no start
// back.
struct AskedStep {
    std::filesystem::path appimage;
    std::optional<StartToken> word; // none where it couldn't be given
    std::unique_ptr<StartTree> tree;
};

// Starts the step with a word of its own and `lock` handed on, as
// start_apply_step_locked does, but as this process's child, in a
// StartTree of `asked`; why it couldn't.
Result<void, std::string> start_asked_step(AskedStep& asked, const std::filesystem::path& package,
                                           const std::filesystem::path& state_folder,
                                           const std::string& data,
                                           const std::vector<std::string>& start,
                                           const FolderLock& lock);

enum class StepAsked {
    Up,             // it took its word, or goes on without it: it installs and starts the Tarnik
    BuildStarted,   // it never came up: the build at the path started in its place (said)
    NothingStarted, // it never came up, and the build at the path couldn't start (said)
};

// Follows the asked step, once `let_go` has run (what the asker lets go for
// it and for a start that comes meanwhile: its data folder), until it takes
// its word (a step whose word's lock is held elsewhere notes its claim
// unlocked). Where it never comes up (its start ended, failing, before it
// took its word; nothing of it runs here and `elsewhere` has passed; or
// start_token_limit has), its word
// is given up, so that a step that comes later touches nothing, that is
// said, and the build at the AppImage's path starts as it is with `start`,
// told that the install of `version` was tried, and is followed as the step
// was (`elsewhere` once nothing of it runs here): a click always leaves a
// Tarnik running.
StepAsked follow_asked_step(AskedStep& asked, const std::function<void()>& let_go,
                            const std::string& version, const std::vector<std::string>& start,
                            std::chrono::milliseconds elsewhere = start_elsewhere_limit);

// The apply step's arguments read back.
struct ApplyStepArguments {
    std::optional<std::filesystem::path> package;
    std::optional<int> wait_pid;
    std::optional<std::filesystem::path> state_folder;
    std::optional<int> locked_folder;
    // "--locked-folder" with what no descriptor of the lock can be.
    std::optional<std::string> locked_folder_refused;
    std::optional<std::string> step_word;
    std::vector<std::string> restart;
};
ApplyStepArguments read_apply_step_arguments(const std::vector<std::string>& args);

// How long the apply step gives the new build to record its first start,
// the first thing it does once it runs. One that neither does nor ends in
// that time hangs on its way in (its loader, its runtime): it is stopped
// and taken back, or every start of it would hang the same way.
inline constexpr std::chrono::milliseconds first_start_limit = std::chrono::seconds(60);

// How long the apply step waits for the Tarnik that asked for it to end, as
// the client's own --wait-pid does. One that hangs on its way out would
// hold the AppImage folder's lock, and every start waiting for it.
inline constexpr std::chrono::milliseconds asker_end_limit = std::chrono::seconds(30);

// How long the apply step waits for what it waits for.
struct StepLimits {
    std::chrono::milliseconds start = first_start_limit; // its build's record of its start
    // From that record to the first start's settle (unsettled_start.hpp).
    std::chrono::milliseconds settle = first_start_settle_limit;
    std::chrono::milliseconds asker = asker_end_limit; // the end of the Tarnik that asked
    std::chrono::milliseconds lock = apply_lock_limit; // the folder's lock, taken itself
    // A start of the build at the path that it makes as it is, to claim its
    // word once nothing of it runs here (start_followed).
    std::chrono::milliseconds elsewhere = start_elsewhere_limit;
};

// The apply step as its own process: holds the AppImage folder's lock
// (handed on, or its own, within `limits.lock`: past it another process
// holds it, and the build at the path starts as it is once --wait-pid has
// ended, told the install was tried) from its start, waits for --wait-pid to
// end (within `limits.asker`: past it the lock goes, nothing is installed or
// started, and the download waits for a later start), applies the package
// to $APPIMAGE, releases the lock and starts the new
// build with the arguments after "--", then watches it until its first
// start settles, its start ends, or `limits.start` passes (watch_first_start:
// where the program at the path is a launcher, the build's start is watched
// rather than the launcher), and judges its end (judge_end). A build that can't be run or hangs
// before it records its start is taken back too: the previous build is put back, noted as taken
// back and started with the same arguments. Where the AppImage is no
// longer the file this step began from, another start installed an update
// meanwhile: nothing is installed over it, and it starts as any later
// start would. An update it doesn't install starts the build at the path
// as it is, told (TARNIK_INSTALL_TRIED) not to try again: one that failed
// is said once with what would let it through; a stale download goes.
// Its exit status: 0 unless the build was taken back, or the update
// couldn't be installed or started. What it says goes to standard error and, once the
// program's log is set up, to the log. Without a key (the feed's settings
// can't be read) nothing is applied and the old version starts again.
// `image` is what this process was told of the AppImage file it runs.
int run_apply_update(const std::vector<std::string>& args, const std::optional<ApplyTrust>& trust,
                     const StepLimits& limits = {}, const StartImage& image = {});

} // namespace tarnik::app

#pragma once
// Tarnik's word to a start it makes itself: the apply step's start of the
// build it installed, a start made in another's place (a hand-on), and the
// start made after an install that didn't happen. Each carries a word in a
// variable of its own, and the word counts only when Tarnik gave it for
// this AppImage: a random value whose file Tarnik wrote beside the AppImage
// (".<name>.start-<32 hex digits>", the owner's alone), of this boot.
//
// The first start that shows a word claims it for its session, named by
// its leader and that leader's start, so that a session whose number the
// kernel gives again counts for nothing; a later start counts only in the
// same session. A launcher that runs the build twice, or in the background
// of a script that has ended, keeps its session, so each of its starts
// counts; a value left in a player's shell, copied from another process or
// made up counts for nothing. A start that can't see its session (a pid
// namespace whose session leader stays outside it, as a sandbox that keeps
// its caller's session gives) claims it for its own process instead: it
// holds for that process alone.
//
// A word counts only while it can, and one test says so for the claim, for
// a start that would hand on or waits for another's hand-on, and for the
// sweep: claimed, while the start that claimed it runs; unclaimed, while it
// is younger than `start_token_limit`, its giver runs and hasn't given it
// up. The giver follows whatever came of the start it made, in whatever
// group or session that moved into, until the start claims the word or
// nothing of it is left (start_followed; the apply step watches its build
// so, and a start follows the apply step it asked for, follow_asked_step):
// a kill or a cut that ends the start, or the giver, leaves a word that no
// start can claim and no start waits for.
//
// A word is never removed by the start that shows it (a launcher's second
// start shows it too): whoever gave it withdraws it once it is done with
// it (the apply step), and each start sweeps away those that can no longer
// count (drop_spent_start_tokens), in the word's lock, as the claim is made.
// Blocking file work.

#include "rt/src/child_process.hpp"
#include "rt/src/result.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tarnik::app {

// The starts Tarnik makes, each with its variable.
enum class MadeStart {
    StepBuild,    // TARNIK_STEP_BUILD: the build the apply step installed, which it watches
    HandedOn,     // TARNIK_HANDED_ON: the installed build, started in the place of another start
    InstallTried, // TARNIK_INSTALL_TRIED: the build at the path after an install that didn't happen
    // --step-word: the apply step a start or a running Tarnik starts to
    // install a download, which only one step may take (claim_step_word).
    ApplyStep,
};

std::string_view made_start_variable(MadeStart kind);

// The detail of an InstallTried word: the version tried (empty where the
// step never read the download), whether the step that gives it gave up
// waiting for the AppImage folder's lock first, which the start it makes
// then doesn't wait for again, and what the step said of the install it
// didn't make, as a window says it (InstallRefused::to_window): the Tarnik
// it starts shows that on its About card and status line rather than offer
// Restart and update again. A version never holds a space; the refusal is
// the rest of the line, cut to install_refused_limit.
struct InstallTried {
    std::string version;
    bool folder_held = false;
    std::string refused;
};
inline constexpr std::size_t install_refused_limit = 1500;
std::string install_tried_detail(const InstallTried& tried);
InstallTried install_tried_of(std::string_view detail);

// How long a word waits for the start it was given to: the apply step gives
// its build a minute to record itself, and a launcher that takes longer than
// this to bring the build up has hung.
inline constexpr std::chrono::milliseconds start_token_limit = std::chrono::seconds(120);

// A word given, and its file.
struct StartToken {
    MadeStart kind = MadeStart::StepBuild;
    std::string value;
    std::filesystem::path file;
    std::int64_t made = 0; // when it was given, in milliseconds since the boot
    // "NAME=value", for the environment of the start it is given to.
    std::string entry() const;
};

// The file of the word `value` beside `appimage`; empty for what isn't a
// word Tarnik gives.
std::filesystem::path start_token_file(const std::filesystem::path& appimage,
                                       std::string_view value);

// Writes a new word beside `appimage`. `detail`: for InstallTried the
// version tried (install_tried_detail); for HandedOn the data folder of the
// start that hands on (hand_on_under_way). Gives why it couldn't be written.
Result<StartToken, std::string> give_start_token(const std::filesystem::path& appimage,
                                                 MadeStart kind, std::string_view detail = {});

// How long the giver of a word waits for the start it made (the apply step
// too) to claim it once nothing of that start runs here any more: a
// launcher at the path that handed it to another process (a service
// manager) has it brought up within moments, and one that dropped it never
// will.
inline constexpr std::chrono::milliseconds start_elsewhere_limit = std::chrono::seconds(10);

// Starts `options` as the start `word` was given to, the word added to this
// process's environment, in a StartTree; the word is withdrawn when it
// can't start, and why is given. Once it runs and `let_go` has run (what
// the giver lets go for it, which may be none), the giver follows whatever
// came of it until it claims the word (or the word is gone), nothing of it
// has run here for `elsewhere`, or start_token_limit has passed since the
// word was given. An unclaimed word counts while its giver runs, so it ends
// with the last process that could claim it, whatever group or session that
// moved into, or whatever process a launcher handed it to.
std::optional<std::error_code>
start_followed(rt::ChildOptions options, const StartToken& word,
               const std::function<void()>& let_go = {},
               std::chrono::milliseconds elsewhere = start_elsewhere_limit);

// How long a claim or a sweep waits for a word's file lock, which each holds
// for a read and a write: another process that holds it longer was stopped
// or hangs in its claim. The claim then counts for nothing, and the sweep
// leaves that word as it is.
inline constexpr std::chrono::milliseconds token_lock_limit = std::chrono::seconds(2);

// Who claimed a word: the session of the start that did, named by its
// leader's start so that a session whose number the kernel gives again
// counts for nothing; or, for a start that can't see its own session, that
// start's process. A pid namespace whose session leader stays outside it (a
// sandbox that keeps its caller's session) shows every session as 0, which
// names none.
struct TokenClaim {
    pid_t session = 0; // > 0: the session
    // Whether the claim named the leader ("claimed <sid> <since>", or "-"
    // for a leader that had ended by then); a claim of an earlier build names
    // the session alone.
    bool leader_named = false;
    std::optional<std::uint64_t> leader_since;
    std::string record; // session 0: the start's record (start_record.hpp)
    // Of one start: the same session (its number is that session's while it
    // runs, whatever its leader did since), or the same process.
    bool same_start(const TokenClaim& o) const;
    // Whether the start that claimed it runs: a process of that session, or
    // that process, wherever it came from.
    bool runs() const;
};

// The word's claim as it stands; none while no start has claimed it, or once
// its file is gone.
std::optional<TokenClaim> start_token_claim(const StartToken& token);

// Removes the word's file: no later start counts by it.
void withdraw_start_token(const StartToken& token);

// Why a start shown a word doesn't hold it.
enum class WordRefused {
    // Not Tarnik's word for this start, or one that can't count any more.
    CountsForNothing,
    // Another process held its lock past token_lock_limit (stopped or hung
    // in its claim): nothing can be told of it, and it is never taken for a
    // claim, this start's or another's.
    Busy,
    // Tarnik's word for this start, never claimed, which can't count any
    // more: its giver ended before it came, or its time passed.
    Spent,
    // The apply step's word, which another step of the same install took.
    TakenByAnother,
    // The apply step's word, which its giver gave up waiting for: it started
    // the build at the path itself (give_up_start_token).
    GivenUp,
};

// What a start makes of `value`, the variable of `kind` it was given: the
// word's detail when it holds, claimed for this start's session if no start
// had claimed it; otherwise why it counts for nothing, as the start says it
// once.
struct TokenHeld {
    bool holds = false;
    std::string detail;  // holds; for a word whose lock is busy, as read without it
    std::string refused; // otherwise
    WordRefused why = WordRefused::CountsForNothing; // otherwise
    // The apply step's word, Busy: its claim was written unlocked.
    bool noted = false;
    // The process that gave it (its start record), where it is Tarnik's word
    // for this start as far as can be told: it holds, or its lock is busy
    // and, as read without it, it is unclaimed and can count. Empty
    // otherwise.
    std::string giver;
};
TokenHeld take_start_token(const std::optional<std::filesystem::path>& appimage, MadeStart kind,
                           std::string_view value);

// Takes the apply step's word, once: the first step that shows it claims it
// for its own process, and the word counts while that step runs. A step
// shown a word that another step of the same install took (a launcher that
// ran the step twice), whose giver gave up waiting for it, or that isn't
// Tarnik's, ends touching nothing. One whose word can't be locked, or whose
// giver ended before it came (a Tarnik that restarted to update, where a
// service manager was slow to bring the step up), goes on without it, on an
// AppImage folder's lock of its own, which keeps installs apart: no one
// else is left to start a Tarnik. A step whose word's lock is held elsewhere
// notes its claim all the same, unlocked, where no other is there, so that
// the start that asked, which follows it until it claims, can end: nothing
// else writes the word while that lock is held, the sweep included. The step
// that holds it, or noted its claim, withdraws it as it ends
// (withdraw_step_word).
struct StepWord {
    enum class Outcome {
        Claimed, // the step holds it
        GoOn,    // the step goes on without it (`refused` says why)
        End,     // the step ends, touching nothing (`refused` says why)
    };
    Outcome outcome = Outcome::GoOn;
    std::string detail; // the data folder of the start that asked, where it could be read
    std::string refused;
    WordRefused why = WordRefused::CountsForNothing; // GoOn, End
    // GoOn where the word's lock was held elsewhere: the step noted its claim
    // unlocked, and withdraws the word as it ends.
    bool noted = false;
};
StepWord claim_step_word(const std::filesystem::path& appimage, std::string_view value);
void withdraw_step_word(const std::filesystem::path& appimage, std::string_view value);

// A word as its giver, which follows the start it was given to, sees it.
enum class WordStands {
    Unclaimed,
    Claimed,
    Gone, // withdrawn, swept or unreadable
};
WordStands start_token_stands(const StartToken& token);

// The giver's end of its wait for a claim that never came: in the word's
// lock, unless a start claimed it meanwhile, the word's file goes, so that a
// start shown it later counts for nothing (the apply step ends touching
// nothing: a claim finds no file, or, waiting for the lock meanwhile, one
// removed) and nothing is left beside the AppImage. Nothing is written, so
// that a full disk gives it up as well. What stands: Claimed (it came after
// all), Unclaimed (given up now), or Gone; a lock held elsewhere past its
// limit, by a process stopped in its claim, has the file removed all the
// same, and is said as Unclaimed, unless a step behind that lock noted its
// claim unlocked (Claimed).
WordStands give_up_start_token(const StartToken& token);

// Whether an apply step for the data folder `data` is under way: its word,
// given by the start that asked for it, is fresh and unclaimed while its
// giver follows it, or claimed by a step that runs. Where a launcher at the
// AppImage's path runs the step elsewhere than as the asker's child (a
// service manager), the AppImage folder's lock can't be handed to it, and a
// start that takes the lock meanwhile finds this instead: it leaves the
// install to it.
// What a start was shown of Tarnik's words, which are never another start's
// hand-on to it: the words themselves, and the processes that gave them to
// it (TokenHeld::giver). A word given or claimed by one of those is of the
// making of this start too: the apply step's own word, claimed by the step
// that started this start, is that step, never another start's hand-on.
struct OwnWords {
    std::vector<std::string> values;
    std::vector<std::string> givers;
};

// `own`: what this start was shown: the step that started this start (its
// build, whose record may have found the disk full) is never another's
// install under way.
bool apply_step_under_way(const std::filesystem::path& appimage, std::string_view data,
                          const OwnWords& own = {});

// Whether a hand-on given for the data folder `data` is under way: its word,
// or that of the apply step's start of the build it installed for `data`,
// or that of an apply step for `data` (apply_step_under_way), can still
// count. A start that would hand on then leaves it to that one,
// so that a launcher that runs the build twice makes one hand-on, not two.
// `own`: what this start was shown, which is never another start's to it: a
// start never hands its link to a word it failed to claim, nor to the step
// that started it.
bool hand_on_under_way(const std::filesystem::path& appimage, std::string_view data,
                       const OwnWords& own = {});

// The same, or a hand-on given for `data` since this process began (the
// kernel's start of it, however slow its way in) by a start of this one's
// session, where sessions can be seen: a launcher that ran the build's tree
// twice at once, whose other tree has handed on. Whether it is still under
// way or not, this start makes no hand-on of its own: one click makes one.
bool hand_on_made_for_this_start(const std::filesystem::path& appimage, std::string_view data,
                                 const OwnWords& own = {});

// The end of a start that claimed the hand-on's word `value` (the Tarnik a
// hand-on made): the word goes in its lock once nothing is left that could
// still read it as its click's record or claim it for its session, that is
// once no process but this one runs of the session of the start that gave
// it, nor of the session it was claimed for. `runtime`, where not -1, is the
// AppImage's runtime that runs this start, which ends with it and reads no
// word: it doesn't count. Where that can't be told (the sessions can't be
// seen) it is left to the sweep's limit. Writes nothing.
void let_go_of_hand_on(const std::filesystem::path& appimage, std::string_view value,
                       pid_t runtime = -1);

// Removes the words beside `appimage` that can no longer count (of another
// boot, unclaimed past start_token_limit or after their giver ended, or
// claimed by a start that has ended), each in its lock; but a hand-on's word
// stays within its limit while the session of the start that gave it runs,
// as the record that its click handed on (hand_on_made_for_this_start). It
// removes and reads, and writes nothing: a full disk is swept too. For a
// start's sweep, in the AppImage folder's lock: it waits token_lock_limit at
// most in all for the locks of the words it would remove, and gives those
// whose lock another process held past it, left as they are. A word that,
// read as it stands, can still count is left without its lock: a claim only
// makes it count longer, so nothing the sweep would do waits for it.
std::vector<std::string> drop_spent_start_tokens(const std::filesystem::path& appimage);

} // namespace tarnik::app

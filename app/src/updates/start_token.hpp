#pragma once
// Tarnik's word to a start it makes itself: the apply step's start of the
// build it installed, a start made in another's place (a hand-on), and the
// start made after an install that didn't happen. Each carries a word in a
// variable of its own, and the word counts only when Tarnik gave it for
// this AppImage: a random value whose file Tarnik wrote beside the AppImage
// (".<name>.start-<32 hex digits>", the owner's alone), of this boot.
//
// The first start that shows a word claims it for its session; a later one
// counts only in the same session. A launcher that runs the build twice, or
// in the background of a script that has ended, keeps its session, so each
// of its starts counts; a value left in a player's shell, copied from
// another process or made up counts for nothing. A word that no start has
// claimed within `start_token_limit` was given to a start that never came.
// A start that can't see its session (a pid namespace whose session leader
// stays outside it, as a sandbox that keeps its caller's session gives)
// claims it for its own process instead: it holds for that process alone.
//
// A word is never removed by the start that shows it (a launcher's second
// start shows it too): whoever gave it withdraws it once it is done with
// it (the apply step), and each start sweeps away those that can no longer
// count (drop_spent_start_tokens).
// Blocking file work.

#include "rt/src/result.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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

// How long a word waits for the start it was given to: the apply step gives
// its build a minute to record itself, and a launcher that takes longer than
// this to bring the build up has hung.
inline constexpr std::chrono::milliseconds start_token_limit = std::chrono::seconds(120);

// A word given, and its file.
struct StartToken {
    MadeStart kind = MadeStart::StepBuild;
    std::string value;
    std::filesystem::path file;
    // "NAME=value", for the environment of the start it is given to.
    std::string entry() const;
};

// Writes a new word beside `appimage`. `detail`: for InstallTried the
// version tried; for HandedOn the data folder of the start that hands on
// (hand_on_under_way). Gives why it couldn't be written.
Result<StartToken, std::string> give_start_token(const std::filesystem::path& appimage,
                                                 MadeStart kind, std::string_view detail = {});

// Notes in the word the session of the start it was given to, once that
// runs (the process a detached start or a child in a session of its own
// leads): while no start has claimed it, that session running is what says
// its start is under way.
void note_start_token_started(const StartToken& token, pid_t session);

// Removes the word's file: no later start counts by it.
void withdraw_start_token(const StartToken& token);

// What a start makes of `value`, the variable of `kind` it was given: the
// word's detail when it holds, claimed for this start's session if no start
// had claimed it; otherwise why it counts for nothing, as the start says it
// once.
struct TokenHeld {
    bool holds = false;
    std::string detail;  // holds
    std::string refused; // otherwise
};
TokenHeld take_start_token(const std::optional<std::filesystem::path>& appimage, MadeStart kind,
                           std::string_view value);

// Takes the apply step's word, once: the first step that shows it has it
// (its detail given back) and it is gone; another step shown the same word
// (a launcher that ran the step twice) has none, nor one with a word that
// doesn't hold. Why it has none goes in `refused`.
std::optional<std::string> claim_step_word(const std::filesystem::path& appimage,
                                           std::string_view value, std::string& refused);

// Whether a hand-on given for the data folder `data` is under way: the
// session that claimed its word runs, or, unclaimed, the session its maker
// started it in (or, not noted yet, it was given less than
// start_token_limit ago). A start that
// would hand on then leaves it to that one, so that a launcher that runs
// the build twice makes one hand-on, not two.
bool hand_on_under_way(const std::filesystem::path& appimage, std::string_view data);

// The same, or the apply step's start of the build it installed for `data`
// (its word unclaimed and fresh, or its session running), or a hand-on given
// for `data` since this process began by a start of its own session: a
// launcher that ran the build's tree twice at once, whose other tree has
// handed on. Whether it is still under way or not, this start makes no
// hand-on of its own: one click makes one.
bool hand_on_made_for_this_start(const std::filesystem::path& appimage, std::string_view data);

// Removes the words beside `appimage` that can no longer count: of another
// boot, unclaimed past start_token_limit, or claimed by a session that has
// ended. For a start's sweep, in the AppImage folder's lock.
void drop_spent_start_tokens(const std::filesystem::path& appimage);

} // namespace tarnik::app

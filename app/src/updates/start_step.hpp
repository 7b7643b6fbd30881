#pragma once
// The step a start takes in its own place when its check of an installed
// update asks for one (start_answer.hpp): the previous build, put back at
// the AppImage's path, starts; or the build installed there starts in the
// place of a start that isn't it (a hand-on). Both start what stands at the
// AppImage's path with this start's arguments, and this start then ends.
//
// A hand-on carries Tarnik's word (start_token.hpp), so that the start it
// makes counts as the file at the path even where a launcher runs the
// build without the AppImage's runtime, and never hands on in turn. While a
// hand-on of another start for the same data folder is under way (a
// launcher that runs the build twice, or two clicks at once), a start
// makes none of its own: it hands its link to the Tarnik that one starts.
// Blocking file and process work.

#include "app/src/updates/folder_lock.hpp"
#include "app/src/updates/start_answer.hpp"
#include "app/src/updates/start_check.hpp"
#include "app/src/updates/start_token.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app {

// What the step needs of the start that takes it.
struct StartStep {
    std::filesystem::path appimage;
    std::vector<std::string> args; // this start's, which the build there starts with
    // This start's data folder, with which a hand-on under way is told
    // apart; empty when it isn't known yet.
    std::string data;
    StartLockWait wait; // this start's one wait for the AppImage's folder
    // Says a line of the step: why at info, a failure at error.
    std::function<void(const StartLine&)> say;
    // What this start lets go once it has started the build at the path in
    // its place, before it follows that start (its data folder's lock,
    // which the start it made takes); none: nothing.
    std::function<void()> let_go = {};
    // The words this start was shown and who gave them
    // (StartImage::shown_words): never another start's hand-on to it.
    OwnWords own_words = {};
    // Whether this start was made in place of another, as a word it
    // couldn't claim says (StartImage::handed_on_unclaimed): it never hands
    // on in turn.
    bool made_in_place = false;
};

enum class StepTaken {
    Started,  // the build at the path starts in this start's place: this start ends
    UnderWay, // another start's hand-on is under way: this start hands its link to it
    Failed,   // nothing was started (said): the start goes on, or ends, as it is
};

// Takes the answer's step: StartPrevious or HandOn (with the answer's
// why); any other `next` takes none and gives Failed.
StepTaken take_start_step(const StartAnswer& answer, const StartStep& step);

// The hand-on alone, with its why: for a start that finds itself replaced
// once it looks at a downloaded update. Its start is followed until it
// claims its word (start_followed), once this start has let go of what
// it lets go. `after_waiting`: this start waited for another start's hand-on
// that no Tarnik came of (hand_link_to_hand_on, which said so), and makes its
// own whatever that one's word says; `why` is then not said again, as what
// this start found at first may no longer stand.
StepTaken hand_on(const std::string& why, const StartStep& step, bool after_waiting = false);

// What a start says of an update once its log is set up: into the log,
// and at once on standard error too when `shown`, where the one who started
// it should see it.
void say_start_line(const StartLine& line);

// How a start waits for the AppImage folder's lock once its log is set up:
// what it waits for goes to standard error and the log.
StartLockWait start_lock_wait_said();

// What a start does of an installed or downloaded update: the check made at
// its first step, or made now, waiting for the AppImage's folder where that
// was held (which the answer then says, with how long). A check that finds
// a first start on its way (AppliedCheck::under_way) waits for it, saying
// so through the wait's `say`, and looks again, until none is or `stopped`
// says a stop came.
StartAnswer answer_at_start(const std::filesystem::path& appimage, const ThisStart& self,
                            std::optional<AppliedCheck> checked,
                            const std::function<bool()>& stopped = {});

// A start that left the hand-on to another start's, under way: it offers
// its link until that hand-on is no longer under way, saying after a second
// that it waits. `offer` gives the start's status once its offer is done
// with (the link taken, or refused), none while no Tarnik of its data
// folder answers. Its status: the offer's, 0 once a stop came (`stopped`
// tells), and 1, said, where a Tarnik holds the data folder (`folder_held`
// tells) yet takes no link once that hand-on is no longer under way. None,
// said, when no Tarnik is left to take it: the hand-on's start never came
// up, or came up and ended (it crashed, or was stopped, or its giver was),
// or `limit` has passed with that hand-on still under way, as far as its
// word tells. The start then goes on with a hand-on of its own (hand_on,
// after_waiting), once, or, made in place of another, as itself, as the line
// says, so that a click always leaves a Tarnik running and no start waits
// without end on a word that only seems to count.
std::optional<int> hand_link_to_hand_on(const StartStep& step,
                                        const std::function<std::optional<int>()>& offer,
                                        const std::function<bool()>& stopped,
                                        const std::function<bool()>& folder_held,
                                        std::chrono::milliseconds limit = start_token_limit);

} // namespace tarnik::app

#include "app/src/updates/start_step.hpp"

#include "app/src/updates/start_token.hpp"
#include "app/src/updates/unsettled_start.hpp"
#include "app/src/updates/update_log.hpp"
#include "rt/src/child_process.hpp"
#include "rt/src/log.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace tarnik::app {

namespace {

// The previous build, back at the AppImage's path, starts however the rest
// of this start goes: the player is never left without a Tarnik.
StepTaken start_previous(const StartStep& step) {
    rt::ChildOptions start;
    start.program = step.appimage.string();
    start.args = step.args;
    if (auto started = rt::start_detached(start); !started) {
        step.say({StartLine::Level::Error,
                  fmt::format("the previous version couldn't start: {}: {}", step.appimage.string(),
                              started.error().message()),
                  true});
        return StepTaken::Failed;
    }
    return StepTaken::Started;
}

} // namespace

StepTaken hand_on(const std::string& why, const StartStep& step, bool after_waiting) {
    // One that Tarnik made in another's place, as far as a word it couldn't
    // claim tells, makes none in turn: a chain of starts each unable to
    // claim its word would never end.
    if (step.made_in_place) {
        step.say({StartLine::Level::Warn,
                  fmt::format("{}, but this start was made in place of another (its word can't be "
                              "claimed), so it doesn't hand on in turn and goes on as it is",
                              why),
                  true});
        return StepTaken::Failed;
    }
    // Decided in the folder's lock, so that of two starts that would hand
    // on at once one does, and the other finds its word.
    std::optional<StartToken> word;
    {
        const auto lock = FolderLock::for_start(step.appimage.parent_path(), step.wait);
        if (!lock) {
            step.say({StartLine::Level::Error,
                      fmt::format("{}, but the AppImage's folder {}, so the installed build isn't "
                                  "started in this start's place",
                                  why, step.wait.held_text()),
                      true});
            return StepTaken::Failed;
        }
        if (!after_waiting &&
            hand_on_made_for_this_start(step.appimage, step.data, step.own_words)) {
            step.say({StartLine::Level::Info,
                      fmt::format("{}, and another start has already started the installed build "
                                  "in its place, so this start hands its link to that one",
                                  why),
                      false});
            return StepTaken::UnderWay;
        }
        auto given = give_start_token(step.appimage, MadeStart::HandedOn, step.data);
        if (!given) {
            // Without the word the build it starts couldn't tell that it
            // mustn't hand on in turn: it isn't started.
            step.say({StartLine::Level::Error,
                      fmt::format("{}, but the installed build isn't started in this start's "
                                  "place: Tarnik's word for it can't be written: {}",
                                  why, given.error()),
                      true});
            return StepTaken::Failed;
        }
        word = std::move(*given);
    }
    // After a wait, the wait's own line said why: what this start found at
    // first may no longer stand (a take-back meanwhile).
    if (!after_waiting)
        step.say({StartLine::Level::Info,
                  fmt::format("{}, so the installed build starts in its place", why), false});
    rt::ChildOptions start;
    start.program = step.appimage.string();
    start.args = step.args;
    // This process's own file id went at its start, and isn't passed on.
    // The word counts while this start follows what came of the one it
    // made, which may first have to take what this start lets go.
    if (const auto failed = start_followed(std::move(start), *word, step.let_go)) {
        step.say({StartLine::Level::Error,
                  fmt::format("the installed version couldn't start: {}: {}",
                              step.appimage.string(), failed->message()),
                  true});
        return StepTaken::Failed;
    }
    return StepTaken::Started;
}

void say_start_line(const StartLine& line) {
    using Level = StartLine::Level;
    updates_log()->log(line.level == Level::Error  ? spdlog::level::err
                       : line.level == Level::Warn ? spdlog::level::warn
                                                   : spdlog::level::info,
                       "{}", line.text);
    if (line.shown)
        std::fprintf(stderr, "%s\n", line.text.c_str());
}

StartLockWait start_lock_wait_said() {
    StartLockWait wait;
    wait.say = [](const std::string& text) {
        std::fprintf(stderr, "%s\n", text.c_str());
        updates_log()->info("{}", text);
    };
    return wait;
}

StartAnswer answer_at_start(const std::filesystem::path& appimage, const ThisStart& self,
                            std::optional<AppliedCheck> checked,
                            const std::function<bool()>& stopped) {
    std::optional<std::chrono::milliseconds> waited;
    ThisStart looks = self;
    // What the sweeps of every look removed or left, said once.
    std::vector<std::string> cleared, held;
    for (;;) {
        if (!checked) {
            const auto began = std::chrono::steady_clock::now();
            const bool said_before = looks.wait.spent->said;
            checked = check_applied_update(appimage, looks);
            if (looks.wait.spent->said && !said_before)
                waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - began);
        }
        cleared.insert(cleared.end(), checked->cleared.begin(), checked->cleared.end());
        held.insert(held.end(), checked->held_words.begin(), checked->held_words.end());
        // A first start on its way is waited for, outside the folder's lock,
        // and looked at again: it settles, ends, or has had its limit.
        if (!checked->under_way || (stopped && stopped()))
            break;
        wait_for_first_start(appimage, *checked->under_way, looks.wait.say, stopped);
        if (checked->under_way->ended)
            looks.waited_for_watcher = true;
        checked.reset();
    }
    checked->cleared = std::move(cleared);
    checked->held_words = std::move(held);
    return answer_start(*checked, self.image, waited);
}

std::optional<int> hand_link_to_hand_on(const StartStep& step,
                                        const std::function<std::optional<int>()>& offer,
                                        const std::function<bool()>& stopped,
                                        const std::function<bool()>& folder_held,
                                        std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    // What that start started may have put another Tarnik in its own place
    // as it ended (a build taken back starts the previous one): that one is
    // given the moment a start gives a Tarnik that has just taken its data
    // folder, to listen.
    constexpr auto moment_to_listen = std::chrono::seconds(2);
    std::optional<Clock::time_point> ended;
    bool said = false;
    // What this start does once no Tarnik is left to take its link.
    const std::string itself =
        step.made_in_place
            ? "so this start goes on as itself: it was made in place of another, and hands on "
              "to no other"
            : "so this start starts the installed build in its place itself";
    for (;;) {
        if (const auto done = offer())
            return *done;
        if (stopped())
            return 0;
        if (hand_on_under_way(step.appimage, step.data, step.own_words))
            ended.reset();
        else if (!ended)
            ended = Clock::now();
        else if (Clock::now() - *ended >= moment_to_listen) {
            // A Tarnik holds the data folder, and it has had its moment to
            // listen: it takes no links, and another start would only fail
            // at the same folder.
            if (folder_held()) {
                step.say({StartLine::Level::Error,
                          "a Tarnik holds the data folder " + step.data +
                              " but takes no link from later starts, so this start's link can't "
                              "reach it; this start ends",
                          true});
                return 1;
            }
            // Its start never came up, or came up and ended (it crashed, or
            // it or its giver was stopped): no Tarnik is left to take the
            // link, whichever click's hand-on it was.
            step.say({StartLine::Level::Error,
                      "the Tarnik that another start was to start in this one's place never "
                      "came up to take this start's link, " +
                          itself,
                      true});
            return std::nullopt;
        }
        if (Clock::now() - began >= limit) {
            step.say({StartLine::Level::Error,
                      fmt::format("the Tarnik that another start started in this one's place "
                                  "hasn't taken this start's link within {:g} s, {}",
                                  std::chrono::duration<double>(limit).count(), itself),
                      true});
            return std::nullopt;
        }
        if (!said && Clock::now() - began >= std::chrono::seconds(1)) {
            said = true;
            step.say({StartLine::Level::Info,
                      "this start waits to hand its link to the Tarnik that another start "
                      "started in its place",
                      true});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

StepTaken take_start_step(const StartAnswer& answer, const StartStep& step) {
    switch (answer.next) {
    case StartAnswer::Next::StartPrevious:
        return start_previous(step);
    case StartAnswer::Next::HandOn:
        return hand_on(answer.hand_on_why, step);
    case StartAnswer::Next::GoOn:
    case StartAnswer::Next::FirstStart:
        break;
    }
    return StepTaken::Failed;
}

} // namespace tarnik::app

#include "app/src/updates/start_answer.hpp"

#include "app/src/updates/start_token.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace tarnik::app {

StartAnswer answer_start(const AppliedCheck& found, const StartImage& image,
                         std::optional<std::chrono::milliseconds> waited) {
    using Level = StartLine::Level;
    StartAnswer a;
    const auto say = [&a](Level level, std::string text, bool shown) {
        a.lines.push_back({level, std::move(text), shown});
    };
    for (const auto& line : image.unusable)
        say(Level::Warn, line, true);
    if (waited)
        say(Level::Info,
            fmt::format("this start had waited for the AppImage's folder waited_ms={}",
                        waited->count()),
            false);
    for (const auto& name : found.cleared)
        say(Level::Info,
            fmt::format("a file that a cut-off write left beside the AppImage was removed: {}",
                        name),
            false);
    if (!found.held_words.empty())
        say(Level::Warn,
            fmt::format("another process has held the lock of Tarnik's word {} for over {:g} s, "
                        "as a start stopped in its claim would, so this start leaves {} as {} "
                        "and goes on",
                        fmt::join(found.held_words, ", "),
                        std::chrono::duration<double>(token_lock_limit).count(),
                        found.held_words.size() == 1 ? "it" : "them",
                        found.held_words.size() == 1 ? "it is" : "they are"),
            true);
    // A take-back is said as the step says one.
    const bool rolled_back = found.found == StartCheck::RolledBack;
    if (!found.finished.empty())
        say(rolled_back ? Level::Error : Level::Info, found.finished, rolled_back);
    if (!found.problem.empty())
        say(Level::Error, found.problem, true);
    // It said that it looks at nothing, and it doesn't.
    if (found.lock_not_had)
        a.download = StartAnswer::Download::Leave;
    if (!found.blocked.empty()) {
        say(Level::Warn, found.blocked, true);
        a.download = StartAnswer::Download::Leave;
    }
    // Judged as the file at the path although it can't tell: said where it
    // counts, so that the log shows why this start spoke for the update.
    if ((found.found == StartCheck::FirstStart || rolled_back) && !image.file &&
        image.made_from_path())
        say(Level::Info,
            "this start can't tell which AppImage file it runs, but Tarnik started it from the "
            "AppImage's path to run the file there, so it counts as that file",
            false);
    switch (found.found) {
    case StartCheck::RolledBack:
        if (found.finished.empty())
            say(Level::Error, "the update didn't start; the previous version is back", true);
        a.next = StartAnswer::Next::StartPrevious;
        a.download = StartAnswer::Download::Leave;
        return a;
    case StartCheck::FirstStart:
        // A further update installed over it would keep it, unchecked, as
        // the build to go back to: it goes on to its own verdict.
        a.next = StartAnswer::Next::FirstStart;
        a.download = StartAnswer::Download::Leave;
        return a;
    case StartCheck::Replaced:
        if (image.handed_on) {
            // A start made in place of another never starts another in
            // turn: it runs as it is, and leaves the update alone.
            say(Level::Warn,
                fmt::format("{}, but this start was itself started in place of another, so it "
                            "runs as it is",
                            found.replaced_why),
                true);
            a.download = StartAnswer::Download::Leave;
            return a;
        }
        a.next = StartAnswer::Next::HandOn;
        a.hand_on_why = found.replaced_why;
        a.download = StartAnswer::Download::Leave;
        return a;
    case StartCheck::Nothing:
        break;
    }
    // One start of the player's is one try: a later start tries again.
    if (!image.install_tried.empty()) {
        say(Level::Info,
            fmt::format("this start was made after {} wasn't installed, so it doesn't try "
                        "again; a later start does",
                        image.install_tried == "?" ? std::string("an update")
                                                   : "the update to " + image.install_tried),
            false);
        a.download = StartAnswer::Download::Leave;
    }
    // Nothing is installed over the player's file, and the update it
    // replaced isn't installed again: a later check may offer one anew.
    if (!found.replaced_by_player.empty()) {
        a.download = StartAnswer::Download::Drop;
        a.dropped_version = found.replaced_by_player;
    }
    return a;
}

} // namespace tarnik::app

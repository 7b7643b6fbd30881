/*
 * Turns a task record into the status bar's sentences and works out the bar's sizes. A fix's phase
 * and outcome are first reduced to one FixBarState, which picks the wording of both status lines.
 * The size functions take that state from their caller and build on each other, from whether the
 * details are open up to the total height. Nothing is stored between calls; the methods QML calls
 * tie the binding to the language and then hand the task to the free function of the same name.
 */
#include "ui/words/bar.hpp"

#include "rt/src/text.hpp"
#include "ui/words/translate.hpp"

#include <algorithm>

namespace tarnik::ui {

namespace {
// Must stay equal to the "Bar" literal in the QT_TRANSLATE macros: lupdate files the strings under
// the literal, while the lookups here use this constant.
constexpr const char* bar_ctx = "Bar";
}

// The outcome counts only once the phase is Ended. A phase without a case of its own, such as
// Working or Finishing, reads as Fixing.
FixBarState fix_bar_state_of(const Task& fix) {
    switch (static_cast<TaskPhase>(fix.phase)) {
    case TaskPhase::None:
        return FixBarState::None;
    case TaskPhase::Waiting:
        return FixBarState::WaitingForSteam;
    case TaskPhase::Ended:
        switch (static_cast<TaskOutcome>(fix.outcome)) {
        case TaskOutcome::Done:
            return FixBarState::Ready;
        case TaskOutcome::Failed:
            return FixBarState::Failed;
        // A cancelled fix lands here too: None makes bar_fix_shown false, so the bar closes
        // without a result to answer.
        default:
            return FixBarState::None;
        }
    default:
        return FixBarState::Fixing;
    }
}

namespace {

// What the finished fix did, after its counts: the size of the whole batch.
QString finished_note(const Task& fix) {
    return QString::fromStdString(format_byte_size(known_bytes(fix.bytes_total)));
}

} // namespace

QString bar_download_status(const Task& b) {
    const FixBarState state = fix_bar_state_of(b);
    if (state == FixBarState::Ready)
        return tr_count(bar_ctx, "%n mod updated · {}",
                        QT_TRANSLATE_N_NOOP("Bar", "%n mods updated · {}"), b.done,
                        {finished_note(b)});
    // The size still covers the whole batch: with 3 of 5 mods done, the line ends in the size of
    // all five.
    if (state == FixBarState::Failed)
        return tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "{} of {} updated · {}"),
                       {num(b.done), num(b.total), finished_note(b)});
    if (state == FixBarState::WaitingForSteam) {
        // While a fix waits, its step holds a SteamWait; bar_mod_fix_status reads it the same way,
        // so the two lines speak of the same wait.
        switch (static_cast<SteamWait>(b.step)) {
        case SteamWait::NotSignedIn:
            return tr_text(bar_ctx, QT_TRANSLATE_NOOP(
                                        "Bar", "The mods download as soon as you're signed in."));
        case SteamWait::DidNotStart:
            return tr_text(bar_ctx,
                           QT_TRANSLATE_NOOP("Bar", "Start Steam yourself; the mods download "
                                                    "once you're signed in."));
        case SteamWait::Closed:
            return tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Start Steam to download the mods."));
        case SteamWait::PlayingElsewhere:
            // "There" is the other PC named by bar_mod_fix_status for this wait, so the two
            // sentences have to change together.
            return tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Close the game there, then Retry."));
        case SteamWait::NotAnswering:
            return tr_text(bar_ctx,
                           QT_TRANSLATE_NOOP("Bar", "Steam isn't answering Tarnik; the mods "
                                                    "download once it does."));
        default:
            return tr_text(bar_ctx,
                           QT_TRANSLATE_NOOP("Bar", "The mods download once Steam is open and "
                                                    "you're signed in."));
        }
    }
    // A current of 0 means no mod is being worked on, so there is no name or percentage to show.
    // Current 2 of 5 at 40 percent gives "2 of 5 · name · 40%"; with current 0 and one mod done it
    // is "1 of 5".
    if (b.current > 0)
        return tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "{} of {} · {} · {}%"),
                       {num(b.current), num(b.total), b.name, num(b.item_percent)});
    return tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "{} of {}"), {num(b.done), num(b.total)});
}

QString bar_mod_fix_status(const Task& b) {
    // One value for the single {} of the forms that name the subject.
    const QStringList subject{b.subject};
    // The Mods screen's own download is for no server: its lines leave the
    // name's place out rather than end in a lone " · ".
    const bool plain = b.subject.isEmpty();
    const FixBarState state = fix_bar_state_of(b);
    if (state == FixBarState::Ready)
        return tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Mods ready · {}"), subject);
    // Counts the failures, where bar_download_status counts the successes: with 5 mods, 3 done and
    // 2 failed, this says "2 mods failed" and the other "3 of 5 updated".
    if (state == FixBarState::Failed) {
        if (plain)
            return tr_count(bar_ctx, "%n mod failed", QT_TRANSLATE_N_NOOP("Bar", "%n mods failed"),
                            b.failed);
        return tr_count(bar_ctx, "%n mod failed · {}",
                        QT_TRANSLATE_N_NOOP("Bar", "%n mods failed · {}"), b.failed, subject);
    }
    if (state == FixBarState::WaitingForSteam) {
        switch (static_cast<SteamWait>(b.step)) {
        case SteamWait::NotSignedIn:
            return plain ? tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Sign in to Steam"))
                         : tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Sign in to Steam · {}"),
                                   subject);
        case SteamWait::DidNotStart:
            return plain ? tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Steam didn't start"))
                         : tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Steam didn't start · {}"),
                                   subject);
        case SteamWait::Closed:
            return plain ? tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Steam was closed"))
                         : tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Steam was closed · {}"),
                                   subject);
        case SteamWait::PlayingElsewhere:
            // One form serves both cases, since the sentence has no place for the subject.
            return tr_text(bar_ctx,
                           QT_TRANSLATE_NOOP("Bar", "Your Steam account is playing on another PC"));
        case SteamWait::NotAnswering:
            return plain ? tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Waiting for Steam"))
                         : tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Waiting for Steam · {}"),
                                   subject);
        default:
            return plain
                       ? tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Starting Steam"))
                       : tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Starting Steam · {}"), subject);
        }
    }
    // Counts the whole batch, not what is left, so the number stays put as mods finish.
    if (plain)
        return tr_count(bar_ctx, "Downloading %n mod",
                        QT_TRANSLATE_N_NOOP("Bar", "Downloading %n mods"), b.total);
    return tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Updating mods · {}"), subject);
}

// Phases and outcomes without words of their own leave the switches by break and read as "Queued".
QString bar_download_state(const Task& mod) {
    switch (static_cast<TaskPhase>(mod.phase)) {
    case TaskPhase::Working:
        return tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Downloading"));
    case TaskPhase::Finishing:
        return tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Installing"));
    case TaskPhase::Ended:
        switch (static_cast<TaskOutcome>(mod.outcome)) {
        case TaskOutcome::Done:
            return tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Done"));
        case TaskOutcome::Failed:
            // The reason is read only for a failed mod. Its words follow "Failed: ", which is why
            // some of them start in lower case.
            return tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Failed: {}"),
                           {bar_failure_reason(mod.reason)});
        case TaskOutcome::Cancelled:
            return tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Cancelled"));
        default:
            break;
        }
        break;
    default:
        break;
    }
    return tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Queued"));
}

QString bar_failure_reason(int reason) {
    switch (static_cast<FixFailure>(reason)) {
    case FixFailure::SteamNotRunning:
        return tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Steam isn't running"));
    case FixFailure::SteamStopped:
        return tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Steam stopped the download"));
    case FixFailure::SteamRefused:
        return tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Steam refused it"));
    case FixFailure::SteamDidNotInstall:
        return tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "Steam didn't install it"));
    case FixFailure::HelperDidNotStart:
        return tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "the Steam helper couldn't be started"));
    // A reason without a case above also reads as the helper having stopped.
    default:
        return tr_text(bar_ctx, QT_TRANSLATE_NOOP("Bar", "the Steam helper stopped"));
    }
}

QString Bar::bar_download_status(const Task& fix) const {
    // Has to run during the call, while the binding is being evaluated, or the text would stay in
    // the old language after a switch. The free function needs its full name below: the bare name
    // would find this method and recurse.
    depend_on_language();
    return tarnik::ui::bar_download_status(fix);
}

QString Bar::bar_mod_fix_status(const Task& fix) const {
    depend_on_language();
    return tarnik::ui::bar_mod_fix_status(fix);
}

bool bar_fix_shown(FixBarState state) {
    // Compares by number, so a state that should show the bar must have a higher value than None.
    return static_cast<int>(state) > static_cast<int>(FixBarState::None);
}

bool bar_running_details(FixBarState state, bool details_open) {
    // Details left open count only while the fix works; in another state they take no room.
    return details_open && state == FixBarState::Fixing;
}

bool bar_tasks_open(FixBarState state, bool details_open, int task_rows) {
    // With no rows the list stays closed even though the details are open, so its header takes no
    // space either.
    return bar_running_details(state, details_open) && task_rows > 0;
}

double bar_tasks_height(FixBarState state, bool details_open, int task_rows) {
    // At most three task rows show; the header line, gap and edge add 33.
    if (!bar_tasks_open(state, details_open, task_rows))
        return 0;
    // Two rows give 56 + 33 = 89; three or more give 84 + 33 = 117.
    return 28.0 * std::min(task_rows, 3) + 24 + 8 + 1;
}

double bar_fix_height(FixBarState state, bool details_open, int task_rows) {
    if (!bar_fix_shown(state))
        return 0;
    // A fix at work with closed details is 41 high; open details without rows make it 64, and with
    // two rows 64 + 89 = 153.
    return 40 + 1 + (bar_running_details(state, details_open) ? 23 : 0) +
           bar_tasks_height(state, details_open, task_rows);
}

} // namespace tarnik::ui

/*
 * Turns a launch's integer codes into translated text: the running phase into a progress line, and
 * the way a launch ended into a title and an explanation. The free functions do the work on plain
 * ints, and the Launching methods are thin wrappers that call depend_on_language first and cast
 * the enum to int. Title and explanation come from two separate switches over LaunchEnd, so a new
 * kind has to be considered in both. A code without a case still gets an answer from each switch.
 */
#include "ui/words/launching.hpp"

#include "ui/bridge/enums/launch_enums.hpp"
#include "ui/words/translate.hpp"

namespace tarnik::ui {

namespace {
// The context handed to each lookup in this file. QT_TRANSLATE_NOOP repeats it as a literal
// because lupdate scans the source text and can't follow a constant, so the two spellings must
// stay equal for the extracted texts to be found.
constexpr const char* launching_ctx = "Launching";
}

// The step alone picks the sentence. A value that matches no case reads as plain "Launch", so the
// line is never blank.
QString launching_progress(const Task& s) {
    switch (static_cast<LaunchPhase>(s.step)) {
    case LaunchPhase::CheckingMods:
        return tr_text(launching_ctx, QT_TRANSLATE_NOOP("Launching", "Checking mods…"));
    case LaunchPhase::DownloadingMods:
        // The numbers fill the {} marks in order, so done 3, total 12 and percent 40 read
        // "Downloading 3 of 12 mods · 40%". A translation has to keep the three marks in this
        // order.
        return tr_text(launching_ctx,
                       QT_TRANSLATE_NOOP("Launching", "Downloading {} of {} mods · {}%"),
                       {num(s.done), num(s.total), num(s.percent)});
    case LaunchPhase::StartingDayZ:
        return tr_text(launching_ctx, QT_TRANSLATE_NOOP("Launching", "Starting DayZ…"));
    case LaunchPhase::DayZRunning:
        return tr_text(launching_ctx, QT_TRANSLATE_NOOP("Launching", "DayZ is running"));
    case LaunchPhase::ClearingCaches:
        return tr_text(launching_ctx, QT_TRANSLATE_NOOP("Launching", "Clearing caches…"));
    case LaunchPhase::WaitingForAnswer:
        return tr_text(launching_ctx, QT_TRANSLATE_NOOP("Launching", "Waiting for your answer…"));
    case LaunchPhase::WaitingForSteam:
        return tr_text(launching_ctx, QT_TRANSLATE_NOOP("Launching", "Waiting for Steam…"));
    case LaunchPhase::WaitingForSignIn:
        return tr_text(launching_ctx,
                       QT_TRANSLATE_NOOP("Launching", "Waiting for you to sign in…"));
    default:
        return tr_text(launching_ctx, QT_TRANSLATE_NOOP("Launching", "Launch"));
    }
}

// Kinds with no title of their own, such as SteamNotFound or ModsNotDownloaded, share "Couldn't
// launch" and leave the reason to launching_failure_detail.
QString launching_failure_title(int kind) {
    switch (static_cast<LaunchEnd>(kind)) {
    case LaunchEnd::DayZDidNotStart:
        return tr_text(launching_ctx, QT_TRANSLATE_NOOP("Launching", "DayZ didn't start"));
    case LaunchEnd::DayZClosedUnexpectedly:
        return tr_text(launching_ctx, QT_TRANSLATE_NOOP("Launching", "DayZ closed unexpectedly"));
    case LaunchEnd::ModsReadyNotLaunched:
        return tr_text(launching_ctx, QT_TRANSLATE_NOOP("Launching", "Mods ready"));
    case LaunchEnd::SteamDidNotOpen:
        return tr_text(launching_ctx, QT_TRANSLATE_NOOP("Launching", "Steam didn't open"));
    case LaunchEnd::SteamClosed:
        return tr_text(launching_ctx, QT_TRANSLATE_NOOP("Launching", "Steam was closed"));
    case LaunchEnd::SteamInUseElsewhere:
        return tr_text(
            launching_ctx,
            QT_TRANSLATE_NOOP("Launching", "Your Steam account is playing on another PC"));
    case LaunchEnd::DayZEndNotSeen:
        return tr_text(launching_ctx, QT_TRANSLATE_NOOP("Launching", "DayZ's end wasn't seen"));
    default:
        return tr_text(launching_ctx, QT_TRANSLATE_NOOP("Launching", "Couldn't launch"));
    }
}

// Each case only picks the source text; the lookup happens once at the end. The detail goes in as
// the caller wrote it, so it must already be in the user's language. For ModsNotLinked, a detail
// of "access denied" gives "The mods couldn't be linked into DayZ: access denied."
QString launching_failure_detail(int kind, const QString& detail) {
    const char* text = nullptr;
    switch (static_cast<LaunchEnd>(kind)) {
    case LaunchEnd::ModsNotReady:
        text = QT_TRANSLATE_NOOP(
            "Launching",
            "These mods can't be made ready, so the server would refuse the join: {}.");
        break;
    case LaunchEnd::ModsNotDownloaded:
        text = QT_TRANSLATE_NOOP("Launching", "These mods couldn't be downloaded: {}. Check that "
                                              "Steam is running and signed in.");
        break;
    case LaunchEnd::SteamNotFound:
        text = QT_TRANSLATE_NOOP("Launching", "Tarnik couldn't find Steam on this PC.");
        break;
    case LaunchEnd::DayZNotFound:
        text = QT_TRANSLATE_NOOP("Launching", "Tarnik couldn't find DayZ in your Steam libraries.");
        break;
    case LaunchEnd::DayZCouldNotStart:
        text = QT_TRANSLATE_NOOP("Launching", "DayZ couldn't be started: {}.");
        break;
    case LaunchEnd::DayZDidNotStart:
        // The 5 minutes are part of the text and not passed in, so this sentence has to change
        // along with the wait it describes. The same goes for the minute and the 2 minutes named
        // further down.
        text = QT_TRANSLATE_NOOP("Launching", "No DayZ window appeared within 5 minutes, or DayZ "
                                              "closed before its window opened.");
        break;
    case LaunchEnd::DayZClosedUnexpectedly:
        text = QT_TRANSLATE_NOOP(
            "Launching", "DayZ closed within a minute of starting, or left a crash report.");
        break;
    case LaunchEnd::ModsNotLinked:
        text = QT_TRANSLATE_NOOP("Launching", "The mods couldn't be linked into DayZ: {}.");
        break;
    case LaunchEnd::DlcNotOwned:
        text = QT_TRANSLATE_NOOP("Launching", "You don't own a DLC this server requires: {}.");
        break;
    case LaunchEnd::ProfileFolderFailed:
        text = QT_TRANSLATE_NOOP("Launching", "DayZ's profile folder couldn't be made: {}.");
        break;
    case LaunchEnd::ModsReadyNotLaunched:
        text = QT_TRANSLATE_NOOP("Launching", "Every mod is ready. DayZ wasn't started, because "
                                              "launching after a fix is off in your settings.");
        break;
    case LaunchEnd::SteamDidNotOpen:
        text = QT_TRANSLATE_NOOP(
            "Launching", "Tarnik waited 2 minutes and Steam's window never appeared. Steam may be "
                         "updating itself: wait for it, or start it yourself, then try again.");
        break;
    case LaunchEnd::SteamClosed:
        text = QT_TRANSLATE_NOOP("Launching", "Steam closed while Tarnik waited for it, so Tarnik "
                                              "didn't start it again. Launch starts it.");
        break;
    case LaunchEnd::SteamInUseElsewhere:
        text = QT_TRANSLATE_NOOP(
            "Launching", "Steam signed this PC out because your account is playing a game on "
                         "another PC. Close the game there, then try again.");
        break;
    case LaunchEnd::DayZEndNotSeen:
        text = QT_TRANSLATE_NOOP("Launching",
                                 "Tarnik lost sight of DayZ before it closed, so this session's "
                                 "play time wasn't counted and nothing of it was recorded.");
        break;
    default:
        // The detail is already the whole explanation.
        return detail;
    }
    // The text can't be null here: each case above sets it and the default has returned. The
    // detail is passed for every kind, though sentences without {} have no place for it.
    return tr_text(launching_ctx, text, {detail});
}

// The qualified call matters: the member hides the free function of the same name, so an
// unqualified call here would call this method again without end.
QString Launching::launching_progress(const Task& launch) const {
    depend_on_language();
    return tarnik::ui::launching_progress(launch);
}

QString Launching::launching_failure_title(LaunchEnd kind) const {
    depend_on_language();
    return tarnik::ui::launching_failure_title(static_cast<int>(kind));
}

QString Launching::launching_failure_detail(LaunchEnd kind, const QString& detail) const {
    depend_on_language();
    return tarnik::ui::launching_failure_detail(static_cast<int>(kind), detail);
}

} // namespace tarnik::ui

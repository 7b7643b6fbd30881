#include "ui/words/launching.hpp"

#include "ui/words/translate.hpp"

namespace tarnik::ui {

namespace {
constexpr const char* ctx = "Launching";
}

QString launching_progress(const LaunchStatusFields& s) {
    switch (s.phase) {
    case 1:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Launching", "Checking mods…"));
    case 2:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Launching", "Downloading {} of {} mods · {}%"),
                       {num(s.downloaded), num(s.mods_total), num(s.percent)});
    case 3:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Launching", "Starting DayZ…"));
    case 4:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Launching", "DayZ is running"));
    case 5:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Launching", "Clearing caches…"));
    case 6:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Launching", "Waiting for your answer…"));
    case 7:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Launching", "Waiting for Steam…"));
    case 8:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Launching", "Waiting for you to sign in…"));
    default:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Launching", "Launch"));
    }
}

QString launching_failure_title(int kind) {
    switch (kind) {
    case 7:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Launching", "DayZ didn't start"));
    case 8:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Launching", "DayZ closed unexpectedly"));
    case 14:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Launching", "Mods ready"));
    case 15:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Launching", "Steam didn't open"));
    case 16:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Launching", "Steam was closed"));
    case 17:
        return tr_text(
            ctx, QT_TRANSLATE_NOOP("Launching", "Your Steam account is playing on another PC"));
    default:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Launching", "Couldn't launch"));
    }
}

QString launching_failure_detail(int kind, const QString& detail) {
    const char* text = nullptr;
    switch (kind) {
    case 1:
        text = QT_TRANSLATE_NOOP(
            "Launching",
            "These mods can't be made ready, so the server would refuse the join: {}.");
        break;
    case 3:
        text = QT_TRANSLATE_NOOP("Launching", "These mods couldn't be downloaded: {}. Check that "
                                              "Steam is running and signed in.");
        break;
    case 4:
        text = QT_TRANSLATE_NOOP("Launching", "Tarnik couldn't find Steam on this PC.");
        break;
    case 5:
        text = QT_TRANSLATE_NOOP("Launching", "Tarnik couldn't find DayZ in your Steam libraries.");
        break;
    case 6:
        text = QT_TRANSLATE_NOOP("Launching", "DayZ couldn't be started: {}.");
        break;
    case 7:
        text = QT_TRANSLATE_NOOP("Launching", "No DayZ window appeared within 5 minutes, or DayZ "
                                              "closed before its window opened.");
        break;
    case 8:
        text = QT_TRANSLATE_NOOP(
            "Launching", "DayZ closed within a minute of starting, or left a crash report.");
        break;
    case 9:
        text = QT_TRANSLATE_NOOP("Launching", "The mods couldn't be linked into DayZ: {}.");
        break;
    case 12:
        text = QT_TRANSLATE_NOOP("Launching", "You don't own a DLC this server requires: {}.");
        break;
    case 13:
        text = QT_TRANSLATE_NOOP("Launching", "DayZ's profile folder couldn't be made: {}.");
        break;
    case 14:
        text = QT_TRANSLATE_NOOP("Launching", "Every mod is ready. DayZ wasn't started, because "
                                              "launching after a fix is off in your settings.");
        break;
    case 15:
        text = QT_TRANSLATE_NOOP(
            "Launching", "Tarnik waited 2 minutes and Steam's window never appeared. Steam may be "
                         "updating itself: wait for it, or start it yourself, then try again.");
        break;
    case 16:
        text = QT_TRANSLATE_NOOP("Launching", "Steam closed while Tarnik waited for it, so Tarnik "
                                              "didn't start it again. Launch starts it.");
        break;
    case 17:
        text = QT_TRANSLATE_NOOP(
            "Launching", "Steam signed this PC out because your account is playing a game on "
                         "another PC. Close the game there, then try again.");
        break;
    default:
        // The detail is already the whole explanation.
        return detail;
    }
    return tr_text(ctx, text, {detail});
}

QString Launching::launching_progress(const QVariant& status) const {
    depend_on_language();
    return tarnik::ui::launching_progress(launch_status_from(status));
}

QString Launching::launching_failure_title(double kind) const {
    depend_on_language();
    return tarnik::ui::launching_failure_title(case_of(kind));
}

QString Launching::launching_failure_detail(double kind, const QString& detail) const {
    depend_on_language();
    return tarnik::ui::launching_failure_detail(case_of(kind), detail);
}

} // namespace tarnik::ui

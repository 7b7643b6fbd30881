#include "ui/words/bar.hpp"

#include "ui/bridge/enums/launch_enums.hpp"
#include "ui/words/translate.hpp"

#include <algorithm>

namespace tarnik::ui {

namespace {
constexpr const char* ctx = "Bar";
}

QString bar_download_status(const StatusBarFields& b) {
    if (b.phase == static_cast<int>(FixBarState::Ready))
        return tr_count(ctx, "%n mod updated · {}",
                        QT_TRANSLATE_N_NOOP("Bar", "%n mods updated · {}"), b.updated_count,
                        {b.finished_note});
    if (b.phase == static_cast<int>(FixBarState::Failed))
        return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "{} of {} updated · {}"),
                       {num(b.updated_count), num(b.total), b.finished_note});
    if (b.phase == static_cast<int>(FixBarState::WaitingForSteam)) {
        switch (static_cast<SteamWait>(b.steam_wait)) {
        case SteamWait::NotSignedIn:
            return tr_text(
                ctx, QT_TRANSLATE_NOOP("Bar", "The mods download as soon as you're signed in."));
        case SteamWait::DidNotStart:
            return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Start Steam yourself; the mods download "
                                                         "once you're signed in."));
        case SteamWait::Closed:
            return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Start Steam to download the mods."));
        case SteamWait::PlayingElsewhere:
            return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Close the game there, then Retry."));
        case SteamWait::NotAnswering:
            return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Steam isn't answering Tarnik; the mods "
                                                         "download once it does."));
        default:
            return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "The mods download once Steam is open and "
                                                         "you're signed in."));
        }
    }
    if (b.current_index > 0)
        return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "{} of {} · {} · {}%"),
                       {num(b.current_index), num(b.total), b.current_name, num(b.percent)});
    return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "{} of {}"), {num(b.updated_count), num(b.total)});
}

QString bar_mod_fix_status(const StatusBarFields& b) {
    const QStringList subject{b.fix_subject};
    const bool plain = b.no_subject;
    if (b.phase == static_cast<int>(FixBarState::Ready))
        return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Mods ready · {}"), subject);
    if (b.phase == static_cast<int>(FixBarState::Failed)) {
        if (plain)
            return tr_count(ctx, "%n mod failed", QT_TRANSLATE_N_NOOP("Bar", "%n mods failed"),
                            b.failed_count);
        return tr_count(ctx, "%n mod failed · {}",
                        QT_TRANSLATE_N_NOOP("Bar", "%n mods failed · {}"), b.failed_count, subject);
    }
    if (b.phase == static_cast<int>(FixBarState::WaitingForSteam)) {
        switch (static_cast<SteamWait>(b.steam_wait)) {
        case SteamWait::NotSignedIn:
            return plain ? tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Sign in to Steam"))
                         : tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Sign in to Steam · {}"), subject);
        case SteamWait::DidNotStart:
            return plain
                       ? tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Steam didn't start"))
                       : tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Steam didn't start · {}"), subject);
        case SteamWait::Closed:
            return plain ? tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Steam was closed"))
                         : tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Steam was closed · {}"), subject);
        case SteamWait::PlayingElsewhere:
            return tr_text(ctx,
                           QT_TRANSLATE_NOOP("Bar", "Your Steam account is playing on another PC"));
        case SteamWait::NotAnswering:
            return plain
                       ? tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Waiting for Steam"))
                       : tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Waiting for Steam · {}"), subject);
        default:
            return plain ? tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Starting Steam"))
                         : tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Starting Steam · {}"), subject);
        }
    }
    if (plain)
        return tr_count(ctx, "Downloading %n mod",
                        QT_TRANSLATE_N_NOOP("Bar", "Downloading %n mods"), b.total);
    return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Updating mods · {}"), subject);
}

QString bar_download_state(int state, int reason) {
    switch (static_cast<FixItemState>(state)) {
    case FixItemState::Downloading:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Downloading"));
    case FixItemState::Installing:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Installing"));
    case FixItemState::Done:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Done"));
    case FixItemState::Failed:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Failed: {}"), {bar_failure_reason(reason)});
    case FixItemState::Cancelled:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Cancelled"));
    default:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Queued"));
    }
}

QString bar_failure_reason(int reason) {
    switch (static_cast<FixFailure>(reason)) {
    case FixFailure::SteamNotRunning:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Steam isn't running"));
    case FixFailure::SteamStopped:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Steam stopped the download"));
    case FixFailure::SteamRefused:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Steam refused it"));
    case FixFailure::SteamDidNotInstall:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "Steam didn't install it"));
    case FixFailure::HelperDidNotStart:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "the Steam helper couldn't be started"));
    default:
        return tr_text(ctx, QT_TRANSLATE_NOOP("Bar", "the Steam helper stopped"));
    }
}

QString Bar::bar_download_status(const StatusBar& bar) const {
    depend_on_language();
    return tarnik::ui::bar_download_status(fields_of(bar));
}

QString Bar::bar_mod_fix_status(const StatusBar& bar) const {
    depend_on_language();
    return tarnik::ui::bar_mod_fix_status(fields_of(bar));
}

QString Bar::bar_download_state(double state, double reason) const {
    depend_on_language();
    return tarnik::ui::bar_download_state(case_of(state), case_of(reason));
}

QString Bar::bar_failure_reason(double reason) const {
    depend_on_language();
    return tarnik::ui::bar_failure_reason(case_of(reason));
}

bool bar_fix_shown(int phase) {
    return phase > 0;
}

bool bar_running_details(int phase, bool details_open) {
    return details_open && phase == 1;
}

bool bar_tasks_open(int phase, bool details_open, int task_rows) {
    return bar_running_details(phase, details_open) && task_rows > 0;
}

double bar_tasks_height(int phase, bool details_open, int task_rows) {
    // At most three task rows show; the header line, gap and edge add 33.
    if (!bar_tasks_open(phase, details_open, task_rows))
        return 0;
    return 28.0 * std::min(task_rows, 3) + 24 + 8 + 1;
}

double bar_fix_height(int phase, bool details_open, int task_rows) {
    if (!bar_fix_shown(phase))
        return 0;
    return 40 + 1 + (bar_running_details(phase, details_open) ? 23 : 0) +
           bar_tasks_height(phase, details_open, task_rows);
}

} // namespace tarnik::ui

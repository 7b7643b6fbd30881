/*
 * Works out how tall the mod-fix bar is, what its row holds, and how an outcome is worded.
 * fix_bar_state_of reduces a task record to a state, which fix_bar_parts turns into flags and
 * texts; fix_bar_layout takes a state and gives heights. Both decide on the free-space strip, so
 * their conditions have to stay alike. The functions hold no state, and the two methods at the end
 * tie their words to the language.
 */
#include "ui/servers/fix_bar_rules.hpp"

#include "rt/src/text.hpp"
#include "ui/words/bar.hpp"
#include "ui/words/translate.hpp"

#include <algorithm>

namespace tarnik::ui {

namespace {

constexpr double header_line = 24;
constexpr double task_line = 28;
constexpr int lines_in_view = 3;
constexpr double main_row = 40;
constexpr double space_strip_height = 23;

} // namespace

FixBarLayout fix_bar_layout(FixBarState state, bool short_of_space, int row_count,
                            bool details_open) {
    FixBarLayout l;
    // Relies on the enum's order: None and whatever is numbered below it give the default layout,
    // with no height at all.
    if (static_cast<int>(state) <= static_cast<int>(FixBarState::None))
        return l;
    l.state = state;
    l.details_shown = details_open && state != FixBarState::WaitingForSteam && row_count > 0;
    // One task makes 24 + 28 + 8 + 1 = 61; three tasks or thirty make 24 + 84 + 8 + 1 = 117.
    if (l.details_shown)
        l.tray_height = header_line + task_line * std::min(row_count, lines_in_view) + 8 + 1;
    // With a tray of 117 and the strip this is 117 + 1 + 23 + 40 = 181; a closed bar without the
    // strip is 41.
    l.bar_height = l.tray_height + 1 +
                   (short_of_space && state == FixBarState::Fixing ? space_strip_height : 0) +
                   main_row;
    return l;
}

FixBarParts fix_bar_parts(const Task& fix) {
    FixBarParts p;
    const FixBarState kind = fix_bar_state_of(fix);
    // Means something only while the fix waits for Steam, so the uses below test waiting_for_steam
    // first.
    const auto steam = static_cast<SteamWait>(fix.step);
    const bool fixing = kind == FixBarState::Fixing;
    const bool ready = kind == FixBarState::Ready;
    const bool failed = kind == FixBarState::Failed;
    const bool waiting_for_steam = kind == FixBarState::WaitingForSteam;
    p.icon = fixing  ? QStringLiteral("refresh")
             : ready ? QStringLiteral("tick")
                     : QStringLiteral("warn");
    p.success = ready;
    p.failure = failed;
    p.warning = waiting_for_steam;
    p.tinted_title = !fixing;
    p.progress = fixing;
    p.percent = std::clamp(fix.percent, 0, 100);
    p.total_size = fixing;
    p.launch = ready;
    p.retry = failed || (waiting_for_steam && steam == SteamWait::PlayingElsewhere);
    p.start_steam = waiting_for_steam && steam == SteamWait::Closed;
    p.skip = failed;
    p.details = !waiting_for_steam;
    p.cancel = !ready;
    // Taken from the total alone, so it can be true on a ready fix, where cancel is false: it
    // changes the button's words, not whether it shows.
    p.cancel_all = fix.total > 1;
    p.close = ready;
    // The Fixing test matches the one in fix_bar_layout; if only one of them changed, the bar's
    // height would no longer fit the strip.
    p.space_strip = fixing && task_short_of_space(fix);
    if (p.space_strip) {
        const auto words = [](qint64 bytes) {
            return QString::fromStdString(format_byte_size(known_bytes(bytes)));
        };
        p.space_text =
            tr_text("FixBar",
                    QT_TRANSLATE_NOOP("FixBar", "Not enough free space: {} to download, "
                                                "{} free on {}."),
                    {words(task_bytes_left(fix)), words(fix.free_bytes), fix.free_place});
    }
    // Filled in for every state; total_size says whether it belongs in the row.
    p.total_text = QString::fromStdString(format_byte_size(known_bytes(fix.bytes_total)));
    return p;
}

OutcomeView outcome_view(OutcomeKind kind, const QString& path) {
    OutcomeView v;
    v.icon = QStringLiteral("tick");
    // The cases only mark their text for translation, and the lookup is done once after the
    // switch. The default case returns early, so source is never null there; a new case has to set
    // it.
    const char* source = nullptr;
    switch (kind) {
    case OutcomeKind::Imported:
        source = QT_TRANSLATE_NOOP("Outcome", "Imported");
        v.show_path = !path.isEmpty();
        break;
    case OutcomeKind::CopiedWithoutPassword:
        source = QT_TRANSLATE_NOOP("Outcome", "Link copied, without the password");
        break;
    case OutcomeKind::CopiedWithPassword:
        source = QT_TRANSLATE_NOOP("Outcome", "Link copied, with the password");
        break;
    case OutcomeKind::Copied:
        source = QT_TRANSLATE_NOOP("Outcome", "Link copied");
        break;
    case OutcomeKind::Exported:
        source = QT_TRANSLATE_NOOP("Outcome", "Exported");
        v.show_path = !path.isEmpty();
        break;
    case OutcomeKind::CachesCleared:
        source = QT_TRANSLATE_NOOP("Outcome", "DayZ's caches are cleared");
        break;
    case OutcomeKind::NoCachesToClear:
        source = QT_TRANSLATE_NOOP("Outcome", "DayZ had no caches to clear");
        break;
    case OutcomeKind::CachesNotCleared:
        source = QT_TRANSLATE_NOOP(
            "Outcome", "Some of DayZ's caches couldn't be cleared; the log says which.");
        v.icon = QStringLiteral("warn");
        v.warning = true;
        break;
    case OutcomeKind::LaunchBusy:
        source = QT_TRANSLATE_NOOP(
            "Outcome", "A launch or mod update is already running: launch again when it ends");
        v.icon = QStringLiteral("warn");
        v.warning = true;
        break;
    case OutcomeKind::ExportedWithoutPassword:
        source = QT_TRANSLATE_NOOP("Outcome", "Exported, without the password");
        break;
    default:
        // A kind this notice doesn't know would otherwise claim an export
        // that never happened.
        return {};
    }
    v.text = tr_text("Outcome", source);
    return v;
}

double task_line_width(double bar_width) {
    // A bar of 800 gives 752; from 1008 up the width stays at 960.
    return std::min(bar_width - 48, 960.0);
}

QString join_answers_heading(int count, const QString& address) {
    return tr_count("JoinPanel", "%n DayZ server answers at {}. Which one?",
                    QT_TRANSLATE_N_NOOP("JoinPanel", "%n DayZ servers answer at {}. Which one?"),
                    count, {address});
}

FixBarParts FixBarRules::parts(const Task& fix) const {
    depend_on_language();
    return fix_bar_parts(fix);
}

OutcomeView FixBarRules::outcome(OutcomeKind kind, const QString& path) const {
    depend_on_language();
    return outcome_view(kind, path);
}

} // namespace tarnik::ui

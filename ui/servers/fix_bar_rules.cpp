#include "ui/servers/fix_bar_rules.hpp"

#include "ui/words/records.hpp"
#include "ui/words/translate.hpp"

#include <algorithm>

namespace tarnik::ui {

namespace {

constexpr int fixing = 1;
constexpr int ready = 2;
constexpr int failed = 3;
constexpr int waiting_for_steam = 4;

// Steam's problems while the bar waits for it.
constexpr int steam_closed = 3;
constexpr int playing_elsewhere = 4;

constexpr double header_line = 24;
constexpr double task_line = 28;
constexpr int lines_in_view = 3;
constexpr double main_row = 40;
constexpr double space_strip_height = 23;

} // namespace

FixBarLayout fix_bar_layout(int phase, bool short_of_space, int row_count, bool details_open) {
    FixBarLayout l;
    if (phase <= 0)
        return l;
    l.state = static_cast<FixBarState>(phase);
    l.details_shown = details_open && phase != waiting_for_steam && row_count > 0;
    if (l.details_shown)
        l.tray_height = header_line + task_line * std::min(row_count, lines_in_view) + 8 + 1;
    l.bar_height =
        l.tray_height + 1 + (short_of_space && phase == fixing ? space_strip_height : 0) + main_row;
    return l;
}

FixBarParts fix_bar_parts(const StatusBar& bar) {
    FixBarParts p;
    const int kind = case_of(bar.phase);
    const int steam = case_of(bar.steam_wait);
    p.icon = kind == fixing  ? QStringLiteral("refresh")
             : kind == ready ? QStringLiteral("tick")
                             : QStringLiteral("warn");
    p.success = kind == ready;
    p.failure = kind == failed;
    p.warning = kind == waiting_for_steam;
    p.tinted_title = kind != fixing;
    p.progress = kind == fixing;
    p.percent = std::clamp(bar.overall_percent, 0, 100);
    p.total_size = kind == fixing;
    p.launch = kind == ready;
    p.retry = kind == failed || (kind == waiting_for_steam && steam == playing_elsewhere);
    p.start_steam = kind == waiting_for_steam && steam == steam_closed;
    p.skip = kind == failed;
    p.details = kind != waiting_for_steam;
    p.cancel = kind != ready;
    p.cancel_all = bar.total > 1;
    p.close = kind == ready;
    p.space_strip = kind == fixing && bar.short_of_space;
    if (p.space_strip)
        p.space_text = tr_text("FixBar",
                               QT_TRANSLATE_NOOP("FixBar", "Not enough free space: {} to download, "
                                                           "{} free on {}."),
                               {bar.needed_text, bar.free_text, bar.free_place});
    return p;
}

OutcomeView outcome_view(int kind, const QString& path) {
    OutcomeView v;
    v.icon = QStringLiteral("tick");
    const char* source = nullptr;
    switch (kind) {
    case 1:
        source = QT_TRANSLATE_NOOP("Outcome", "Imported");
        v.show_path = !path.isEmpty();
        break;
    case 2:
        source = QT_TRANSLATE_NOOP("Outcome", "Link copied, without the password");
        break;
    case 3:
        source = QT_TRANSLATE_NOOP("Outcome", "Link copied, with the password");
        break;
    case 4:
        source = QT_TRANSLATE_NOOP("Outcome", "Link copied");
        break;
    case 5:
        source = QT_TRANSLATE_NOOP("Outcome", "Exported");
        v.show_path = !path.isEmpty();
        break;
    case 6:
        source = QT_TRANSLATE_NOOP("Outcome", "DayZ's caches are cleared");
        break;
    case 7:
        source = QT_TRANSLATE_NOOP(
            "Outcome", "A launch or mod update is already running: launch again when it ends");
        v.icon = QStringLiteral("warn");
        v.warning = true;
        break;
    case 8:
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
    return std::min(bar_width - 48, 960.0);
}

QString join_answers_heading(int count, const QString& address) {
    return tr_count("JoinPanel", "%n DayZ server answers at {}. Which one?",
                    QT_TRANSLATE_N_NOOP("JoinPanel", "%n DayZ servers answer at {}. Which one?"),
                    count, {address});
}

FixBarParts FixBarRules::parts(const StatusBar& bar) const {
    depend_on_language();
    return fix_bar_parts(bar);
}

OutcomeView FixBarRules::outcome(OutcomeKind kind, const QString& path) const {
    depend_on_language();
    return outcome_view(static_cast<int>(kind), path);
}

} // namespace tarnik::ui

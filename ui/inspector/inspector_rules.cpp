/*
 * Turns a snapshot of one server row, the shown launch, and the Steam, crash and mod values into a
 * finished InspectorView. inspector_view() settles the launch flags first, because the button
 * label and most notices further down test them, then fills the header, notices, figures and mods
 * in turn. Notice texts are built even when their show flag is false, so whoever draws them must
 * test the flag and not the text. InspectorRules::view() is the way in from QML: it ties the call
 * to the language, packs its arguments into InspectorInputs and hands over.
 */
#include "ui/inspector/inspector_rules.hpp"

#include "ui/bridge/enums/launch_enums.hpp"
#include "ui/words/launching.hpp"
#include "ui/words/records.hpp"
#include "ui/words/translate.hpp"
#include "ui/words/words.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarnik::ui {

namespace {

// The translation context for lookups. The QT_TRANSLATE_NOOP calls repeat it as a literal because
// Qt's extraction tool reads source text, not constants; the two must stay equal or the marked
// texts are not found at run time.
constexpr const char* inspector_rules_ctx = "Inspector";

// A difference of interface-clock seconds as the 32-bit count the word
// functions take.
int clamp32(long long x) {
    // A bare cast would wrap: 3,000,000,000 would turn negative, while clamped it is held at
    // 2,147,483,647. The explicit long long is needed because x and the int limits would otherwise
    // deduce different types.
    return static_cast<int>(
        std::clamp<long long>(x, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Durations and ages of the panel: a time ahead of the clock (a negative
// count) reads as 0 s, never as a negative number of seconds.
QString duration_words(long long seconds) {
    return words_duration(std::max(0, clamp32(seconds)));
}

// A refresh stamped 100005 against a clock of 100000 gives -5 and is worded as 0 s ago.
QString ago_words(long long seconds) {
    return words_ago(std::max(0, clamp32(seconds)));
}

} // namespace

// Works from its argument alone and takes the current time from in.clock, so the same inputs in
// the same language can be replayed in a test.
InspectorView inspector_view(const InspectorInputs& in) {
    const ServerRow& s = in.server;
    const Task& launch = in.launch;
    const ServerRowFields fields = fields_of(s);
    // The task carries phase and outcome as plain integers. They are cast without a check, and a
    // number that has no name matches none of the comparisons below.
    const auto phase = static_cast<LaunchPhase>(launch.step);
    const auto outcome = static_cast<LaunchEnd>(launch.reason);
    // No launch runs: its phase is None (or below, no phase at all).
    const bool idle = launch.step <= static_cast<int>(LaunchPhase::None);
    // An ended launch keeps its reason while its step is back at None, so idle and ended can both
    // be true. Neither can stand in for the other.
    const bool ended = launch.reason > static_cast<int>(LaunchEnd::None);
    const auto state = static_cast<QueryState>(s.state);
    // Held in 64 bits so that the subtractions below are done in long long and reach clamp32()
    // without overflowing an int.
    const long long now = in.clock;
    InspectorView v;

    // The launch.
    v.launch_here = launch.kind != static_cast<int>(TaskKind::OfflineLaunch) &&
                    launch.subject_id == s.server_id;
    v.launch_idle = idle;
    // The three phases in which the launch waits before DayZ starts; each has its own notice
    // further down.
    v.launch_busy_wait = v.launch_here && (phase == LaunchPhase::ClearingCaches ||
                                           phase == LaunchPhase::WaitingForSteam ||
                                           phase == LaunchPhase::WaitingForSignIn);
    // launch_here alone stays true after the launch has ended, as long as its record is shown.
    // Only together with a running phase does it mean progress.
    v.launching_here = v.launch_here && !idle;
    // Muting looks at this server and the fix bar. A launch running for another server does not
    // mute the button; it gets launch_hint instead.
    v.launch_muted =
        state == QueryState::NotResponding || v.launch_busy_wait || in.launch_unavailable;
    const bool try_again = v.launch_here && outcome == LaunchEnd::SteamDidNotOpen;
    // The order decides. When Steam failed to open it is usually still not running, so Try again
    // has to be tested before the Steam state, or the button would fall back to "Start Steam and
    // launch".
    if (v.launching_here)
        v.launch_label = launching_progress(launch);
    else if (try_again)
        v.launch_label = tr_text(inspector_rules_ctx, QT_TRANSLATE_NOOP("Inspector", "Try again"));
    else if (in.steam == SteamState::NotRunning)
        v.launch_label =
            tr_text(inspector_rules_ctx, QT_TRANSLATE_NOOP("Inspector", "Start Steam and launch"));
    else
        v.launch_label = tr_text(inspector_rules_ctx, QT_TRANSLATE_NOOP("Inspector", "Launch"));
    v.launch_icon = try_again ? QStringLiteral("refresh") : QStringLiteral("play");
    // launch_here is false for an offline launch even if the ids happen to match, so a running
    // offline profile gives this hint on any selected server.
    if (!v.launch_idle && !v.launch_here)
        v.launch_hint =
            tr_text(inspector_rules_ctx,
                    QT_TRANSLATE_NOOP("Inspector", "DayZ is already running from another launch"));
    v.show_key_cap = !v.launching_here && !in.launch_unavailable;

    // The header.
    v.state = state;
    v.state_words = words_server_state(fields, true, in.clock);
    // The two excluded states have notices of their own that tell the age of the last answer or
    // good reply. Without has_values there is no reading whose age could be told.
    v.show_refresh_line =
        state != QueryState::NotResponding && state != QueryState::UnreadableReply && s.has_values;
    v.refresh_line =
        s.refreshing ? QStringLiteral("· ") + tr_text(inspector_rules_ctx,
                                                      QT_TRANSLATE_NOOP("Inspector", "refreshing…"))
                     : QStringLiteral("· ") + tr_text(inspector_rules_ctx,
                                                      QT_TRANSLATE_NOOP("Inspector", "updated {}"),
                                                      {ago_words(now - s.last_refresh)});
    // The kind itself is not in this string, only the separator after it. Kind 1 on Chernarus
    // gives " · Chernarus · ", a map without a kind gives "Chernarus · ", and neither gives an
    // empty string.
    QString second = s.kind_code > 0 ? QStringLiteral(" · ") : QString();
    if (!s.map.isEmpty())
        second += s.map + QStringLiteral(" · ");
    v.second_line = second;

    // The notices.
    v.show_not_responding = state == QueryState::NotResponding;
    // A weekday is named only below seven days, since at seven it would be today's name again.
    // Three days with weekday 1 and time 21:10 reads as Tuesday 21:10; from seven days on the age
    // is used.
    if (!s.answered)
        v.last_answer_title =
            tr_text(inspector_rules_ctx, QT_TRANSLATE_NOOP("Inspector", "No answer yet"));
    else if (in.answer_days == 0)
        v.last_answer_title =
            tr_text(inspector_rules_ctx, QT_TRANSLATE_NOOP("Inspector", "Last answer: today {}"),
                    {in.answer_time});
    else if (in.answer_days < 7)
        v.last_answer_title =
            tr_text(inspector_rules_ctx, QT_TRANSLATE_NOOP("Inspector", "Last answer: {} {}"),
                    {words_weekday_name(in.answer_weekday), in.answer_time});
    else
        v.last_answer_title =
            tr_text(inspector_rules_ctx, QT_TRANSLATE_NOOP("Inspector", "Last answer: {}"),
                    {ago_words(now - s.last_answer)});
    v.show_unreadable = state == QueryState::UnreadableReply;
    // The age counts from last_refresh, not last_answer, because the sentence dates the values
    // shown below it.
    v.unreadable_text = tr_text(
        inspector_rules_ctx,
        QT_TRANSLATE_NOOP("Inspector",
                          "{}. Tarnik keeps asking; one bad reply is usually a busy network. If "
                          "it lasts, tell the server's owner. The values below are from its last "
                          "good reply, {}."),
        {words_reply_problem_sentence(s.reply_problem), ago_words(now - s.last_refresh)});
    // The Steam and crash notices are held back while any launch is being prepared, whichever
    // server it is for. Once DayZ runs they may show again.
    const bool no_launch_busy = idle || phase == LaunchPhase::DayZRunning;
    // If this server's launch ended because Steam did not open, the failure notice already says
    // so, and a second notice about Steam is left out.
    v.show_steam_notice = no_launch_busy && in.steam == SteamState::NotRunning &&
                          (!v.launch_here || outcome != LaunchEnd::SteamDidNotOpen);
    v.show_steam_wait = v.launch_here && phase == LaunchPhase::WaitingForSteam;
    v.steam_wait_text = tr_text(
        inspector_rules_ctx,
        QT_TRANSLATE_NOOP("Inspector", "Waiting for Steam to open: {} s so far. Once it's open, "
                                       "Tarnik waits for you to sign in as long as it takes."),
        {num(launch.seconds)});
    v.show_sign_in = v.launch_here && phase == LaunchPhase::WaitingForSignIn;
    // The outcome of a newer launch of this server replaces the crash notice. An ended launch of
    // another server leaves it standing.
    v.show_crash_notice = no_launch_busy && in.crash_pending && (!v.launch_here || !ended);
    v.crash_title =
        tr_text(inspector_rules_ctx, QT_TRANSLATE_NOOP("Inspector", "DayZ closed unexpectedly, {}"),
                {in.crash_time});
    const QString ran = duration_words(in.crash_seconds);
    v.crash_text =
        in.crash_mod.isEmpty()
            ? tr_text(inspector_rules_ctx,
                      QT_TRANSLATE_NOOP("Inspector",
                                        "After {}. The next launch clears DayZ's caches first."),
                      {ran})
            : tr_text(inspector_rules_ctx,
                      QT_TRANSLATE_NOOP("Inspector", "After {}. DayZ's report points at the mod "
                                                     "{}. The next launch clears DayZ's caches "
                                                     "first."),
                      {ran, in.crash_mod});
    v.show_cache_clearing = v.launch_here && phase == LaunchPhase::ClearingCaches;
    // An Unreported end has a reason above None and so counts as ended, yet it raises no notice.
    v.show_failure_notice = v.launch_here && ended && outcome != LaunchEnd::Unreported;
    // Ends in which nothing failed: the mods were only readied, or DayZ ran
    // and only its end went unseen.
    const bool not_failed =
        outcome == LaunchEnd::ModsReadyNotLaunched || outcome == LaunchEnd::DayZEndNotSeen;
    v.failure_tone = static_cast<int>(not_failed ? NoticeTone::Warning : NoticeTone::Error);
    v.failure_title = launching_failure_title(launch.reason);
    v.failure_text = launching_failure_detail(launch.reason, launch.detail);
    v.failure_has_log = outcome == LaunchEnd::SteamDidNotOpen;

    // The figures.
    v.figures_stale = words_row_stale(fields, in.clock, in.refresh_interval);
    // Negative means unknown. Zero is a real count and is shown, as in "0 / 60".
    v.players_value = s.players < 0 ? QStringLiteral("—")
                                    : num(s.players) + QStringLiteral(" / ") + num(s.max_players);
    v.players_note = s.queue > 0 ? QStringLiteral("· ") + words_queue_extra(s.queue) : QString();
    v.ping_known = s.ping >= 0;
    const QString ms = tr_text(inspector_rules_ctx, QT_TRANSLATE_NOOP("Inspector", "ms"));
    v.ping_value = v.ping_known
                       ? num(s.ping) + QLatin1Char(' ') + ms
                       : tr_text(inspector_rules_ctx, QT_TRANSLATE_NOOP("Inspector", "no ping"));
    v.ping_note = v.ping_known ? words_ping_quality(s.ping) : QString();
    // A measured time is not enough: unless the server is Online, a number left from an earlier
    // reply gives way to the dash.
    v.query_value = s.query_ms >= 0 && state == QueryState::Online
                        ? num(s.query_ms) + QLatin1Char(' ') + ms
                        : QStringLiteral("—");
    // Minutes since midnight, or negative when the server's time is not known.
    const int game_time = words_game_minute(fields, in.clock);
    if (game_time < 0) {
        v.in_game_value = QStringLiteral("—");
    } else {
        // Day runs from minute 300 (05:00) to 1139 (18:59), both included. 14:05 is minute 845 and
        // so day; 1140, which is 19:00, is already night.
        const QString part =
            game_time >= 300 && game_time <= 1139
                ? tr_text(inspector_rules_ctx, QT_TRANSLATE_NOOP("Inspector", "day"))
                : tr_text(inspector_rules_ctx, QT_TRANSLATE_NOOP("Inspector", "night"));
        v.in_game_value =
            words_clock_time(game_time) + QLatin1Char(' ') + part +
            (state == QueryState::NotResponding
                 ? tr_text(inspector_rules_ctx, QT_TRANSLATE_NOOP("Inspector", ", approx."))
                 : QString());
    }
    // Negative stands for no schedule; zero still counts as a reboot that is due.
    const int reboot_in = words_reboot_countdown(fields, in.clock);
    v.next_reboot_value =
        reboot_in < 0
            ? tr_text(inspector_rules_ctx, QT_TRANSLATE_NOOP("Inspector", "No schedule set"))
            : tr_text(inspector_rules_ctx, QT_TRANSLATE_NOOP("Inspector", "in {}"),
                      {words_hours_minutes(reboot_in)});

    // The mods.
    if (s.mods < 0)
        v.mods_line = tr_text(inspector_rules_ctx, QT_TRANSLATE_NOOP("Inspector", "Not read yet"));
    else if (s.mods == 0)
        v.mods_line = tr_text(inspector_rules_ctx, QT_TRANSLATE_NOOP("Inspector", "No mods"));
    else
        v.mods_line = tr_count(inspector_rules_ctx, "%n mod",
                               QT_TRANSLATE_N_NOOP("Inspector", "%n mods"), s.mods) +
                      QStringLiteral(" · ");
    // The same condition under which mods_line ends in a separator, so the status always has its
    // place after it. Change the two together.
    v.show_mods_status = s.mods > 0;
    // Exactly zero: the negative value used while checking must not pass for ready.
    v.mods_ready = in.mods_to_download == 0;
    if (in.mods_to_download < 0)
        v.mods_status = tr_text(inspector_rules_ctx, QT_TRANSLATE_NOOP("Inspector", "checking"));
    else if (in.mods_to_download == 0)
        v.mods_status =
            tr_text(inspector_rules_ctx, QT_TRANSLATE_NOOP("Inspector", "all installed"));
    else
        v.mods_status =
            tr_text(inspector_rules_ctx, QT_TRANSLATE_NOOP("Inspector", "{} to download"),
                    {num(in.mods_to_download)});

    // Built from server and step, so going from the wait for Steam to the wait for sign-in makes a
    // new key. The elapsed seconds are left out on purpose: with them the key would change during
    // one wait.
    if (v.launch_here &&
        (phase == LaunchPhase::WaitingForSteam || phase == LaunchPhase::WaitingForSignIn))
        v.wait_key = num(launch.subject_id) + QLatin1Char(':') + num(launch.step);
    return v;
}

// The arguments are assigned to fields by name because several neighbours are ints, and a swapped
// pair would compile without a word. A new input needs a parameter here, a field in
// InspectorInputs and a line below.
InspectorView InspectorRules::view(const ServerRow& server, const Task& launch, int answer_days,
                                   const QString& answer_time, int answer_weekday,
                                   int mods_to_download, bool launch_unavailable, int clock,
                                   int refresh_interval, SteamState steam, bool crash_pending,
                                   int crash_seconds, const QString& crash_mod,
                                   const QString& crash_time) const {
    // inspector_view() itself follows nothing. Without this call the texts would stay in the old
    // language until some other argument changed.
    depend_on_language();
    InspectorInputs in;
    in.server = server;
    in.launch = launch;
    in.answer_days = answer_days;
    in.answer_time = answer_time;
    in.answer_weekday = answer_weekday;
    in.mods_to_download = mods_to_download;
    in.launch_unavailable = launch_unavailable;
    in.clock = clock;
    in.refresh_interval = refresh_interval;
    in.steam = steam;
    in.crash_pending = crash_pending;
    in.crash_seconds = crash_seconds;
    in.crash_mod = crash_mod;
    in.crash_time = crash_time;
    return inspector_view(in);
}

} // namespace tarnik::ui

/*
 * Chooses the icons and words of a four-step first-run flow from the step and a few flags, and
 * decides when a step may be left. The free functions keep no state, so a caller has to pass the
 * same flags to each for a step's icon, title and body to agree. The FirstRunRules methods here
 * call depend_on_language() and then return the matching free function's text.
 */
#include "ui/setup/first_run_rules.hpp"

#include "rt/src/player_name.hpp"
#include "ui/words/translate.hpp"

namespace tarnik::ui {

namespace {
// The context of each lookup below. The QT_TRANSLATE_NOOP marks repeat it as a literal because
// Qt's lupdate reads the source text; the two must stay equal, or the marked texts are filed under
// another context than the one looked up.
constexpr const char* first_run_ctx = "FirstRun";
}

// Hands the name over as UTF-8, as first_run_name_fits does, so the count shown and the test of
// the length work from the same bytes.
int first_run_name_chars(const QString& name) {
    return static_cast<int>(player_name_chars(name.toStdString()));
}

bool first_run_name_fits(const QString& name) {
    return player_name_fits(name.toStdString());
}

QString first_run_icon(FirstRunStep step, bool needs_attention) {
    switch (step) {
    case FirstRunStep::Welcome:
        return QStringLiteral("discover");
    case FirstRunStep::Name:
        return QStringLiteral("identity");
    case FirstRunStep::Check:
        return QStringLiteral("tick");
    // The only step here where needs_attention changes the icon.
    case FirstRunStep::Start:
        return needs_attention ? QStringLiteral("warn") : QStringLiteral("play");
    }
    // Reached only by a value that no case names. Without a default label, a compiler can warn
    // when a new step is missing from the switch.
    return QString();
}

QString first_run_title(FirstRunStep step, bool checking, bool needs_attention,
                        const QString& player_name) {
    switch (step) {
    case FirstRunStep::Welcome:
        return tr_text(first_run_ctx, QT_TRANSLATE_NOOP("FirstRun", "Welcome to Tarnik"));
    case FirstRunStep::Name:
        return tr_text(first_run_ctx,
                       QT_TRANSLATE_NOOP("FirstRun", "What should we call you in DayZ?"));
    case FirstRunStep::Check:
        // Tested first, so needs_attention has no say in this title until the checks have ended.
        if (checking)
            return tr_text(first_run_ctx, QT_TRANSLATE_NOOP("FirstRun", "Checking your PC…"));
        if (needs_attention)
            return tr_text(first_run_ctx, QT_TRANSLATE_NOOP("FirstRun", "To sort out later"));
        return tr_text(first_run_ctx, QT_TRANSLATE_NOOP("FirstRun", "Everything's in place"));
    case FirstRunStep::Start:
        // An empty name gets a sentence of its own, since filling {} with nothing would leave a
        // dangling comma after "Almost there".
        if (needs_attention)
            return player_name.isEmpty()
                       ? tr_text(first_run_ctx, QT_TRANSLATE_NOOP("FirstRun", "Almost there"))
                       : tr_text(first_run_ctx, QT_TRANSLATE_NOOP("FirstRun", "Almost there, {}"),
                                 {player_name});
        return player_name.isEmpty()
                   ? tr_text(first_run_ctx, QT_TRANSLATE_NOOP("FirstRun", "You're all set"))
                   : tr_text(first_run_ctx, QT_TRANSLATE_NOOP("FirstRun", "You're all set, {}"),
                             {player_name});
    }
    return QString();
}

// Takes no checking flag: at Check the text depends on needs_attention alone, so while that is
// false the same words stand during the checks and after them.
QString first_run_body(FirstRunStep step, bool needs_attention) {
    switch (step) {
    case FirstRunStep::Welcome:
        return tr_text(first_run_ctx,
                       QT_TRANSLATE_NOOP("FirstRun",
                                         "Your DayZ servers, their mods kept in step, and one "
                                         "button to play. This takes about a minute, and you can "
                                         "change anything later in Settings."));
    case FirstRunStep::Name:
        return tr_text(first_run_ctx,
                       QT_TRANSLATE_NOOP("FirstRun", "The name other players see. You can give a "
                                                     "server a different one whenever you like."));
    case FirstRunStep::Check:
        if (needs_attention)
            return tr_text(first_run_ctx,
                           QT_TRANSLATE_NOOP("FirstRun", "Nothing here stops you setting Tarnik "
                                                         "up. Tarnik notices the moment they "
                                                         "appear."));
        return tr_text(first_run_ctx,
                       QT_TRANSLATE_NOOP("FirstRun", "Tarnik looks for what it needs, so there's "
                                                     "usually nothing to do."));
    case FirstRunStep::Start:
        if (needs_attention)
            return tr_text(first_run_ctx,
                           QT_TRANSLATE_NOOP("FirstRun",
                                             "You need Steam and DayZ installed before you can "
                                             "play. Tarnik notices them by itself; you can look "
                                             "around meanwhile."));
        return tr_text(first_run_ctx,
                       QT_TRANSLATE_NOOP("FirstRun", "Where would you like to start?"));
    }
    return QString();
}

bool first_run_can_continue(FirstRunStep step, bool checking, const QString& player_name) {
    switch (step) {
    case FirstRunStep::Welcome:
        return true;
    case FirstRunStep::Name:
        // The same test makes first_run_name_line give the length message, so that line tells the
        // player why this step can't be left.
        return first_run_name_fits(player_name);
    case FirstRunStep::Check:
        // Waits only for the checks to end; what they found doesn't hold the player back.
        return !checking;
    case FirstRunStep::Start:
        return false; // the choices end the flow there
    }
    return false;
}

FinishChoice first_run_return_choice(bool needs_attention) {
    return needs_attention ? FinishChoice::NeedsAttention : FinishChoice::Discover;
}

QString first_run_name_line(const QString& player_name, bool taken_over, int other_names) {
    // Tested before taken_over, so a carried-over name that is too long gets its count and not the
    // line about where it came from: one counted as 30 characters reads "this has 30".
    if (!first_run_name_fits(player_name))
        return tr_text(first_run_ctx,
                       QT_TRANSLATE_NOOP("FirstRun", "DayZ allows 24 characters; this has {}."),
                       {num(first_run_name_chars(player_name))});
    // other_names picks the form: 1 takes "%n other name" in English. The singular and the plural
    // are separate literals, so a change of wording has to be made in both.
    if (taken_over)
        return tr_count(first_run_ctx,
                        "From your Tarnik 3 setup, with your %n other name; change it if you "
                        "like. Up to 24 characters; empty means DayZ's \"Survivor\".",
                        QT_TRANSLATE_N_NOOP("FirstRun",
                                            "From your Tarnik 3 setup, with your %n other names; "
                                            "change it if you like. Up to 24 characters; empty "
                                            "means DayZ's \"Survivor\"."),
                        other_names);
    return tr_text(
        first_run_ctx,
        QT_TRANSLATE_NOOP("FirstRun", "Up to 24 characters; empty means DayZ's \"Survivor\"."));
}

QString first_run_name_waits_line() {
    return tr_text(first_run_ctx,
                   QT_TRANSLATE_NOOP("FirstRun",
                                     "Steam isn't signed in yet, so this name waits for "
                                     "your Steam account: sign in while Tarnik is "
                                     "open."));
}

QString first_run_get_steam_title() {
    // The address goes in through {}, so a translation can place it anywhere in the sentence
    // without containing it.
    return tr_text(first_run_ctx, QT_TRANSLATE_NOOP("FirstRun", "Get Steam ({})"),
                   {QStringLiteral("store.steampowered.com")});
}

QString first_run_check_icon(CheckKind kind, CheckState state) {
    // The state is looked at before the kind: Checking and Missing look the same for every kind,
    // and only another state reaches the icons below. Steam gives "ring" when Missing, and "steam"
    // when neither of the two applies.
    if (state == CheckState::Checking)
        return QStringLiteral("refresh");
    if (state == CheckState::Missing)
        return QStringLiteral("ring");
    switch (kind) {
    case CheckKind::Steam:
        return QStringLiteral("steam");
    case CheckKind::Dayz:
        return QStringLiteral("offline");
    case CheckKind::WorkshopMods:
        return QStringLiteral("mods");
    case CheckKind::EarlierSetup:
        return QStringLiteral("backup");
    }
    return QString();
}

QString FirstRunRules::title(FirstRunStep step, bool checking, bool needs_attention,
                             const QString& player_name) const {
    // A new wrapper that returns translated words needs this call too, since the free functions
    // don't make it themselves.
    depend_on_language();
    return first_run_title(step, checking, needs_attention, player_name);
}
QString FirstRunRules::body(FirstRunStep step, bool needs_attention) const {
    depend_on_language();
    return first_run_body(step, needs_attention);
}
QString FirstRunRules::name_line(const QString& player_name, bool taken_over,
                                 int other_names) const {
    depend_on_language();
    return first_run_name_line(player_name, taken_over, other_names);
}
QString FirstRunRules::name_waits_line() const {
    depend_on_language();
    return first_run_name_waits_line();
}
QString FirstRunRules::get_steam_title() const {
    depend_on_language();
    return first_run_get_steam_title();
}

} // namespace tarnik::ui

/*
 * Chooses the words for the identity page, the account menu, and the panels that ask about a Steam
 * account switch or report a failed one. Free functions pick a text from plain arguments such as
 * the Steam state, the busy flags or a failure reason, and tr_text fills in the names. The macro
 * at the end wraps them as IdentityRules methods that also depend on the language. Functions
 * describing the same situation test their arguments in the same order, so that a title, body and
 * note agree with one another.
 */
#include "ui/accounts/identity_rules.hpp"

#include "ui/words/translate.hpp"

namespace tarnik::ui {

namespace {
// One translation context for each place the texts appear. Each is repeated as a literal in the
// QT_TRANSLATE_NOOP calls, where lupdate needs to see it, so both have to change together.
constexpr const char* identity_ctx = "IdentityScreen";
constexpr const char* menu_ctx = "AccountMenu";
constexpr const char* switch_ctx = "SwitchPanel";
constexpr const char* fail_ctx = "SwitchFailPanel";
} // namespace

// The count matters only for a group; a single server ignores it. The singular and plural forms
// are passed separately, so 1 reads "Group · 1 server" and 3 reads "Group · 3 servers".
QString own_profile_kind_words(bool is_group, int server_count) {
    if (!is_group)
        return tr_text(identity_ctx, QT_TRANSLATE_NOOP("IdentityScreen", "Server"));
    return tr_count(identity_ctx, "Group · %n server",
                    QT_TRANSLATE_N_NOOP("IdentityScreen", "Group · %n servers"), server_count);
}

// Puts servers and groups into one number by sign: server 7 stays 7, group 7 becomes -7. That
// keeps them apart only for ids above 0, since 0 gives 0 for both.
int own_profile_owner(bool is_group, int id) {
    return is_group ? -id : id;
}

QString identity_switching_title(const QString& name) {
    return tr_text(identity_ctx, QT_TRANSLATE_NOOP("IdentityScreen", "Switching to {}"), {name});
}

QString identity_switching_body(const QString& name) {
    return tr_text(identity_ctx,
                   QT_TRANSLATE_NOOP("IdentityScreen", "Steam is restarting. {}'s servers, names "
                                                       "and settings show once Steam has signed "
                                                       "in."),
                   {name});
}

QString identity_names_for(const QString& account) {
    return tr_text(identity_ctx, QT_TRANSLATE_NOOP("IdentityScreen", "Names for {}"), {account});
}

// Any state other than the two named reads as Steam not running. The name is used only when signed
// in, so it may be empty otherwise.
QString menu_steam_line(SteamState state, const QString& signed_in_name) {
    switch (state) {
    case SteamState::SignedIn:
        return tr_text(menu_ctx, QT_TRANSLATE_NOOP("AccountMenu", "Steam: signed in as {}"),
                       {signed_in_name});
    case SteamState::NotSignedIn:
        return tr_text(menu_ctx,
                       QT_TRANSLATE_NOOP("AccountMenu", "Steam is running, not signed in"));
    default:
        return tr_text(menu_ctx, QT_TRANSLATE_NOOP("AccountMenu", "Steam isn't running"));
    }
}

// Splits the states just as menu_steam_line() does, so the hint fits the line it explains. Only
// the default text needs active_name: with Steam not running, the data shown belongs to the
// account used last.
QString menu_steam_hint(SteamState state, const QString& active_name) {
    switch (state) {
    case SteamState::SignedIn:
        return tr_text(menu_ctx, QT_TRANSLATE_NOOP("AccountMenu", "Tarnik's settings, names and "
                                                                  "servers are this account's."));
    case SteamState::NotSignedIn:
        return tr_text(menu_ctx, QT_TRANSLATE_NOOP("AccountMenu",
                                                   "Sign in to Steam to launch or download mods."));
    default:
        return tr_text(menu_ctx,
                       QT_TRANSLATE_NOOP("AccountMenu",
                                         "You're seeing the servers, names and settings of {}, the "
                                         "account used last. Launch starts Steam for you."),
                       {active_name});
    }
}

// Only a running Steam without a sign-in gets the warning. Steam not running keeps the plain icon,
// in line with the hint that Launch starts it.
QString menu_steam_icon(SteamState state) {
    return state == SteamState::NotSignedIn ? QStringLiteral("warn") : QStringLiteral("steam");
}

// An empty result means nothing blocks the switch. A running DayZ is tested first, so with both
// flags set it is the one cause given.
QString switch_blocked(bool dayz_running, bool mods_busy) {
    if (dayz_running)
        return tr_text(switch_ctx, QT_TRANSLATE_NOOP("SwitchPanel", "DayZ is running"));
    if (mods_busy)
        return tr_text(switch_ctx, QT_TRANSLATE_NOOP("SwitchPanel", "Mods are downloading"));
    return QString();
}

// The longer partner of switch_blocked(), with the tests in the same order so that both name the
// same cause. It is never left blank: with neither flag set it confirms that DayZ isn't running.
QString switch_note(bool dayz_running, bool mods_busy) {
    if (dayz_running)
        return tr_text(switch_ctx,
                       QT_TRANSLATE_NOOP("SwitchPanel", "DayZ is running: close it first."));
    if (mods_busy)
        return tr_text(switch_ctx,
                       QT_TRANSLATE_NOOP("SwitchPanel", "Mods are downloading: wait until they're "
                                                        "done, or the switch would stop them."));
    return tr_text(switch_ctx, QT_TRANSLATE_NOOP("SwitchPanel", "DayZ isn't running."));
}

QString switch_title(const QString& target) {
    return tr_text(switch_ctx, QT_TRANSLATE_NOOP("SwitchPanel", "Switch to {}?"), {target});
}

QString switch_subtitle(const QString& steam_id) {
    return tr_text(switch_ctx, QT_TRANSLATE_NOOP("SwitchPanel", "Steam account {}"), {steam_id});
}

QString switch_strong(const QString& target) {
    return tr_text(
        switch_ctx,
        QT_TRANSLATE_NOOP("SwitchPanel", "Steam closes and opens again signed in as {}."),
        {target});
}

// The first name is the account being switched to, the second the one being left; swapped, the
// text would promise the opposite.
QString switch_body(const QString& target, const QString& active) {
    return tr_text(switch_ctx,
                   QT_TRANSLATE_NOOP("SwitchPanel",
                                     "Tarnik then shows {}'s servers, names and settings. {}'s "
                                     "stay as they are for when you switch back. A download in "
                                     "progress carries on after Steam is back."),
                   {target, active});
}

QString switch_button(const QString& target) {
    return tr_text(switch_ctx, QT_TRANSLATE_NOOP("SwitchPanel", "Switch to {}"), {target});
}

// The reason decides which failure is told, here and in the two functions below. A non-empty one
// means the switch itself couldn't be made; an empty one means Steam opened but the sign-in didn't
// finish. Pass the same reason to all three, or the panel mixes two stories.
QString switch_fail_title(const QString& target, const QString& reason) {
    if (!reason.isEmpty())
        return tr_text(fail_ctx, QT_TRANSLATE_NOOP("SwitchFailPanel", "Couldn't switch to {}"),
                       {target});
    return tr_text(fail_ctx, QT_TRANSLATE_NOOP("SwitchFailPanel", "Couldn't sign in as {}"),
                   {target});
}

// The reason is set between a colon and a full stop, so it should be a phrase without its own
// closing mark: "file is locked" reads "Steam couldn't be switched to X: file is locked."
QString switch_fail_strong(const QString& target, const QString& reason) {
    if (!reason.isEmpty())
        return tr_text(fail_ctx,
                       QT_TRANSLATE_NOOP("SwitchFailPanel",
                                         "Steam couldn't be switched to {}: {}. Steam's files are "
                                         "as they were."),
                       {target, reason});
    return tr_text(fail_ctx,
                   QT_TRANSLATE_NOOP("SwitchFailPanel",
                                     "Steam opened, but {}'s sign-in didn't finish within 2 "
                                     "minutes."),
                   {target});
}

// With a reason only the account to go back to is named. Without one the target comes first, as it
// is that account's password or code Steam may be waiting for.
QString switch_fail_body(const QString& target, const QString& back, const QString& reason) {
    if (!reason.isEmpty())
        return tr_text(fail_ctx,
                       QT_TRANSLATE_NOOP("SwitchFailPanel",
                                         "Steam is back as it was. Try again once the cause is "
                                         "sorted, or go back to {}."),
                       {back});
    return tr_text(fail_ctx,
                   QT_TRANSLATE_NOOP("SwitchFailPanel",
                                     "Steam may need {}'s password or code: answer it in Steam and "
                                     "try again, or go back to {}."),
                   {target, back});
}

QString switch_back_label(const QString& back) {
    return tr_text(fail_ctx, QT_TRANSLATE_NOOP("SwitchFailPanel", "Back to {}"), {back});
}

// Defines one method that registers the language dependency and then returns the free function's
// text. The parameter list is variadic because its commas would otherwise split it into separate
// macro arguments; the commas inside the call are shielded by its parentheses. The call uses the
// parameters by name, so the two have to match.
#define TARNIK_IDENTITY_RULE(name, call, ...)                                                      \
    QString IdentityRules::name(__VA_ARGS__) const {                                               \
        depend_on_language();                                                                      \
        return call;                                                                               \
    }

// Expands to IdentityRules::kind_words(bool is_group, int server_count) const. own_profile_owner()
// has no wrapper in this list; it returns a number, which no language changes.
TARNIK_IDENTITY_RULE(kind_words, own_profile_kind_words(is_group, server_count), bool is_group,
                     int server_count)
TARNIK_IDENTITY_RULE(switching_title, identity_switching_title(name), const QString& name)
TARNIK_IDENTITY_RULE(switching_body, identity_switching_body(name), const QString& name)
TARNIK_IDENTITY_RULE(names_for, identity_names_for(account), const QString& account)
TARNIK_IDENTITY_RULE(steam_line, menu_steam_line(state, signed_in_name), SteamState state,
                     const QString& signed_in_name)
TARNIK_IDENTITY_RULE(steam_hint, menu_steam_hint(state, active_name), SteamState state,
                     const QString& active_name)
TARNIK_IDENTITY_RULE(blocked, switch_blocked(dayz_running, mods_busy), bool dayz_running,
                     bool mods_busy)
TARNIK_IDENTITY_RULE(note, switch_note(dayz_running, mods_busy), bool dayz_running, bool mods_busy)
TARNIK_IDENTITY_RULE(title, switch_title(target), const QString& target)
TARNIK_IDENTITY_RULE(subtitle, switch_subtitle(steam_id), const QString& steam_id)
TARNIK_IDENTITY_RULE(strong, switch_strong(target), const QString& target)
TARNIK_IDENTITY_RULE(body, switch_body(target, active), const QString& target,
                     const QString& active)
TARNIK_IDENTITY_RULE(button, switch_button(target), const QString& target)
TARNIK_IDENTITY_RULE(fail_title, switch_fail_title(target, reason), const QString& target,
                     const QString& reason)
TARNIK_IDENTITY_RULE(fail_strong, switch_fail_strong(target, reason), const QString& target,
                     const QString& reason)
TARNIK_IDENTITY_RULE(fail_body, switch_fail_body(target, back, reason), const QString& target,
                     const QString& back, const QString& reason)
TARNIK_IDENTITY_RULE(back_label, switch_back_label(back), const QString& back)

#undef TARNIK_IDENTITY_RULE

} // namespace tarnik::ui

/*
 * Words one row of the PC check: a headline saying what was found and a second line with advice or
 * detail. Both functions deal with a check still under way first, then choose by the row's kind
 * and by the fields that matter for that kind. They branch on the same values, so a change to one
 * usually needs its match in the other to keep the two lines in agreement. The methods QML calls
 * convert the row with fields_of and follow the language.
 */
#include "ui/words/check_words.hpp"

#include "ui/bridge/enums/setup_enums.hpp"
#include "ui/words/translate.hpp"

namespace tarnik::ui {

namespace {
// The same name as the literal in the QT_TRANSLATE macros, under which the strings are filed for
// translation.
constexpr const char* check_words_ctx = "CheckWords";
// Kinds past DayZ and the Workshop mods all read as the previous setup.
int kind_row(int kind) {
    // Negative kinds become 3 as well, so -1 and 7 both reach the default cases below. The range
    // relies on the three named kinds having the values 0 to 2; a further kind needs a wider range
    // besides its own case.
    return (kind >= 0 && kind <= 2) ? kind : 3;
}
} // namespace

QString check_words_pc_check(const SetupCheckFields& r) {
    const int kind = kind_row(r.kind);
    // Until the check ends the headline only names its subject, and the result fields are left
    // unread.
    if (r.state == static_cast<int>(CheckState::Checking)) {
        switch (static_cast<CheckKind>(kind)) {
        case CheckKind::Steam:
            return tr_text(check_words_ctx, QT_TRANSLATE_NOOP("CheckWords", "Steam"));
        case CheckKind::Dayz:
            return tr_text(check_words_ctx, QT_TRANSLATE_NOOP("CheckWords", "DayZ"));
        case CheckKind::WorkshopMods:
            return tr_text(check_words_ctx, QT_TRANSLATE_NOOP("CheckWords", "Workshop mods"));
        default:
            return tr_text(check_words_ctx, QT_TRANSLATE_NOOP("CheckWords", "Your Tarnik 3 setup"));
        }
    }
    switch (static_cast<CheckKind>(kind)) {
    case CheckKind::Steam:
        // Tested before steam_state, so a missing Steam wins whatever that field holds.
        if (r.state == static_cast<int>(CheckState::Missing))
            return tr_text(check_words_ctx,
                           QT_TRANSLATE_NOOP("CheckWords", "Steam isn't installed"));
        // For Steam the title is the account's name. When it is empty the shorter sentence is
        // used, so that the line doesn't break off after "as".
        if (r.steam_state == static_cast<int>(SteamCheck::SignedIn))
            return r.title.isEmpty()
                       ? tr_text(check_words_ctx,
                                 QT_TRANSLATE_NOOP("CheckWords", "Steam: signed in"))
                       : tr_text(check_words_ctx,
                                 QT_TRANSLATE_NOOP("CheckWords", "Steam: signed in as {}"),
                                 {r.title});
        if (r.steam_state == static_cast<int>(SteamCheck::NobodySignedIn))
            return tr_text(check_words_ctx,
                           QT_TRANSLATE_NOOP("CheckWords", "Steam is open, not signed in"));
        // Takes every remaining steam_state, so a value not known here reads as not running.
        return tr_text(check_words_ctx,
                       QT_TRANSLATE_NOOP("CheckWords", "Steam is installed, not running"));
    case CheckKind::Dayz:
        if (r.state == static_cast<int>(CheckState::Missing))
            return tr_text(check_words_ctx,
                           QT_TRANSLATE_NOOP("CheckWords", "DayZ isn't installed"));
        // Here the title is what follows the game's name; without one the name stands alone, with
        // no trailing space.
        if (r.title.isEmpty())
            return tr_text(check_words_ctx, QT_TRANSLATE_NOOP("CheckWords", "DayZ"));
        return tr_text(check_words_ctx, QT_TRANSLATE_NOOP("CheckWords", "DayZ {}"), {r.title});
    case CheckKind::WorkshopMods:
        // The count alone decides, and Missing isn't looked at for mods: 0 gives "No Workshop mods
        // yet", 1 gives "1 Workshop mod found".
        if (r.count != 0)
            return tr_count(check_words_ctx, "%n Workshop mod found",
                            QT_TRANSLATE_N_NOOP("CheckWords", "%n Workshop mods found"), r.count);
        return tr_text(check_words_ctx, QT_TRANSLATE_NOOP("CheckWords", "No Workshop mods yet"));
    default:
        return tr_text(check_words_ctx,
                       QT_TRANSLATE_NOOP("CheckWords", "Your Tarnik 3 setup is here"));
    }
}

QString check_words_line(const SetupCheckFields& r) {
    if (r.state == static_cast<int>(CheckState::Checking))
        return tr_text(check_words_ctx, QT_TRANSLATE_NOOP("CheckWords", "Checking…"));
    switch (static_cast<CheckKind>(kind_row(r.kind))) {
    case CheckKind::Steam:
        if (r.state == static_cast<int>(CheckState::Missing))
            return tr_text(check_words_ctx,
                           QT_TRANSLATE_NOOP("CheckWords", "Install Steam and sign in; Tarnik "
                                                           "needs it to download mods and start "
                                                           "DayZ."));
        // Nothing is left to advise once someone is signed in, so the second line is empty. The
        // other two conditions, signed out and not running, share the sentence below.
        if (r.steam_state == static_cast<int>(SteamCheck::SignedIn))
            return QString();
        return tr_text(check_words_ctx,
                       QT_TRANSLATE_NOOP("CheckWords", "Launch starts Steam for you and waits "
                                                       "for you to sign in."));
    case CheckKind::Dayz:
        if (r.state == static_cast<int>(CheckState::Missing))
            return tr_text(check_words_ctx,
                           QT_TRANSLATE_NOOP("CheckWords", "Install it from Steam. Tarnik finds "
                                                           "it by itself."));
        // Passed on as the row supplied it, without a translation lookup; it may be empty.
        return r.detail;
    case CheckKind::WorkshopMods:
        // The same test as in the headline, so "found" is never paired with the line for no mods.
        if (r.count != 0)
            return tr_text(check_words_ctx,
                           QT_TRANSLATE_NOOP("CheckWords", "Kept up to date for the servers "
                                                           "that use them."));
        return tr_text(check_words_ctx,
                       QT_TRANSLATE_NOOP("CheckWords", "Tarnik downloads them when a server "
                                                       "needs them."));
    default:
        // Each number needs its own plural form, so the three parts are translated one by one and
        // then put into the sentence in order. With 2 servers, 1 name and 0 profiles it starts "2
        // servers, 1 player name, 0 offline profiles and your settings". For this kind count means
        // servers, not mods.
        return tr_text(
            check_words_ctx,
            QT_TRANSLATE_NOOP("CheckWords", "{}, {}, {} and your settings came across. Passwords "
                                            "too, still only readable on this PC."),
            {tr_count(check_words_ctx, "%n server", QT_TRANSLATE_N_NOOP("CheckWords", "%n servers"),
                      r.count),
             tr_count(check_words_ctx, "%n player name",
                      QT_TRANSLATE_N_NOOP("CheckWords", "%n player names"), r.name_count),
             tr_count(check_words_ctx, "%n offline profile",
                      QT_TRANSLATE_N_NOOP("CheckWords", "%n offline profiles"), r.profile_count)});
    }
}

QString CheckWords::check_words_pc_check(const CheckLineValue& row) const {
    // Registers the language with the binding being evaluated; the qualified call below keeps the
    // method from calling itself.
    depend_on_language();
    return tarnik::ui::check_words_pc_check(fields_of(row));
}

QString CheckWords::check_words_line(const CheckLineValue& row) const {
    depend_on_language();
    return tarnik::ui::check_words_line(fields_of(row));
}

} // namespace tarnik::ui

/*
 * Turns panel kinds, counts and names into the translated sentences of the uninstall, collection
 * and load-order panels and of the table they share. The free functions do the work: they pick a
 * form by kind or count, have tr_text or tr_count translate it, and put finished phrases into its
 * slots. The ModsPanelRules methods at the end are thin wrappers for QML that pass their arguments
 * on unchanged. Nothing is kept between calls, so a panel's title, subtitle and button agree only
 * if the caller gives them the same kind and counts.
 */
#include "ui/mods/panels/mods_panel_rules.hpp"

#include "ui/words/mw.hpp"
#include "ui/words/translate.hpp"
#include "ui/words/words.hpp"

#include <QCoreApplication>

namespace tarnik::ui {

namespace {

// Each context is spelled out again inside the QT_TRANSLATE macros, because lupdate reads the
// source text and needs a literal there. Both spellings have to stay the same, or a phrase is
// collected under one context and looked up under another.
constexpr const char* uninstall_ctx = "MUninstallPanel";
constexpr const char* collection_ctx = "MCollectionPanel";
constexpr const char* load_order_ctx = "MLoadOrderPanel";

// Both kinds ask about a single mod, so the title and the subtitle treat them alike.
bool one_mod(ModsPanelKind kind) {
    return kind == ModsPanelKind::UninstallOne || kind == ModsPanelKind::UninstallOneListsUnknown;
}

} // namespace

// `line` decides which arguments count: the state for a mod, the days for an unused one, the
// servers and profiles for a needed one. The rest are ignored, so a caller may pass anything for
// them.
QString mod_table_detail(ModsPanelLine line, int state, int days, int servers, int profiles,
                         const QString& detail) {
    switch (line) {
    case ModsPanelLine::Mod:
        return mw_mod_state(state);
    case ModsPanelLine::Unused:
        return mw_relative_day(days);
    case ModsPanelLine::Needed:
        return mw_mod_users(servers, profiles);
    // Every other kind of line brings its text ready-made: it's returned as given, untranslated,
    // and may be empty.
    default:
        return detail;
    }
}

// Needs both the refusal kind and at least two mods: with left_out 1 (or 0) the panel names the
// mod, with 2 it counts them. The title and the subtitle both ask here, so they change form at the
// same number.
bool uninstall_refuses_several(ModsPanelKind kind, int left_out) {
    return kind == ModsPanelKind::UninstallRefused && left_out > 1;
}

QString uninstall_title(ModsPanelKind kind, const QString& name, int to_uninstall, int left_out) {
    if (one_mod(kind))
        return tr_text(uninstall_ctx, QT_TRANSLATE_NOOP("MUninstallPanel", "Uninstall {}?"),
                       {name});
    // Has to come before the plain refusal test below, which is true for these as well and would
    // show one mod's name where the count belongs. With left_out 3 the title is "Can't uninstall 3
    // mods".
    if (uninstall_refuses_several(kind, left_out))
        return tr_count(uninstall_ctx, "Can't uninstall %n mod",
                        QT_TRANSLATE_N_NOOP("MUninstallPanel", "Can't uninstall %n mods"),
                        left_out);
    if (kind == ModsPanelKind::UninstallRefused)
        return tr_text(uninstall_ctx, QT_TRANSLATE_NOOP("MUninstallPanel", "Can't uninstall {}"),
                       {name});
    // tr_count gets the English singular and plural; the plural is the one marked for translation,
    // and %n stands for the count in both.
    if (kind == ModsPanelKind::UninstallSeveral)
        return tr_count(uninstall_ctx, "Uninstall %n mod?",
                        QT_TRANSLATE_N_NOOP("MUninstallPanel", "Uninstall %n mods?"), to_uninstall);
    // UninstallUnused ends here, and so would any kind not tested above, as there is no default
    // that returns an empty title.
    return tr_count(uninstall_ctx, "Uninstall %n unused mod?",
                    QT_TRANSLATE_N_NOOP("MUninstallPanel", "Uninstall %n unused mods?"),
                    to_uninstall);
}

QString uninstall_subtitle(ModsPanelKind kind, const QString& workshop_id, const QString& size,
                           const QString& total_size, int left_out) {
    // A refusal of one mod has that mod's id and size to show, like a plain uninstall. With
    // left_out 3 this test fails and the refusal drops to the last return, where total_size is
    // shown instead.
    if (one_mod(kind) ||
        (kind == ModsPanelKind::UninstallRefused && !uninstall_refuses_several(kind, left_out)))
        return tr_text(uninstall_ctx, QT_TRANSLATE_NOOP("MUninstallPanel", "Workshop {} · {}"),
                       {workshop_id, size});
    if (kind == ModsPanelKind::UninstallUnused)
        return tr_text(uninstall_ctx, QT_TRANSLATE_NOOP("MUninstallPanel", "Frees {}"),
                       {total_size});
    // Left for several chosen mods and for a refusal that counts several; `workshop_id` and `size`
    // aren't used for them.
    return tr_text(uninstall_ctx, QT_TRANSLATE_NOOP("MUninstallPanel", "{} on disk"), {total_size});
}

// The counted phrases are translated first, each with its own plural, and then put into the
// sentence whole. 2 servers and 1 profile give "2 saved servers and 1 offline profile need it:".
QString uninstall_needed_by(int servers, int profiles) {
    // Only the profiles choose the form: a mod only profiles need still
    // names its 0 servers.
    const QString servers_text =
        tr_count(uninstall_ctx, "%n saved server",
                 QT_TRANSLATE_N_NOOP("MUninstallPanel", "%n saved servers"), servers);
    // Without profiles the second slot would have nothing to say, so a sentence with one slot is
    // used: 3 servers give "3 saved servers need it:".
    if (profiles <= 0)
        return tr_text(uninstall_ctx, QT_TRANSLATE_NOOP("MUninstallPanel", "{} need it:"),
                       {servers_text});
    const QString profiles_text =
        tr_count(uninstall_ctx, "%n offline profile",
                 QT_TRANSLATE_N_NOOP("MUninstallPanel", "%n offline profiles"), profiles);
    return tr_text(uninstall_ctx, QT_TRANSLATE_NOOP("MUninstallPanel", "{} and {} need it:"),
                   {servers_text, profiles_text});
}

// Only a Profile line gets the translated "Offline:" prefix; any other line shows the name alone.
// The bullet is added afterwards, outside the translated text, so it's the same for both.
QString uninstall_user_line(ModsPanelLine line, const QString& name) {
    const QString label =
        line == ModsPanelLine::Profile
            ? tr_text(uninstall_ctx, QT_TRANSLATE_NOOP("MUninstallPanel", "Offline: {}"), {name})
            : name;
    return QStringLiteral("• ") + label;
}

// `several` should match what uninstall_refuses_several says for the panel, or the text speaks of
// "it" under a title that counts mods. `accounts` fills a single slot, so more than one name has
// to arrive already joined.
QString uninstall_refused_lead(bool several, const QString& accounts) {
    if (several)
        return tr_text(uninstall_ctx,
                       QT_TRANSLATE_NOOP("MUninstallPanel",
                                         "Another Steam account on this PC, {}, is subscribed to "
                                         "these, so Steam would download them again:"),
                       {accounts});
    return tr_text(uninstall_ctx,
                   QT_TRANSLATE_NOOP("MUninstallPanel",
                                     "Another Steam account on this PC, {}, is subscribed to it, "
                                     "so Steam would download it again."),
                   {accounts});
}

// The two forms give different advice, not just another number: several mods point to Delete
// unused in the other account, one mod to unsubscribing there and uninstalling here.
QString uninstall_refused_sign_in(bool several, const QString& accounts) {
    if (several)
        return tr_text(uninstall_ctx,
                       QT_TRANSLATE_NOOP("MUninstallPanel",
                                         "Sign in to Steam as {} and use Delete unused there."),
                       {accounts});
    return tr_text(uninstall_ctx,
                   QT_TRANSLATE_NOOP("MUninstallPanel", "Sign in to Steam as {} and unsubscribe "
                                                        "there, then uninstall it here."),
                   {accounts});
}

// No noun follows the number, so one form fits every count and tr_text is enough.
QString uninstall_more(int more) {
    return tr_text(uninstall_ctx, QT_TRANSLATE_NOOP("MUninstallPanel", "and {} more"), {num(more)});
}

// The slots carry no numbers, so the arguments stand in the order of the sentence: the counted
// mods, then the accounts twice, once for who is subscribed and once for where to sign in.
QString uninstall_left_out(int left_out, const QString& accounts) {
    const QString mods = tr_count(uninstall_ctx, "%n mod",
                                  QT_TRANSLATE_N_NOOP("MUninstallPanel", "%n mods"), left_out);
    return tr_text(uninstall_ctx,
                   QT_TRANSLATE_NOOP("MUninstallPanel",
                                     "{} left out: another Steam account on this PC, {}, is "
                                     "subscribed to them, so Steam would download them again. "
                                     "Sign in to Steam as {} and use Delete unused there."),
                   {mods, accounts, accounts});
}

// Only the kinds that can cover several mods put the count on the button; with to_uninstall 4 it
// reads "Uninstall 4 mods". The other kinds get the bare verb.
QString uninstall_confirm_label(ModsPanelKind kind, int to_uninstall) {
    if (kind == ModsPanelKind::UninstallSeveral || kind == ModsPanelKind::UninstallUnused)
        return tr_count(uninstall_ctx, "Uninstall %n mod",
                        QT_TRANSLATE_N_NOOP("MUninstallPanel", "Uninstall %n mods"), to_uninstall);
    return tr_text(uninstall_ctx, QT_TRANSLATE_NOOP("MUninstallPanel", "Uninstall"));
}

QString collection_subtitle(ModsPanelKind kind, const QString& title, int members,
                            const QString& workshop_id) {
    // Title, count and id are used only once a collection is found; for any other kind the
    // subtitle is empty and the arguments are ignored.
    if (kind != ModsPanelKind::CollectionFound)
        return {};
    const QString mods = tr_count(collection_ctx, "%n mod",
                                  QT_TRANSLATE_N_NOOP("MCollectionPanel", "%n mods"), members);
    return tr_text(collection_ctx, QT_TRANSLATE_NOOP("MCollectionPanel", "{} · {} · Workshop {}"),
                   {title, mods, workshop_id});
}

QString collection_installed(int installed) {
    return tr_text(collection_ctx, QT_TRANSLATE_NOOP("MCollectionPanel", "{} installed"),
                   {num(installed)});
}

// Shares its English text and context with collection_download_size, so both use one translation,
// which has to read well with a number and with a size. Rewording one of them splits that entry in
// two.
QString collection_to_download(int count) {
    return tr_text(collection_ctx, QT_TRANSLATE_NOOP("MCollectionPanel", "{} to download"),
                   {num(count)});
}

QString collection_download_size(const QString& size) {
    return tr_text(collection_ctx, QT_TRANSLATE_NOOP("MCollectionPanel", "{} to download"), {size});
}

QString collection_more(int more) {
    return tr_text(collection_ctx, QT_TRANSLATE_NOOP("MCollectionPanel", "and {} more, installed"),
                   {num(more)});
}

// The first number is the whole collection, the second only the missing part: 20 members with 5
// missing read "subscribes to all 20" and "downloads the 5".
QString collection_explanation(int members, int to_download) {
    return tr_text(collection_ctx,
                   QT_TRANSLATE_NOOP("MCollectionPanel",
                                     "Tarnik subscribes to all {} in Steam and downloads the {} "
                                     "that are missing. Out-of-date ones update as usual."),
                   {num(members), num(to_download)});
}

QString collection_add_label(int to_download) {
    return tr_text(collection_ctx, QT_TRANSLATE_NOOP("MCollectionPanel", "Add and download {}"),
                   {num(to_download)});
}

// Only the counted phrase is translated; the name and the address go in as they are.
QString load_order_subtitle(const QString& name, const QString& address, int count) {
    const QString mods = tr_count(
        load_order_ctx, "%n mod, in the order DayZ loads them",
        QT_TRANSLATE_N_NOOP("MLoadOrderPanel", "%n mods, in the order DayZ loads them"), count);
    // The separators aren't words: they stay as they are in every language.
    return fill_placeholders(QStringLiteral("{} · {} · {}"), {name, address, mods}, 1);
}

QString load_order_note(int age_seconds) {
    // An age of 0 is a known one and still gets its words. Each form is a whole sentence of its
    // own, so a translation can place the age where its grammar wants it.
    if (age_seconds < 0)
        return tr_text(load_order_ctx,
                       QT_TRANSLATE_NOOP("MLoadOrderPanel", "From the server's mod list."));
    return tr_text(load_order_ctx,
                   QT_TRANSLATE_NOOP("MLoadOrderPanel", "From the server's mod list, {}."),
                   {words_ago(age_seconds)});
}

// The QML global.

QString ModsPanelRules::mod_table_detail(ModsPanelLine line, int state, int days, int servers,
                                         int profiles, const QString& detail) const {
    // Ties the text to the current language, so it has to be called in each wrapper that returns
    // words; without it QML could keep the old language's text after a switch.
    depend_on_language();
    // The namespace is needed: the method has the free function's name and hides it, so an
    // unqualified call would find the method itself and recurse without end.
    return tarnik::ui::mod_table_detail(line, state, days, servers, profiles, detail);
}
// Returns a bool and no words, so it doesn't depend on the language.
bool ModsPanelRules::uninstall_refuses_several(ModsPanelKind kind, int left_out) const {
    return tarnik::ui::uninstall_refuses_several(kind, left_out);
}
QString ModsPanelRules::uninstall_title(ModsPanelKind kind, const QString& name, int to_uninstall,
                                        int left_out) const {
    depend_on_language();
    return tarnik::ui::uninstall_title(kind, name, to_uninstall, left_out);
}
QString ModsPanelRules::uninstall_subtitle(ModsPanelKind kind, const QString& workshop_id,
                                           const QString& size, const QString& total_size,
                                           int left_out) const {
    depend_on_language();
    return tarnik::ui::uninstall_subtitle(kind, workshop_id, size, total_size, left_out);
}
QString ModsPanelRules::uninstall_needed_by(int servers, int profiles) const {
    depend_on_language();
    return tarnik::ui::uninstall_needed_by(servers, profiles);
}
QString ModsPanelRules::uninstall_user_line(ModsPanelLine line, const QString& name) const {
    depend_on_language();
    return tarnik::ui::uninstall_user_line(line, name);
}
QString ModsPanelRules::uninstall_refused_lead(bool several, const QString& accounts) const {
    depend_on_language();
    return tarnik::ui::uninstall_refused_lead(several, accounts);
}
QString ModsPanelRules::uninstall_refused_sign_in(bool several, const QString& accounts) const {
    depend_on_language();
    return tarnik::ui::uninstall_refused_sign_in(several, accounts);
}
QString ModsPanelRules::uninstall_more(int more) const {
    depend_on_language();
    return tarnik::ui::uninstall_more(more);
}
QString ModsPanelRules::uninstall_left_out(int left_out, const QString& accounts) const {
    depend_on_language();
    return tarnik::ui::uninstall_left_out(left_out, accounts);
}
QString ModsPanelRules::uninstall_confirm_label(ModsPanelKind kind, int to_uninstall) const {
    depend_on_language();
    return tarnik::ui::uninstall_confirm_label(kind, to_uninstall);
}
QString ModsPanelRules::collection_subtitle(ModsPanelKind kind, const QString& title, int members,
                                            const QString& workshop_id) const {
    depend_on_language();
    return tarnik::ui::collection_subtitle(kind, title, members, workshop_id);
}
QString ModsPanelRules::collection_installed(int installed) const {
    depend_on_language();
    return tarnik::ui::collection_installed(installed);
}
QString ModsPanelRules::collection_to_download(int count) const {
    depend_on_language();
    return tarnik::ui::collection_to_download(count);
}
QString ModsPanelRules::collection_download_size(const QString& size) const {
    depend_on_language();
    return tarnik::ui::collection_download_size(size);
}
QString ModsPanelRules::collection_more(int more) const {
    depend_on_language();
    return tarnik::ui::collection_more(more);
}
QString ModsPanelRules::collection_explanation(int members, int to_download) const {
    depend_on_language();
    return tarnik::ui::collection_explanation(members, to_download);
}
QString ModsPanelRules::collection_add_label(int to_download) const {
    depend_on_language();
    return tarnik::ui::collection_add_label(to_download);
}
QString ModsPanelRules::load_order_subtitle(const QString& name, const QString& address,
                                            int count) const {
    depend_on_language();
    return tarnik::ui::load_order_subtitle(name, address, count);
}
QString ModsPanelRules::load_order_note(int age_seconds) const {
    depend_on_language();
    return tarnik::ui::load_order_note(age_seconds);
}

} // namespace tarnik::ui

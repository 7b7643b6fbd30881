/*
 * Words the titles, notes and buttons of the Offline screen's panels for picking mods, sharing,
 * deleting and reviewing an import. Each free function translates one sentence under its panel's
 * context and fills in a name or count; the OfflinePanelRules methods call depend_on_language
 * first and then return the matching function's text. No state is kept here, and the functions
 * only describe an action, they don't carry it out.
 */
#include "ui/offline/offline_panel_rules.hpp"

#include "ui/words/translate.hpp"

namespace tarnik::ui {

QString pick_panel_subtitle(const QString& profile_name) {
    return tr_text("PickPanel", QT_TRANSLATE_NOOP("PickPanel", "To {}"), {profile_name});
}

// The number stands without a noun, so one sentence fits every count. The button's label below
// does name the mods and goes through tr_count for its plural.
QString pick_panel_note(int chosen) {
    return tr_text(
        "PickPanel",
        QT_TRANSLATE_NOOP("PickPanel", "{} chosen · mods already in this profile aren't listed"),
        {num(chosen)});
}

// 1 gives "Add 1 mod", 3 gives "Add 3 mods".
QString pick_panel_add_label(int chosen) {
    return tr_count("PickPanel", "Add %n mod", QT_TRANSLATE_N_NOOP("PickPanel", "Add %n mods"),
                    chosen);
}

QString share_panel_title(const QString& profile_name) {
    return tr_text("SharePanelOff", QT_TRANSLATE_NOOP("SharePanelOff", "Share {}"), {profile_name});
}

QString share_panel_subtitle(const QString& modpack_name) {
    return tr_text("SharePanelOff", QT_TRANSLATE_NOOP("SharePanelOff", "A variant of {}"),
                   {modpack_name});
}

QString share_panel_with_modpack(const QString& modpack_name) {
    return tr_text("SharePanelOff",
                   QT_TRANSLATE_NOOP("SharePanelOff",
                                     "Whoever opens it gets {} and this variant, still linked."),
                   {modpack_name});
}

QString delete_panel_title(const QString& profile_name) {
    return tr_text("DeletePanelOff", QT_TRANSLATE_NOOP("DeletePanelOff", "Delete {}?"),
                   {profile_name});
}

// Only a modpack gets the sentence about variants; every other kind gets the short one. Both
// promise that the mods stay installed, so the code that deletes a profile has to keep to that.
QString delete_panel_body(ProfileKind kind) {
    if (kind == ProfileKind::Modpack)
        return tr_text("DeletePanelOff",
                       QT_TRANSLATE_NOOP("DeletePanelOff",
                                         "The profile goes. Its variants become standalone "
                                         "profiles and keep its mods. The mods stay installed."));
    return tr_text(
        "DeletePanelOff",
        QT_TRANSLATE_NOOP("DeletePanelOff", "The profile goes. The mods stay installed."));
}

QString import_review_panel_title(const QString& profile_name) {
    return tr_text("ImportReviewPanel", QT_TRANSLATE_NOOP("ImportReviewPanel", "Import {}?"),
                   {profile_name});
}

// The free functions have names of their own (pick_panel_subtitle, not pick_subtitle), so these
// methods can call them without the namespace. Giving both the same name would make the call
// recurse.
QString OfflinePanelRules::pick_subtitle(const QString& profile_name) const {
    depend_on_language();
    return pick_panel_subtitle(profile_name);
}
QString OfflinePanelRules::pick_note(int chosen) const {
    depend_on_language();
    return pick_panel_note(chosen);
}
QString OfflinePanelRules::pick_add_label(int chosen) const {
    depend_on_language();
    return pick_panel_add_label(chosen);
}
QString OfflinePanelRules::share_title(const QString& profile_name) const {
    depend_on_language();
    return share_panel_title(profile_name);
}
QString OfflinePanelRules::share_subtitle(const QString& modpack_name) const {
    depend_on_language();
    return share_panel_subtitle(modpack_name);
}
QString OfflinePanelRules::share_with_modpack(const QString& modpack_name) const {
    depend_on_language();
    return share_panel_with_modpack(modpack_name);
}
QString OfflinePanelRules::delete_title(const QString& profile_name) const {
    depend_on_language();
    return delete_panel_title(profile_name);
}
QString OfflinePanelRules::delete_body(ProfileKind kind) const {
    depend_on_language();
    return delete_panel_body(kind);
}

QString OfflinePanelRules::import_review_title(const QString& profile_name) const {
    depend_on_language();
    return import_review_panel_title(profile_name);
}

} // namespace tarnik::ui

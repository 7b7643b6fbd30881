#pragma once
// What the Identity page, the account menu and the two switch panels
// decide: their words with each name filled once, the own-profile table's
// kind words and link argument, the menu's Steam line and the switch
// panel's note and blocked button. QML only shows these.

#include "ui/bridge/enums/shell_enums.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// "Server", or "Group · {n} server(s)".
QString own_profile_kind_words(bool is_group, int server_count);
// What a row's link sends: a server's id, or a group's id negated.
int own_profile_owner(bool is_group, int id);
QString identity_switching_title(const QString& name);
QString identity_switching_body(const QString& name);
QString identity_names_for(const QString& account);

// The account menu's Steam block.
QString menu_steam_line(SteamState state, const QString& signed_in_name);
QString menu_steam_hint(SteamState state, const QString& active_name);
QString menu_steam_icon(SteamState state);

// The confirmation: why Switch can't be pressed now (empty: it can), and
// the footer's note.
QString switch_blocked(bool dayz_running, bool mods_busy);
QString switch_note(bool dayz_running, bool mods_busy);
QString switch_title(const QString& target);
QString switch_subtitle(const QString& steam_id);
QString switch_strong(const QString& target);
QString switch_body(const QString& target, const QString& active);
QString switch_button(const QString& target);
// The failure panel: its first paragraph names the restart's own failure
// when there is one, else the sign-in that didn't finish.
QString switch_fail_title(const QString& target, const QString& reason);
QString switch_fail_strong(const QString& target, const QString& reason);
QString switch_fail_body(const QString& target, const QString& back, const QString& reason);
QString switch_back_label(const QString& back);

class IdentityRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit IdentityRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static IdentityRules* create(QQmlEngine* engine, QJSEngine*) {
        return new IdentityRules(engine);
    }

    Q_INVOKABLE QString kind_words(bool is_group, int server_count) const;
    Q_INVOKABLE int owner(bool is_group, int id) const { return own_profile_owner(is_group, id); }
    Q_INVOKABLE QString switching_title(const QString& name) const;
    Q_INVOKABLE QString switching_body(const QString& name) const;
    Q_INVOKABLE QString names_for(const QString& account) const;
    Q_INVOKABLE QString steam_line(tarnik::ui::steam_state_enum::SteamState state,
                                   const QString& signed_in_name) const;
    Q_INVOKABLE QString steam_hint(tarnik::ui::steam_state_enum::SteamState state,
                                   const QString& active_name) const;
    Q_INVOKABLE QString steam_icon(tarnik::ui::steam_state_enum::SteamState state) const {
        return menu_steam_icon(state);
    }
    Q_INVOKABLE QString blocked(bool dayz_running, bool mods_busy) const;
    Q_INVOKABLE QString note(bool dayz_running, bool mods_busy) const;
    Q_INVOKABLE QString title(const QString& target) const;
    Q_INVOKABLE QString subtitle(const QString& steam_id) const;
    Q_INVOKABLE QString strong(const QString& target) const;
    Q_INVOKABLE QString body(const QString& target, const QString& active) const;
    Q_INVOKABLE QString button(const QString& target) const;
    Q_INVOKABLE QString fail_title(const QString& target, const QString& reason) const;
    Q_INVOKABLE QString fail_strong(const QString& target, const QString& reason) const;
    Q_INVOKABLE QString fail_body(const QString& target, const QString& back,
                                  const QString& reason) const;
    Q_INVOKABLE QString back_label(const QString& back) const;
};

} // namespace tarnik::ui

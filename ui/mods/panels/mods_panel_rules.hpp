#pragma once
// The words of the Mods panels (uninstall, collection, load order) and of
// the mod table they share, as functions a test can call without a window.
// Each fills its "{}" once, after translation, so a mod, server or account
// name is shown as it stands. QML reaches them through the ModsPanelRules
// global, which follows the language like a catalogue.

#include "ui/bridge/enums/mods_enums.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// What the mod table shows beside a line's name, by what the line names.
QString mod_table_detail(ModsPanelLine line, int state, int days, int servers, int profiles,
                         const QString& detail);

// The uninstall panel. A refusal names one mod, or counts several
// (`left_out`: every chosen mod was refused).
bool uninstall_refuses_several(ModsPanelKind kind, int left_out);
QString uninstall_title(ModsPanelKind kind, const QString& name, int to_uninstall, int left_out);
QString uninstall_subtitle(ModsPanelKind kind, const QString& workshop_id, const QString& size,
                           const QString& total_size, int left_out);
// "{} need it:" / "{} and {} need it:", by the servers and profiles.
QString uninstall_needed_by(int servers, int profiles);
// "• " and a server's name, or "• Offline: {}" for a profile.
QString uninstall_user_line(ModsPanelLine line, const QString& name);
QString uninstall_refused_lead(bool several, const QString& accounts);
QString uninstall_refused_sign_in(bool several, const QString& accounts);
QString uninstall_more(int more);
QString uninstall_left_out(int left_out, const QString& accounts);
QString uninstall_confirm_label(ModsPanelKind kind, int to_uninstall);

// The collection panel.
QString collection_subtitle(ModsPanelKind kind, const QString& title, int members,
                            const QString& workshop_id);
QString collection_installed(int installed);
QString collection_to_download(int count);
QString collection_download_size(const QString& size);
QString collection_more(int more);
QString collection_explanation(int members, int to_download);
QString collection_add_label(int to_download);

// The load-order panel. An age below 0 (unknown, or a fetch time ahead of
// the clock) gives the note without an age.
QString load_order_subtitle(const QString& name, const QString& address, int count);
QString load_order_note(int age_seconds);

class ModsPanelRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ModsPanelRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static ModsPanelRules* create(QQmlEngine* engine, QJSEngine*) {
        return new ModsPanelRules(engine);
    }

    Q_INVOKABLE QString mod_table_detail(tarnik::ui::mods_panel_line_enum::ModsPanelLine line,
                                         int state, int days, int servers, int profiles,
                                         const QString& detail) const;
    Q_INVOKABLE bool uninstall_refuses_several(tarnik::ui::mods_panel_kind_enum::ModsPanelKind kind,
                                               int left_out) const;
    Q_INVOKABLE QString uninstall_title(tarnik::ui::mods_panel_kind_enum::ModsPanelKind kind,
                                        const QString& name, int to_uninstall, int left_out) const;
    Q_INVOKABLE QString uninstall_subtitle(tarnik::ui::mods_panel_kind_enum::ModsPanelKind kind,
                                           const QString& workshop_id, const QString& size,
                                           const QString& total_size, int left_out) const;
    Q_INVOKABLE QString uninstall_needed_by(int servers, int profiles) const;
    Q_INVOKABLE QString uninstall_user_line(tarnik::ui::mods_panel_line_enum::ModsPanelLine line,
                                            const QString& name) const;
    Q_INVOKABLE QString uninstall_refused_lead(bool several, const QString& accounts) const;
    Q_INVOKABLE QString uninstall_refused_sign_in(bool several, const QString& accounts) const;
    Q_INVOKABLE QString uninstall_more(int more) const;
    Q_INVOKABLE QString uninstall_left_out(int left_out, const QString& accounts) const;
    Q_INVOKABLE QString uninstall_confirm_label(
        tarnik::ui::mods_panel_kind_enum::ModsPanelKind kind, int to_uninstall) const;
    Q_INVOKABLE QString collection_subtitle(tarnik::ui::mods_panel_kind_enum::ModsPanelKind kind,
                                            const QString& title, int members,
                                            const QString& workshop_id) const;
    Q_INVOKABLE QString collection_installed(int installed) const;
    Q_INVOKABLE QString collection_to_download(int count) const;
    Q_INVOKABLE QString collection_download_size(const QString& size) const;
    Q_INVOKABLE QString collection_more(int more) const;
    Q_INVOKABLE QString collection_explanation(int members, int to_download) const;
    Q_INVOKABLE QString collection_add_label(int to_download) const;
    Q_INVOKABLE QString load_order_subtitle(const QString& name, const QString& address,
                                            int count) const;
    Q_INVOKABLE QString load_order_note(int age_seconds) const;
};

} // namespace tarnik::ui

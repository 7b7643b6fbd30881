#pragma once
// The words and small decisions of the add, import and share panels, as
// functions a test can call without a window. QML reaches them through the
// ServerPanelRules global, which follows the language like a catalogue.

#include "ui/bridge/enums/servers_enums.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// The add panel's heading, its icon (empty for none) and the footer hint, by step.
QString add_heading(ServerPanel step);
QString add_icon(ServerPanel step);
QString add_hint(ServerPanel step);
// "{} DayZ servers answer at {}. Pick one." while picking, else empty.
QString add_pick_line(ServerPanel step, int count, const QString& address);
QString add_nothing_found_line(const QString& address);
QString add_already_saved_line(const QString& name, const QString& address);
// Empty unless the saved server's query port was just changed (port above 0).
QString add_new_port_line(int port);
// The chosen row after an arrow: within 0 and count - 1, no wrapping.
int moved_pick(int current, int delta, int count);

QString import_heading(ServerPanel step);
QString import_icon(ServerPanel step);

QString share_heading(bool as_file);
QString share_icon(bool as_file);
// "name · address".
QString share_subtitle(const QString& name, const QString& address);
QString share_question(bool as_file);
QString share_explanation(bool as_file);

class ServerPanelRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ServerPanelRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static ServerPanelRules* create(QQmlEngine* engine, QJSEngine*) {
        return new ServerPanelRules(engine);
    }

    Q_INVOKABLE QString add_heading(tarnik::ui::server_panel_enum::ServerPanel step) const;
    Q_INVOKABLE QString add_icon(tarnik::ui::server_panel_enum::ServerPanel step) const;
    Q_INVOKABLE QString add_hint(tarnik::ui::server_panel_enum::ServerPanel step) const;
    Q_INVOKABLE QString add_pick_line(tarnik::ui::server_panel_enum::ServerPanel step, int count,
                                      const QString& address) const;
    Q_INVOKABLE QString add_nothing_found_line(const QString& address) const;
    Q_INVOKABLE QString add_already_saved_line(const QString& name, const QString& address) const;
    Q_INVOKABLE QString add_new_port_line(int port) const;
    Q_INVOKABLE int moved_pick(int current, int delta, int count) const;
    Q_INVOKABLE QString import_heading(tarnik::ui::server_panel_enum::ServerPanel step) const;
    Q_INVOKABLE QString import_icon(tarnik::ui::server_panel_enum::ServerPanel step) const;
    Q_INVOKABLE QString share_heading(bool as_file) const;
    Q_INVOKABLE QString share_icon(bool as_file) const;
    Q_INVOKABLE QString share_subtitle(const QString& name, const QString& address) const;
    Q_INVOKABLE QString share_question(bool as_file) const;
    Q_INVOKABLE QString share_explanation(bool as_file) const;
};

} // namespace tarnik::ui

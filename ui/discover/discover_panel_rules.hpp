#pragma once
// What the Discover report and moved-server panels decide: the reasons'
// words, when a report can go, its send label and its length against the
// limit, the moved server's title, address lines and answer paragraph.
// Each name or number is filled in once, after translation.

#include "ui/bridge/enums/discover_enums.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// The most a report's details hold, in Unicode scalar values (the
// directory takes no more).
inline constexpr int discover_report_limit = 2000;

QString discover_reason_title(ReportReason reason);
QString discover_reason_detail(ReportReason reason);
// A reason is chosen and no report is under way.
bool discover_report_can_send(int reason, bool busy);
QString discover_report_send_label(bool busy);
// "{} / 2000", counting scalar values, not UTF-16 units.
QString discover_report_count(const QString& details);
bool discover_report_too_long(const QString& details);

QString discover_moved_title(const QString& server_name);
// "address:port", with " · query port {}" when the query port is known.
QString discover_moved_address_line(const QString& address, const QString& query_port);
// When the new address last answered (when known), then what keeping does.
QString discover_moved_answer_text(int last_answer_age);

// A group's "{n} server" / "{n} servers".
QString discover_group_count(int count);
// A blacklist entry's second line: what it is ("address" for a server
// address, else "Steam account"), then its reason when it has one.
QString discover_blacklist_detail(const QString& kind, const QString& reason);
// What the blacklist says without rows: that it is loading, nothing beside
// a failure (the message line says it), or that nothing is blacklisted.
QString discover_blacklist_empty_text(int rows, bool busy, const QString& message);

// The administrator's panel by its mode (blacklist, delete, mods): its
// title, its icon, and whether its action can go now.
QString discover_admin_title(DiscoverPanel mode, DiscoverBlacklistKind kind);
QString discover_admin_icon(DiscoverPanel mode);
bool discover_admin_can_act(DiscoverPanel mode, const QString& reason, bool busy);

class DiscoverPanelRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit DiscoverPanelRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static DiscoverPanelRules* create(QQmlEngine* engine, QJSEngine*) {
        return new DiscoverPanelRules(engine);
    }

    Q_INVOKABLE QString reason_title(tarnik::ui::report_reason_enum::ReportReason reason) const;
    Q_INVOKABLE QString reason_detail(tarnik::ui::report_reason_enum::ReportReason reason) const;
    Q_INVOKABLE bool report_can_send(int reason, bool busy) const;
    Q_INVOKABLE QString report_send_label(bool busy) const;
    Q_INVOKABLE QString report_count(const QString& details) const;
    Q_INVOKABLE bool report_too_long(const QString& details) const;
    Q_INVOKABLE QString moved_title(const QString& server_name) const;
    Q_INVOKABLE QString moved_address_line(const QString& address, const QString& query_port) const;
    Q_INVOKABLE QString moved_answer_text(int last_answer_age) const;
    Q_INVOKABLE QString group_count(int count) const;
    Q_INVOKABLE QString
    admin_title(tarnik::ui::discover_panel_enum::DiscoverPanel mode,
                tarnik::ui::discover_blacklist_kind_enum::DiscoverBlacklistKind kind) const;
    Q_INVOKABLE QString admin_icon(tarnik::ui::discover_panel_enum::DiscoverPanel mode) const;
    Q_INVOKABLE bool admin_can_act(tarnik::ui::discover_panel_enum::DiscoverPanel mode,
                                   const QString& reason, bool busy) const;
    Q_INVOKABLE QString blacklist_detail(const QString& kind, const QString& reason) const;
    Q_INVOKABLE QString blacklist_empty_text(int rows, bool busy, const QString& message) const;
};

} // namespace tarnik::ui

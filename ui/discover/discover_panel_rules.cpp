/*
 * Turns the state of the report, moved-server, groups, blacklist and administrator panels into
 * words, icon names and yes-or-no answers. The free functions work from their arguments alone and
 * keep nothing between calls; the DiscoverPanelRules methods at the end pass QML's calls on to
 * them. Methods whose answer holds translated words call depend_on_language() before the lookup,
 * while those that give a bool or an icon name don't.
 */
#include "ui/discover/discover_panel_rules.hpp"

#include "ui/words/translate.hpp"
#include "ui/words/words.hpp"

namespace tarnik::ui {

// Other only leaves the switch, so the words after it also serve a value that matches no
// enumerator; discover_reason_detail falls back the same way.
QString discover_reason_title(ReportReason reason) {
    switch (reason) {
    case ReportReason::Offensive:
        return tr_text("DReportPanel", QT_TRANSLATE_NOOP("DReportPanel", "Offensive content"));
    case ReportReason::Impersonation:
        return tr_text("DReportPanel", QT_TRANSLATE_NOOP("DReportPanel", "Impersonation"));
    case ReportReason::Other:
        break;
    }
    return tr_text("DReportPanel",
                   QT_TRANSLATE_NOOP("DReportPanel", "Something else about the listing"));
}

QString discover_reason_detail(ReportReason reason) {
    switch (reason) {
    case ReportReason::Offensive:
        return tr_text("DReportPanel",
                       QT_TRANSLATE_NOOP("DReportPanel", "Offensive images or words in the "
                                                         "description."));
    case ReportReason::Impersonation:
        return tr_text("DReportPanel",
                       QT_TRANSLATE_NOOP("DReportPanel", "It copies a well-known server's name or "
                                                         "identity: a scam risk."));
    case ReportReason::Other:
        break;
    }
    return tr_text(
        "DReportPanel",
        QT_TRANSLATE_NOOP("DReportPanel", "Wrong links, wrong map, a dead server listed as live."));
}

// As an int, reason can also hold a value outside the enum, such as -1 for none chosen. The upper
// bound rests on Other having the highest value. The length of the details isn't weighed here:
// discover_report_too_long answers that.
bool discover_report_can_send(int reason, bool busy) {
    return reason >= 0 && reason <= static_cast<int>(ReportReason::Other) && !busy;
}

QString discover_report_send_label(bool busy) {
    return busy ? tr_text("DReportPanel", QT_TRANSLATE_NOOP("DReportPanel", "Sending…"))
                : tr_text("DReportPanel", QT_TRANSLATE_NOOP("DReportPanel", "Send report"));
}

// toUcs4() gives one element per code point, where details.size() would count an emoji outside the
// basic plane twice: 1999 letters and one such emoji count as 2000, though size() is 2001.
QString discover_report_count(const QString& details) {
    return tr_text("DReportPanel", QT_TRANSLATE_NOOP("DReportPanel", "{} / {}"),
                   {num(details.toUcs4().size()), num(discover_report_limit)});
}

// Must count the way discover_report_count does, so that the figure shown and this verdict agree.
// Exactly 2000 still fits.
bool discover_report_too_long(const QString& details) {
    return details.toUcs4().size() > discover_report_limit;
}

QString discover_moved_title(const QString& server_name) {
    return tr_text("DMovedPanel", QT_TRANSLATE_NOOP("DMovedPanel", "{} has moved"), {server_name});
}

// An empty query_port means it isn't known, and the address stands alone. The escaped bytes are
// the UTF-8 form of the middle dot; only the words after it are translated, so "host:2302" with
// "27016" gives "host:2302 · query port 27016".
QString discover_moved_address_line(const QString& address, const QString& query_port) {
    if (query_port.isEmpty())
        return address;
    return address + QString::fromUtf8(" \xC2\xB7 ") +
           tr_text("DMovedPanel", QT_TRANSLATE_NOOP("DMovedPanel", "query port {}"), {query_port});
}

QString discover_moved_answer_text(int last_answer_age) {
    const QString keep = tr_text(
        "DMovedPanel",
        QT_TRANSLATE_NOOP("DMovedPanel", "Your name, note, group and hours are kept. Keep mine, "
                                         "and you won't be asked again until the address changes "
                                         "again."));
    // A negative age means no answer is known; 0 is a real age and gets the sentence with
    // words_ago.
    if (last_answer_age < 0)
        return keep;
    return tr_text("DMovedPanel", QT_TRANSLATE_NOOP("DMovedPanel", "The new address answered {}."),
                   {words_ago(last_answer_age)}) +
           u' ' + keep;
}

QString discover_group_count(int count) {
    return tr_count("DGroupsPanel", "%n server", QT_TRANSLATE_N_NOOP("DGroupsPanel", "%n servers"),
                    count);
}

// Only the exact kind "server_ip" reads as an address; another value, even an empty one, reads as
// a Steam account. The reason is added as it was given, untranslated.
QString discover_blacklist_detail(const QString& kind, const QString& reason) {
    const QString what =
        kind == u"server_ip"
            ? tr_text("DBlacklistPanel", QT_TRANSLATE_NOOP("DBlacklistPanel", "address"))
            : tr_text("DBlacklistPanel", QT_TRANSLATE_NOOP("DBlacklistPanel", "Steam account"));
    if (reason.isEmpty())
        return what;
    return what + QString::fromUtf8(" \xC2\xB7 ") + reason;
}

// The order decides: rows leave no need for a placeholder, even while loading, and busy comes
// before message, so a new attempt reads as loading although an earlier failure's message is still
// set.
QString discover_blacklist_empty_text(int rows, bool busy, const QString& message) {
    if (rows > 0)
        return {};
    if (busy)
        return tr_text("DBlacklistPanel",
                       QT_TRANSLATE_NOOP("DBlacklistPanel", "Loading the blacklist…"));
    if (!message.isEmpty())
        return {};
    return tr_text("DBlacklistPanel",
                   QT_TRANSLATE_NOOP("DBlacklistPanel", "Nothing is blacklisted."));
}

// The kind matters only once the two other modes are ruled out: a mode that is neither
// RemoveListing nor AdminLast is titled as a blacklist one.
QString discover_admin_title(DiscoverPanel mode, DiscoverBlacklistKind kind) {
    if (mode == DiscoverPanel::RemoveListing)
        return tr_text("DAdminPanel", QT_TRANSLATE_NOOP("DAdminPanel", "Delete listing"));
    if (mode == DiscoverPanel::AdminLast)
        return tr_text("DAdminPanel", QT_TRANSLATE_NOOP("DAdminPanel", "Mods"));
    return kind == DiscoverBlacklistKind::Address
               ? tr_text("DAdminPanel", QT_TRANSLATE_NOOP("DAdminPanel", "Blacklist address"))
               : tr_text("DAdminPanel", QT_TRANSLATE_NOOP("DAdminPanel", "Blacklist creator"));
}

QString discover_admin_icon(DiscoverPanel mode) {
    if (mode == DiscoverPanel::RemoveListing)
        return QStringLiteral("trash");
    if (mode == DiscoverPanel::AdminLast)
        return QStringLiteral("mods");
    return QStringLiteral("close");
}

// AdminFirst needs a reason, a deletion goes without one, and the remaining modes, AdminLast among
// them, answer false. Busy is tested first, so that a second action can't go during the first.
bool discover_admin_can_act(DiscoverPanel mode, const QString& reason, bool busy) {
    if (busy)
        return false;
    if (mode == DiscoverPanel::AdminFirst)
        return !reason.isEmpty();
    return mode == DiscoverPanel::RemoveListing;
}

QString DiscoverPanelRules::reason_title(ReportReason reason) const {
    depend_on_language();
    return discover_reason_title(reason);
}
QString DiscoverPanelRules::reason_detail(ReportReason reason) const {
    depend_on_language();
    return discover_reason_detail(reason);
}
bool DiscoverPanelRules::report_can_send(int reason, bool busy) const {
    return discover_report_can_send(reason, busy);
}
QString DiscoverPanelRules::report_send_label(bool busy) const {
    depend_on_language();
    return discover_report_send_label(busy);
}
QString DiscoverPanelRules::report_count(const QString& details) const {
    depend_on_language();
    return discover_report_count(details);
}
bool DiscoverPanelRules::report_too_long(const QString& details) const {
    return discover_report_too_long(details);
}
QString DiscoverPanelRules::moved_title(const QString& server_name) const {
    depend_on_language();
    return discover_moved_title(server_name);
}
QString DiscoverPanelRules::moved_address_line(const QString& address,
                                               const QString& query_port) const {
    depend_on_language();
    return discover_moved_address_line(address, query_port);
}
QString DiscoverPanelRules::moved_answer_text(int last_answer_age) const {
    depend_on_language();
    return discover_moved_answer_text(last_answer_age);
}

QString DiscoverPanelRules::admin_title(DiscoverPanel mode, DiscoverBlacklistKind kind) const {
    depend_on_language();
    return discover_admin_title(mode, kind);
}
// Icon names are fixed keys, the same in each language, so no language call is needed.
QString DiscoverPanelRules::admin_icon(DiscoverPanel mode) const {
    return discover_admin_icon(mode);
}
bool DiscoverPanelRules::admin_can_act(DiscoverPanel mode, const QString& reason, bool busy) const {
    return discover_admin_can_act(mode, reason, busy);
}
QString DiscoverPanelRules::group_count(int count) const {
    depend_on_language();
    return discover_group_count(count);
}
QString DiscoverPanelRules::blacklist_detail(const QString& kind, const QString& reason) const {
    depend_on_language();
    return discover_blacklist_detail(kind, reason);
}
QString DiscoverPanelRules::blacklist_empty_text(int rows, bool busy,
                                                 const QString& message) const {
    depend_on_language();
    return discover_blacklist_empty_text(rows, busy, message);
}

} // namespace tarnik::ui

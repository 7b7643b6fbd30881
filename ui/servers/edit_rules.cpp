/*
 * Judges what was typed in the edit panel and words the panel's lines. Port texts go through one
 * parser, port_from_text, and edit_blocking_problem builds on it, so EditRules::port_ok and the
 * reason Save is blocked can't disagree. The functions keep no state; the EditRules methods that
 * return words call depend_on_language() before they come here.
 */
#include "ui/servers/edit_rules.hpp"

#include "ui/words/translate.hpp"

namespace tarnik::ui {

std::optional<std::uint16_t> port_from_text(const QString& text) {
    QStringView t(text);
    // One sign is dropped and no more: "+2302" gives 2302, "++2302" stops at the second plus, and
    // "+" alone leaves nothing and is refused.
    if (t.startsWith(u'+'))
        t = t.mid(1);
    if (t.isEmpty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // At most 65535 comes into this step, so the largest result is 65535 * 10 + 9 = 655359,
        // well inside 32 bits.
        value = value * 10 + static_cast<std::uint32_t>(c.unicode() - u'0');
        if (value > 65535) // stops long before the number could wrap
            return std::nullopt;
    }
    // Zero gets this far, as "0" or "000".
    if (value < 1)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

QString edit_blocking_problem(const QString& address, const QString& game_port,
                              const QString& query_port) {
    if (address.isEmpty())
        return tr_text("EditPanel", QT_TRANSLATE_NOOP("EditPanel", "type an address"));
    if (!port_from_text(game_port))
        return tr_text("EditPanel", QT_TRANSLATE_NOOP("EditPanel", "fix the game port"));
    if (!query_port.isEmpty() && !port_from_text(query_port))
        return tr_text("EditPanel", QT_TRANSLATE_NOOP("EditPanel", "fix the query port"));
    return {};
}

QString edit_status_line(SaveError save_error) {
    switch (save_error) {
    case SaveError::AddressTaken:
        return tr_text("EditPanel", QT_TRANSLATE_NOOP("EditPanel", "Another saved server has "
                                                                   "this address and game port."));
    case SaveError::Other:
        return tr_text(
            "EditPanel",
            QT_TRANSLATE_NOOP("EditPanel", "Couldn't save. Try again; the log says why."));
    // Shares the return below with a value outside the enum.
    case SaveError::None:
        break;
    }
    return tr_text("EditPanel", QT_TRANSLATE_NOOP("EditPanel", "Anything left on Default "
                                                               "follows the group, then your "
                                                               "global settings."));
}

QString edit_wipe_days_left(int days) {
    return tr_count("EditPanel", "%n day left", QT_TRANSLATE_N_NOOP("EditPanel", "%n days left"),
                    days);
}

QString edit_wipe_error(const QString& date_format) {
    return tr_text("EditPanel",
                   QT_TRANSLATE_NOOP("EditPanel", "Write the date as {}, or leave it blank."),
                   {date_format});
}

QString edit_account_folder(const QString& account_folder) {
    return tr_text("EditPanel", QT_TRANSLATE_NOOP("EditPanel", "This account's ({})"),
                   {account_folder});
}

double edit_label_width(double window_width, bool advanced_row) {
    // 1100 gives 150 and 1101 gives 172; an Advanced row gets 172 at either width.
    return !advanced_row && window_width <= 1100 ? 150 : 172;
}

} // namespace tarnik::ui

#pragma once
// What the edit panel decides before anything is saved: which port texts
// are ports, the first problem that stops Save, the footer's line and the
// label column's width. The panel binds to these and only draws them; the
// program's Save reads the ports with the same rule.

#include "ui/bridge/enums/servers_enums.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

namespace tarnik::ui {

// An optional "+" and decimal digits, nothing else (no spaces), with a value
// from 1 to 65535; leading zeros are allowed.
std::optional<std::uint16_t> port_from_text(const QString& text);

// The first problem that stops Save, or the empty text: an empty address
// (spaces count as text), then the game port, then a query port that is
// neither empty nor a port.
QString edit_blocking_problem(const QString& address, const QString& game_port,
                              const QString& query_port);

// The footer's left text for the last Save's outcome (0 none, 1 the address
// and game port are another server's, 2 any other failure).
QString edit_status_line(SaveError save_error);

// "{n} days left" of the WIPE tag beside the last wipe.
QString edit_wipe_days_left(int days);

// The last wipe's error, naming the order to write a date in.
QString edit_wipe_error(const QString& date_format);

// The profile folder row's value while the server has no folder of its own.
QString edit_account_folder(const QString& account_folder);

// The form's label column: narrower in a window of 1100 px or less, except
// in the Advanced rows.
double edit_label_width(double window_width, bool advanced_row);

// QML's way to the functions above; it follows the language like a catalogue.
class EditRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit EditRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static EditRules* create(QQmlEngine* engine, QJSEngine*) { return new EditRules(engine); }

    Q_INVOKABLE bool port_ok(const QString& text) const { return port_from_text(text).has_value(); }
    Q_INVOKABLE bool query_port_ok(const QString& text) const {
        return text.isEmpty() || port_from_text(text).has_value();
    }
    Q_INVOKABLE QString blocking_problem(const QString& address, const QString& game_port,
                                         const QString& query_port) const {
        depend_on_language();
        return edit_blocking_problem(address, game_port, query_port);
    }
    Q_INVOKABLE QString status_line(tarnik::ui::save_error_enum::SaveError save_error) const {
        depend_on_language();
        return edit_status_line(save_error);
    }
    Q_INVOKABLE QString wipe_days_left(int days) const {
        depend_on_language();
        return edit_wipe_days_left(days);
    }
    Q_INVOKABLE QString wipe_error(const QString& date_format) const {
        depend_on_language();
        return edit_wipe_error(date_format);
    }
    Q_INVOKABLE QString account_folder(const QString& account_folder) const {
        depend_on_language();
        return edit_account_folder(account_folder);
    }
    Q_INVOKABLE double label_width(double window_width, bool advanced_row) const {
        return edit_label_width(window_width, advanced_row);
    }
};

} // namespace tarnik::ui

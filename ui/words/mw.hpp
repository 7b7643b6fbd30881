/*
 * Declares the Mods screen's texts in two layers. Free functions take enum values as plain ints
 * and rows as ModRowFields, so they can be called with no QML engine at hand. The singleton MW
 * repeats them under the same names for QML, taking the typed enums and the ModRow value type,
 * which fields_of can turn into the ModRowFields a free function reads. A text meant for both C++
 * and QML therefore needs a declaration in both layers, and the two must be kept in step.
 */
#pragma once
// MW: the Mods screen's words: mod states, actions, sort columns, dates, the
// lines under each mod and the results of actions on several mods.

#include "ui/bridge/enums/mods_enums.hpp"
#include "ui/words/catalogue_base.hpp"
#include "ui/words/records.hpp"

#include <QColor>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

QString mw_mod_state(int state);
QString mw_mod_state_title(int state);
QString mw_state_icon_name(int state);
// The result depends on light and accent as well as the state. The QML method of this name takes
// just the state, so it has to supply the other two itself.
QColor mw_state_color(int state, bool light, const QColor& accent);
QString mw_action_label(int action, int state);
QString mw_action_icon(int action);
QString mw_action_hint(int action);
QString mw_row_action_result(int action, const ModRowFields& row);
QString mw_column_name(int column);
QString mw_sort_direction_name(int column, bool reversed);
QString mw_sort_description(int column, bool reversed);

QString mw_relative_day(int days);
QString mw_month_abbrev(int month);
QString mw_date_time(const CalendarDate& date);
QString mw_install_state(const ModRowFields& row);
QString mw_mod_dates_line(const ModRowFields& row);
QString mw_mod_need_line(const ModRowFields& row);
QString mw_mod_users(int servers, int profiles);
QString mw_bulk_action_result(int kind, int n, const QString& text);
QString mw_collection_link_error(int code, const QString& text);

// The QML global MW: the Mods screen's words (mod states, actions, sort columns, dates).
class MW : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit MW(QQmlEngine* engine) : CatalogueBase(engine) {}
    // The constructor needs the engine, so the class has no default constructor and QML obtains
    // its instance for an engine by calling this function.
    static MW* create(QQmlEngine* engine, QJSEngine*) { return new MW(engine); }

    // moc records parameter types as they are spelled, so the enums and value types keep their
    // full namespace for QML to resolve them.
    Q_INVOKABLE QString mw_mod_state(tarnik::ui::mod_status_enum::ModStatus state) const;
    Q_INVOKABLE QString mw_mod_state_title(tarnik::ui::mod_status_enum::ModStatus state) const;
    Q_INVOKABLE QString mw_state_icon_name(tarnik::ui::mod_status_enum::ModStatus state) const;
    Q_INVOKABLE QColor mw_state_color(tarnik::ui::mod_status_enum::ModStatus state) const;
    Q_INVOKABLE QString mw_action_label(tarnik::ui::mod_action_enum::ModAction action,
                                        tarnik::ui::mod_status_enum::ModStatus state) const;
    Q_INVOKABLE QString mw_action_icon(tarnik::ui::mod_action_enum::ModAction action) const;
    Q_INVOKABLE QString mw_action_hint(tarnik::ui::mod_action_enum::ModAction action) const;
    Q_INVOKABLE QString mw_row_action_result(tarnik::ui::mod_action_enum::ModAction action,
                                             const tarnik::ui::ModRow& row) const;
    Q_INVOKABLE QString mw_column_name(tarnik::ui::mods_sort_enum::ModsSort column) const;
    Q_INVOKABLE QString mw_sort_direction_name(tarnik::ui::mods_sort_enum::ModsSort column,
                                               bool reversed) const;
    Q_INVOKABLE QString mw_sort_description(tarnik::ui::mods_sort_enum::ModsSort column,
                                            bool reversed) const;

    Q_INVOKABLE QString mw_relative_day(int days) const;
    // The month stays a real number here, as numbers in QML are, while the free function takes an
    // int, so it is converted on the way.
    Q_INVOKABLE QString mw_month_abbrev(double month) const;
    // Day, month, year is also the member order of CalendarDate, which the free function takes.
    Q_INVOKABLE QString mw_date_time(int day, int month, int year) const;
    Q_INVOKABLE QString mw_install_state(const tarnik::ui::ModRow& row) const;
    Q_INVOKABLE QString mw_mod_dates_line(const tarnik::ui::ModRow& row) const;
    Q_INVOKABLE QString mw_mod_need_line(const tarnik::ui::ModRow& row) const;
    Q_INVOKABLE QString mw_mod_users(int servers, int profiles) const;
    Q_INVOKABLE QString mw_bulk_action_result(tarnik::ui::mods_notice_enum::ModsNotice kind, int n,
                                              const QString& text) const;
    Q_INVOKABLE QString mw_collection_link_error(
        tarnik::ui::collection_refusal_enum::CollectionRefusal code, const QString& text) const;
};

} // namespace tarnik::ui

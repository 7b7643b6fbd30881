#pragma once
// DW: the Discover page's words: sort keys and directions, server types,
// last answers, relative dates, countdowns and listing states.

#include "ui/bridge/enums/discover_enums.hpp"
#include "ui/bridge/enums/servers_enums.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

QString dw_sort_key_name(int key);
QString dw_sort_order_name(int key, bool descending);
QString dw_server_type_name(int type);
QString dw_last_answer(int kind, int seconds);
QString dw_relative_date(int days);
QString dw_countdown(int seconds);
QString dw_listing_state(int state);

// The QML global DW: the Discover page's words (sorts, server types, dates, listing states).
class DW : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit DW(QQmlEngine* engine) : CatalogueBase(engine) {}
    static DW* create(QQmlEngine* engine, QJSEngine*) { return new DW(engine); }

    Q_INVOKABLE QString dw_sort_key_name(tarnik::ui::discover_sort_enum::DiscoverSort key) const;
    Q_INVOKABLE QString dw_sort_order_name(tarnik::ui::discover_sort_enum::DiscoverSort key,
                                           bool descending) const;
    Q_INVOKABLE QString dw_server_type_name(tarnik::ui::type_choice_enum::TypeChoice type) const;
    Q_INVOKABLE QString dw_last_answer(
        tarnik::ui::discover_last_answer_enum::DiscoverLastAnswer kind, int seconds) const;
    Q_INVOKABLE QString dw_relative_date(int days) const;
    Q_INVOKABLE QString dw_countdown(int seconds) const;
    Q_INVOKABLE QString
    dw_listing_state(tarnik::ui::discover_answer_enum::DiscoverAnswer state) const;
};

} // namespace tarnik::ui

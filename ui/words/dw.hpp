#pragma once
// DW: the Discover page's words: sort keys and directions, server types,
// last answers, relative dates, countdowns and listing states.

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
class DW : public CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit DW(QQmlEngine* engine) : CatalogueBase(engine) {}
    static DW* create(QQmlEngine* engine, QJSEngine*) { return new DW(engine); }

    Q_INVOKABLE QString dw_sort_key_name(double key) const;
    Q_INVOKABLE QString dw_sort_order_name(double key, bool descending) const;
    Q_INVOKABLE QString dw_server_type_name(double type) const;
    Q_INVOKABLE QString dw_last_answer(double kind, int seconds) const;
    Q_INVOKABLE QString dw_relative_date(int days) const;
    Q_INVOKABLE QString dw_countdown(int seconds) const;
    Q_INVOKABLE QString dw_listing_state(double state) const;
};

} // namespace tarnik::ui

#pragma once
// Fund: the one text that explains why Tarnik asks for donations, shared by
// the About screen and the funding panel.

#include "ui/words/catalogue_base.hpp"

#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

QString fund_notice();

class Fund : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Fund(QQmlEngine* engine) : CatalogueBase(engine) {}
    static Fund* create(QQmlEngine* engine, QJSEngine*) { return new Fund(engine); }

    Q_INVOKABLE QString fund_notice() const;
};

} // namespace tarnik::ui

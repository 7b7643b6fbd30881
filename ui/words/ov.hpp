#pragma once
// Ov: the in-game overlay's scope names and the two parts of DayZ's day.

#include "ui/words/catalogue_base.hpp"

#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

QString ov_everywhere();
QString ov_a_server();
QString ov_a_group();
QString ov_an_offline_profile();
QString ov_day();
QString ov_night();

// The QML global Ov: the in-game overlay's words (scope names, day and night).
class Ov : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Ov(QQmlEngine* engine) : CatalogueBase(engine) {}
    static Ov* create(QQmlEngine* engine, QJSEngine*) { return new Ov(engine); }

    Q_INVOKABLE QString ov_everywhere() const;
    Q_INVOKABLE QString ov_a_server() const;
    Q_INVOKABLE QString ov_a_group() const;
    Q_INVOKABLE QString ov_an_offline_profile() const;
    Q_INVOKABLE QString ov_day() const;
    Q_INVOKABLE QString ov_night() const;
};

} // namespace tarnik::ui

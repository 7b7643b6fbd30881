#pragma once
// CheckWords: the headline and second line of a row of the first run's PC
// check.

#include "ui/words/catalogue_base.hpp"
#include "ui/words/records.hpp"

#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

QString check_words_pc_check(const SetupCheckFields& row);
QString check_words_line(const SetupCheckFields& row);

class CheckWords : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit CheckWords(QQmlEngine* engine) : CatalogueBase(engine) {}
    static CheckWords* create(QQmlEngine* engine, QJSEngine*) { return new CheckWords(engine); }

    Q_INVOKABLE QString check_words_pc_check(const tarnik::ui::CheckLineValue& row) const;
    Q_INVOKABLE QString check_words_line(const tarnik::ui::CheckLineValue& row) const;
};

} // namespace tarnik::ui

#pragma once
// Bar: the status bar's download and mod-fix lines and the download rows'
// state words.

#include "ui/words/catalogue_base.hpp"
#include "ui/words/records.hpp"

#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

QString bar_download_status(const StatusBarFields& bar);
QString bar_mod_fix_status(const StatusBarFields& bar);
QString bar_download_state(int state, int reason);
QString bar_failure_reason(int reason);

class Bar : public CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Bar(QQmlEngine* engine) : CatalogueBase(engine) {}
    static Bar* create(QQmlEngine* engine, QJSEngine*) { return new Bar(engine); }

    Q_INVOKABLE QString bar_download_status(const QVariant& bar) const;
    Q_INVOKABLE QString bar_mod_fix_status(const QVariant& bar) const;
    Q_INVOKABLE QString bar_download_state(double state, double reason) const;
    Q_INVOKABLE QString bar_failure_reason(double reason) const;
};

} // namespace tarnik::ui

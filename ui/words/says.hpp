#pragma once
// Says: the headline, explanation and Steam action of a pre-launch finding.

#include "ui/bridge/enums/launch_enums.hpp"
#include "ui/words/catalogue_base.hpp"
#include "ui/words/records.hpp"

#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

QString says_launch_readiness(const FindingFields& f);
QString says_join_readiness(const FindingFields& f);
QString says_store_action(const FindingFields& f);
// The one word of a mod line, by its ModItemState: out of date, missing,
// doesn't match the server's; any other number not ready.
QString says_mod_state(int state);

class Says : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Says(QQmlEngine* engine) : CatalogueBase(engine) {}
    static Says* create(QQmlEngine* engine, QJSEngine*) { return new Says(engine); }

    Q_INVOKABLE QString says_launch_readiness(const tarnik::ui::Finding& finding) const;
    Q_INVOKABLE QString says_join_readiness(const tarnik::ui::Finding& finding) const;
    Q_INVOKABLE QString says_store_action(const tarnik::ui::Finding& finding) const;
    Q_INVOKABLE QString says_mod_state(tarnik::ui::mod_item_state_enum::ModItemState state) const;
};

} // namespace tarnik::ui

#pragma once
// The words of the Offline screen's panels (the mod picker, the share
// question, the delete question), each name, count and path filled once
// after translation so that a name holding "{}" stays as it is.

#include "ui/bridge/enums/offline_enums.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// The picker's subtitle, "To {}".
QString pick_panel_subtitle(const QString& profile_name);
// "{} chosen · mods already in this profile aren't listed".
QString pick_panel_note(int chosen);
// "Add {} mod" / "Add {} mods".
QString pick_panel_add_label(int chosen);
QString share_panel_title(const QString& profile_name);
QString share_panel_subtitle(const QString& modpack_name);
// Card 1's explanation, naming the modpack the file brings.
QString share_panel_with_modpack(const QString& modpack_name);
QString delete_panel_title(const QString& profile_name);
// What deleting does: a modpack's variants become standalone.
QString delete_panel_body(ProfileKind kind);

// The import review's title, naming the file's (first) profile.
QString import_review_panel_title(const QString& profile_name);

class OfflinePanelRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit OfflinePanelRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static OfflinePanelRules* create(QQmlEngine* engine, QJSEngine*) {
        return new OfflinePanelRules(engine);
    }

    Q_INVOKABLE QString pick_subtitle(const QString& profile_name) const;
    Q_INVOKABLE QString pick_note(int chosen) const;
    Q_INVOKABLE QString pick_add_label(int chosen) const;
    Q_INVOKABLE QString share_title(const QString& profile_name) const;
    Q_INVOKABLE QString share_subtitle(const QString& modpack_name) const;
    Q_INVOKABLE QString share_with_modpack(const QString& modpack_name) const;
    Q_INVOKABLE QString delete_title(const QString& profile_name) const;
    Q_INVOKABLE QString delete_body(tarnik::ui::profile_kind_enum::ProfileKind kind) const;
    Q_INVOKABLE QString import_review_title(const QString& profile_name) const;
};

} // namespace tarnik::ui

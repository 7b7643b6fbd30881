#pragma once
// The Settings screen's decisions: which rows and sections the search
// shows, which section the page is at and which one its list marks, where
// a jump to a section scrolls, what a key does, and the words of the
// Resolution field. SettingsScreen.qml and its rows ask SettingsRules and
// only draw the answers; tests call the functions without a window.

#include "ui/bridge/enums/settings_enums.hpp"
#include "ui/settings/settings_shown.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// A row or section under the search: everything shows while the search is
// exactly empty; otherwise the service's answer decides, and an index the
// answer doesn't hold (none has come yet) shows nothing.
bool settings_shown(const QString& search, const QList<bool>& answer, int index);

// The section whose block has come within 40 px of the scroll area's top
// at `offset`: the first i from 1 whose top − 40 lies below the offset
// gives i − 1, none gives 10. A section without a top counts as at 0.
int settings_current_section(const QList<double>& tops, double offset);

// The content is scrolled to within 2 px of its end.
bool settings_at_end(double offset, double content_height, double view_height);

// The section the list marks: near the end, where the last sections can't
// reach the top, the one last chosen when it lies further down.
int settings_highlighted_section(int chosen, int current, bool at_end);

// The offset that puts a section's top 8 px below the scroll area's top,
// kept between the content's start and its end.
double settings_section_offset(const QList<double>& tops, int section, double content_height,
                               double view_height);

// Control with F (any other modifiers too) focuses the search; Escape
// closes an open choice menu and is otherwise not the page's.
SettingsKey settings_key_action(int key, int modifiers, bool menu_open);

// The Resolution field: "The display's ({})" for 0, else the preset; an
// index past the presets gives nothing.
QString settings_resolution_label(int choice, const QString& display, const QStringList& presets);

// Rows and headings are min(W − 240, 960) px wide.
double settings_content_width(double page_width);

class SettingsRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SettingsRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static SettingsRules* create(QQmlEngine* engine, QJSEngine*) {
        return new SettingsRules(engine);
    }

    // Whether a row or a section shows: a loader binds to its gate's
    // `shown`, which follows SettingsBridge's search and its answer.
    Q_INVOKABLE tarnik::ui::SettingsShown* row_gate(int row);
    Q_INVOKABLE tarnik::ui::SettingsShown* section_gate(int section);

    Q_INVOKABLE int current_section(const QList<double>& tops, double offset) const {
        return settings_current_section(tops, offset);
    }
    Q_INVOKABLE bool at_end(double offset, double content_height, double view_height) const {
        return settings_at_end(offset, content_height, view_height);
    }
    Q_INVOKABLE int highlighted_section(int chosen, int current, bool at_end) const {
        return settings_highlighted_section(chosen, current, at_end);
    }
    Q_INVOKABLE double section_offset(const QList<double>& tops, int section, double content_height,
                                      double view_height) const {
        return settings_section_offset(tops, section, content_height, view_height);
    }
    Q_INVOKABLE tarnik::ui::settings_key_enum::SettingsKey key_action(int key, int modifiers,
                                                                      bool menu_open) const {
        return settings_key_action(key, modifiers, menu_open);
    }
    Q_INVOKABLE QString resolution_label(int choice, const QString& display,
                                         const QStringList& presets) const;
    Q_INVOKABLE double content_width(double page_width) const {
        return settings_content_width(page_width);
    }

private:
    SettingsShownSet shown_;
};

} // namespace tarnik::ui

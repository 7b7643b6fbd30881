#pragma once
// What the Mods screen's details pane (MInspector) shows for the selected
// mods, decided in one place: which blocks of the one-mod view exist for a
// mod's state and every text of that view, and the several-mods view's
// heading, counts line and labels. The pane binds to one `modSingleView` or
// `modSeveralView` and only draws it; tests call the functions without a
// window.

#include "ui/bridge/enums/mods_enums.hpp"
#include "ui/bridge/mods_values.hpp"
#include "ui/words/catalogue_base.hpp"
#include "ui/words/records.hpp"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class ModSingleView {
    Q_GADGET
    QML_VALUE_TYPE(modSingleView)
    // "· Workshop checked {}" or "· Workshop not answered yet".
    Q_PROPERTY(QString check_line MEMBER check_line)
    // The header's one state block: the mismatch notice, the Update or
    // Download button, or the download's progress with its Cancel.
    Q_PROPERTY(bool mismatch MEMBER mismatch)
    Q_PROPERTY(QString mismatch_title MEMBER mismatch_title)
    Q_PROPERTY(QString mismatch_body MEMBER mismatch_body)
    Q_PROPERTY(bool fetch_button MEMBER fetch_button)
    Q_PROPERTY(QString fetch_label MEMBER fetch_label)
    // The size to download, after the label; empty when unknown.
    Q_PROPERTY(QString fetch_detail MEMBER fetch_detail)
    Q_PROPERTY(bool downloading MEMBER downloading)
    Q_PROPERTY(QString progress_text MEMBER progress_text)
    // The percent as published ("104%"); the bar's fill is clamped.
    Q_PROPERTY(QString percent_text MEMBER percent_text)
    Q_PROPERTY(int bar_percent MEMBER bar_percent)
    // The four facts.
    Q_PROPERTY(QString installed_value MEMBER installed_value)
    Q_PROPERTY(bool installed_muted MEMBER installed_muted)
    Q_PROPERTY(QString workshop_value MEMBER workshop_value)
    Q_PROPERTY(bool workshop_muted MEMBER workshop_muted)
    Q_PROPERTY(QString size_note MEMBER size_note)
    Q_PROPERTY(QString last_used_value MEMBER last_used_value)
    // The users block.
    Q_PROPERTY(QString used_by MEMBER used_by)
    Q_PROPERTY(bool nobody_note MEMBER nobody_note)
    Q_PROPERTY(QString more_line MEMBER more_line)
    // The previous-version block: shown while installed; `kept` picks the
    // kept line over "None kept".
    Q_PROPERTY(bool previous_shown MEMBER previous_shown)
    Q_PROPERTY(bool previous_kept MEMBER previous_kept)
    Q_PROPERTY(QString previous_date MEMBER previous_date)
    Q_PROPERTY(QString previous_size MEMBER previous_size)
    Q_PROPERTY(QString previous_match MEMBER previous_match)

public:
    QString check_line;
    bool mismatch = false;
    QString mismatch_title;
    QString mismatch_body;
    bool fetch_button = false;
    QString fetch_label;
    QString fetch_detail;
    bool downloading = false;
    QString progress_text;
    QString percent_text;
    int bar_percent = 0;
    QString installed_value;
    bool installed_muted = false;
    QString workshop_value;
    bool workshop_muted = false;
    QString size_note;
    QString last_used_value;
    QString used_by;
    bool nobody_note = false;
    QString more_line;
    bool previous_shown = false;
    bool previous_kept = false;
    QString previous_date;
    QString previous_size;
    QString previous_match;
};

class ModSeveralView {
    Q_GADGET
    QML_VALUE_TYPE(modSeveralView)
    Q_PROPERTY(QString heading MEMBER heading)
    // "2 out of date · 1 missing · 0 unused · ", before the size on disk.
    Q_PROPERTY(QString counts MEMBER counts)
    Q_PROPERTY(QString on_disk MEMBER on_disk)
    // The bulk button: updates the out-of-date mods, else downloads the
    // missing ones; none when neither count is above 0.
    Q_PROPERTY(bool bulk_button MEMBER bulk_button)
    Q_PROPERTY(QString bulk_label MEMBER bulk_label)
    Q_PROPERTY(QString validate_label MEMBER validate_label)
    Q_PROPERTY(QString uninstall_label MEMBER uninstall_label)

public:
    QString heading;
    QString counts;
    QString on_disk;
    bool bulk_button = false;
    QString bulk_label;
    QString validate_label;
    QString uninstall_label;
};

ModSingleView mod_single_view(const ModRow& row, const ModDetails& details);
ModSeveralView mod_several_view(const ModSummary& summary, int count);
// The saved server's files against the installed copy, by its FilesMark:
// "files match", "files differ", any other number nothing.
QString mod_files_note(int mark);
// The local calendar date of a time in Unix seconds.
CalendarDate mod_local_date(qint64 seconds);

class ModInspectorRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ModInspectorRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static ModInspectorRules* create(QQmlEngine* engine, QJSEngine*) {
        return new ModInspectorRules(engine);
    }

    Q_INVOKABLE tarnik::ui::ModSingleView single(const tarnik::ui::ModRow& row,
                                                 const tarnik::ui::ModDetails& details) const;
    Q_INVOKABLE tarnik::ui::ModSeveralView several(const tarnik::ui::ModSummary& summary,
                                                   int count) const;
    Q_INVOKABLE QString files_note(tarnik::ui::files_mark_enum::FilesMark mark) const;
};

} // namespace tarnik::ui

#pragma once
// ModsBridge: the Mods screen's global. The Mods screen service posts its
// view (the visible mods, the chip counts, the filters and the sort, the
// selection's inspector records, the Workshop check line and the reading
// problem), its notices, the scan's progress and the panels' contents; the
// screen's callbacks each send one command to that service. The window
// shell closes the screen's menus on a page change, watches `open_panel`
// and asks for the Help page's quick repair.

#include "ui/bridge/enums/mods_enums.hpp"
#include "ui/bridge/mods_values.hpp"
#include "ui/bridge/record_model.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

TARNIK_RECORD_FIELDS(ModRowView, TARNIK_MOD_ROW_FIELDS, &Record::workshop_id)
TARNIK_RECORD_FIELDS(ModCollectionView, TARNIK_MOD_COLLECTION_FIELDS, nullptr)
TARNIK_RECORD_FIELDS(ModServerView, TARNIK_MOD_SERVER_FIELDS, nullptr)
TARNIK_RECORD_FIELDS(ModPanelRowView, TARNIK_MOD_PANEL_ROW_FIELDS, nullptr)
template <>
struct RecordValueType<ModRowView> {
    using type = ModRow;
};
template <>
struct RecordValueType<ModPanelRowView> {
    using type = ModPanelRow;
};

using ModRowModel = TypedRecordModel<ModRowView>;
using ModCollectionModel = TypedRecordModel<ModCollectionView>;
using ModServerModel = TypedRecordModel<ModServerView>;
using ModPanelRowModel = TypedRecordModel<ModPanelRowView>;

// What the Mods screen's callbacks do: each sends one command to the Mods
// screen service. Rows are positions among the mods last published.
class ModsActions {
public:
    virtual ~ModsActions() = default;
    virtual void set_state_filter(ModsChip chip) = 0;
    virtual void sort_by(ModsSort column) = 0;
    virtual void set_collection_filter(ModsCollectionFilter kind, const QString& title) = 0;
    virtual void set_search(const QString& text) = 0;
    virtual void click_row(int row, ModsClick click) = 0;
    virtual void select_all() = 0;
    virtual void select_none() = 0;
    virtual void move_selection(int step) = 0;
    virtual void act_on_selection(ModAction action) = 0;
    virtual void check_for_updates() = 0;
    virtual void scan_all() = 0;
    virtual void cancel_mods_work() = 0;
    virtual void retry_reading() = 0;
    virtual void clear_filters() = 0;
    virtual void open_workshop() = 0;
    virtual void close_mods_panel() = 0;
    virtual void confirm_mods_panel() = 0;
    // Steam checks every installed mod's files.
    virtual void repair_all() = 0;
    virtual void delete_unused() = 0;
    virtual void open_collection_panel() = 0;
    virtual void find_collection(const QString& link) = 0;
    virtual void forget_collection(const QString& title) = 0;
};

class ModsBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The mods the filters and search leave, in display order (roles: the
    // ModRowView fields, and `record`).
    Q_PROPERTY(tarnik::ui::RecordModel* mod_rows READ mod_rows_model CONSTANT)
    // Seven counts over every mod, in ModsChip order.
    TARNIK_POSTED(QList<int>, state_counts, {0, 0, 0, 0, 0, 0, 0})
    TARNIK_POSTED(tarnik::ui::mods_chip_enum::ModsChip, state_filter,
                  tarnik::ui::mods_chip_enum::ModsChip::All)
    TARNIK_POSTED(tarnik::ui::mods_sort_enum::ModsSort, sort_column,
                  tarnik::ui::mods_sort_enum::ModsSort::Name)
    TARNIK_POSTED(bool, sort_descending, false)
    TARNIK_POSTED(tarnik::ui::mods_collection_filter_enum::ModsCollectionFilter, collection_filter,
                  tarnik::ui::mods_collection_filter_enum::ModsCollectionFilter::All)
    TARNIK_POSTED(QString, collection_filter_name)
    // The collections among the mods, by title (roles: title, count), and
    // the mods in none.
    Q_PROPERTY(tarnik::ui::RecordModel* collection_names READ collection_names_model CONSTANT)
    TARNIK_POSTED(int, no_collection_count, 0)
    // The search as the service holds it.
    TARNIK_POSTED(QString, search_text)
    // A chip, a collection or a search narrows the list.
    TARNIK_POSTED(bool, filtering, false)
    TARNIK_POSTED(int, installed_count, 0)
    TARNIK_POSTED(QString, installed_total)
    TARNIK_POSTED(int, selected_count, 0)
    // The one selected mod's place among the shown rows; -1 otherwise.
    TARNIK_POSTED(int, selected_index, -1)
    // Exactly one mod is selected: its row, figures and first five servers
    // (roles: name, status, mark). Kept while another selection shows.
    TARNIK_POSTED(bool, has_single, false)
    TARNIK_POSTED(tarnik::ui::ModRow, selected_mod)
    TARNIK_POSTED(tarnik::ui::ModDetails, selection_details)
    Q_PROPERTY(tarnik::ui::RecordModel* detail_servers READ detail_servers_model CONSTANT)
    // Several mods are selected: their rows in selection order, and figures.
    TARNIK_POSTED(bool, has_several, false)
    TARNIK_POSTED(tarnik::ui::ModSummary, selection_summary)
    Q_PROPERTY(tarnik::ui::RecordModel* summary_rows READ summary_rows_model CONSTANT)
    // The screen shows the snapshot run's demo mods: confirming only closes
    // a panel.
    TARNIK_POSTED(bool, mods_busy, false)
    // No view has come yet: the first reading of the mods is under way.
    TARNIK_POSTED(bool, loading, true)

    // The last Workshop check round, while there is one.
    TARNIK_POSTED(bool, has_check, false)
    TARNIK_POSTED(QString, check_time)
    TARNIK_POSTED(int, checked_count, 0)
    TARNIK_POSTED(int, out_of_date_count, 0)
    TARNIK_POSTED(bool, check_failed, false)
    // Seconds from the program's start to the next check.
    TARNIK_POSTED(int, next_check_seconds, 0)
    TARNIK_POSTED(int, check_interval_minutes, 5)
    // The Workshop hasn't answered since, and is tried again at; empty
    // unless it has been failing a while.
    TARNIK_POSTED(QString, unchecked_since)
    TARNIK_POSTED(QString, retry_time)

    // Steam's mod list couldn't be read.
    TARNIK_POSTED(bool, read_failed, false)
    TARNIK_POSTED(bool, never_read, false)
    TARNIK_POSTED(QString, read_failed_time)
    TARNIK_POSTED(QString, list_read_time)

    // The result notice.
    TARNIK_POSTED(tarnik::ui::mods_notice_enum::ModsNotice, result_kind,
                  tarnik::ui::mods_notice_enum::ModsNotice::None)
    TARNIK_POSTED(int, result_count, 0)
    TARNIK_POSTED(QString, result_text)

    // The scan (a task of kind ModScan), and whether it runs: its progress
    // line shows while it does.
    TARNIK_POSTED(tarnik::ui::Task, scan)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scan_changed)

    // The open panel's contents.
    TARNIK_POSTED(tarnik::ui::mods_panel_kind_enum::ModsPanelKind, panel_kind,
                  tarnik::ui::mods_panel_kind_enum::ModsPanelKind::None)
    TARNIK_POSTED(QString, panel_title)
    // Its lines (roles: name, detail, size_text, days, state).
    Q_PROPERTY(tarnik::ui::RecordModel* panel_rows READ panel_rows_model CONSTANT)
    TARNIK_POSTED(QString, load_order_source)
    // Seconds since the server's mod list was read; -1 unknown.
    TARNIK_POSTED(int, load_order_age, -1)
    TARNIK_POSTED(int, panel_to_uninstall, 0)
    TARNIK_POSTED(int, panel_left_out, 0)
    TARNIK_POSTED(QString, panel_accounts)
    TARNIK_POSTED(QString, panel_total_size)
    TARNIK_POSTED(QString, panel_mod_name)
    TARNIK_POSTED(QString, panel_mod_id)
    TARNIK_POSTED(QString, panel_mod_size)
    TARNIK_POSTED(int, panel_more, 0)
    TARNIK_POSTED(tarnik::ui::collection_refusal_enum::CollectionRefusal, panel_refusal,
                  tarnik::ui::collection_refusal_enum::CollectionRefusal::None)
    TARNIK_POSTED(QString, panel_single_title)
    TARNIK_POSTED(QString, panel_collection_title)
    TARNIK_POSTED(QString, panel_collection_id)
    TARNIK_POSTED(int, panel_members, 0)
    TARNIK_POSTED(int, panel_installed, 0)
    TARNIK_POSTED(int, panel_not_installed, 0)
    TARNIK_POSTED(QString, panel_download_size)
    // One mod to uninstall: the saved servers and offline profiles that
    // need it.
    TARNIK_POSTED(int, panel_servers, 0)
    TARNIK_POSTED(int, panel_profiles, 0)

    // What the snapshot run's fixtures set besides the view: the row the
    // row menu opens on, the Workshop shown as not answering, and the
    // layout flags (taller than 760 px; 1100 px wide or less with a mod
    // selected).
    TARNIK_POSTED(bool, workshop_down, false)
    TARNIK_POSTED(bool, tall_layout, false)
    TARNIK_POSTED(bool, narrow_with_selection, false)

    // The screen's own values.
    TARNIK_PROPERTY(tarnik::ui::mods_menu_enum::ModsMenu, open_menu,
                    tarnik::ui::mods_menu_enum::ModsMenu::None)
    TARNIK_PROPERTY(tarnik::ui::mods_panel_enum::ModsPanel, open_panel,
                    tarnik::ui::mods_panel_enum::ModsPanel::None)
    // The collection panel's link field.
    TARNIK_PROPERTY(QString, collection_link)
    // The row the row menu belongs to, among the shown rows: the fixtures
    // post it and a row's right press writes it.
    TARNIK_PROPERTY(int, menu_row, 0)
    // Where the open menu stands, in window coordinates; a negative menu_x
    // makes the sort, more and collection menus stand at the Mods screen's
    // own anchor (menu_anchor_x/y, which the screen keeps for the menu it
    // has open).
    TARNIK_PROPERTY(double, menu_x, 0)
    TARNIK_PROPERTY(double, menu_y, 0)
    TARNIK_PROPERTY(double, menu_anchor_x, 0)
    TARNIK_PROPERTY(double, menu_anchor_y, 0)
    // The user opened the selected mods' details (the narrow window shows
    // them over the list).
    TARNIK_PROPERTY(bool, details_open, false)

public:
    explicit ModsBridge(QObject* parent = nullptr);
    ~ModsBridge() override;

    void set_actions(std::shared_ptr<ModsActions> actions) { actions_ = std::move(actions); }

    bool scanning() const { return task_running(scan()); }

    ModRowModel& mod_rows() { return *mod_rows_; }
    ModCollectionModel& collection_names() { return *collection_names_; }
    ModServerModel& detail_servers() { return *detail_servers_; }
    ModRowModel& summary_rows() { return *summary_rows_; }
    ModPanelRowModel& panel_rows() { return *panel_rows_; }
    RecordModel* mod_rows_model() const { return mod_rows_; }
    RecordModel* collection_names_model() const { return collection_names_; }
    RecordModel* detail_servers_model() const { return detail_servers_; }
    RecordModel* summary_rows_model() const { return summary_rows_; }
    RecordModel* panel_rows_model() const { return panel_rows_; }

    Q_INVOKABLE void set_state_filter(tarnik::ui::mods_chip_enum::ModsChip chip);
    Q_INVOKABLE void sort_by(tarnik::ui::mods_sort_enum::ModsSort column);
    Q_INVOKABLE void
    set_collection_filter(tarnik::ui::mods_collection_filter_enum::ModsCollectionFilter kind,
                          const QString& title);
    Q_INVOKABLE void set_search(const QString& text);
    Q_INVOKABLE void click_row(int row, tarnik::ui::mods_click_enum::ModsClick click);
    Q_INVOKABLE void select_all();
    Q_INVOKABLE void select_none();
    Q_INVOKABLE void move_selection(int step);
    Q_INVOKABLE void act_on_selection(tarnik::ui::mod_action_enum::ModAction action);
    Q_INVOKABLE void check_for_updates();
    Q_INVOKABLE void scan_all();
    Q_INVOKABLE void cancel_mods_work();
    Q_INVOKABLE void retry_reading();
    Q_INVOKABLE void clear_filters();
    Q_INVOKABLE void open_workshop();
    Q_INVOKABLE void close_mods_panel();
    Q_INVOKABLE void confirm_mods_panel();
    Q_INVOKABLE void repair_all();
    Q_INVOKABLE void delete_unused();
    Q_INVOKABLE void open_collection_panel();
    Q_INVOKABLE void find_collection(const QString& link);
    // Forgets the kept collection with this title.
    Q_INVOKABLE void forget_collection(const QString& title);
    // Puts the open panel's lines on the clipboard, one per line; reaches
    // no service.
    Q_INVOKABLE void copy_load_order();

    // The lines copy_load_order puts on the clipboard.
    QString load_order_text() const;

private:
    std::shared_ptr<ModsActions> actions_;
    ModRowModel* mod_rows_;
    ModCollectionModel* collection_names_;
    ModServerModel* detail_servers_;
    ModRowModel* summary_rows_;
    ModPanelRowModel* panel_rows_;
};

} // namespace tarnik::ui

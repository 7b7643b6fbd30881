/*
 * Connects the Mods screen's service with the Qt object its interface reads, in both directions.
 * ModsWindowBridge writes views, notices, scan progress and panels into ui::ModsBridge, while
 * ModsActionsBridge turns calls from the interface into ModsCommand messages on a channel.
 * connect_mods_bridge creates the two halves. The window half holds the Qt object through a
 * QPointer, which becomes null when the object is destroyed, so its methods check the pointer
 * first and do nothing once it is gone.
 */
#include "app/src/mods_screen/bridge/mods_window_bridge.hpp"

namespace tarnik::app {

namespace {

// Qt reads the bytes as UTF-8, so the strings passed in have to be UTF-8.
QString text(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// Writes a whole view at once. Each optional part has a has_ or failed flag that is posted every
// time, while the part's own fields are written only when it is present, so a reader must go by
// the flag and not by the fields.
void ModsWindowBridge::view(ModsView v, bool fixtures) {
    auto* g = global_.data();
    if (!g)
        return;
    g->post_mods_busy(fixtures);
    // The lists are moved out of the view, which is taken by value for that reason; v.rows must
    // not be read after this.
    g->mod_rows().replace(std::move(v.rows));
    g->post_state_counts(QList<int>(v.chip_counts.begin(), v.chip_counts.end()));
    g->post_installed_count(v.installed_count);
    g->post_installed_total(text(v.installed_total));
    g->post_filtering(v.filtering);
    g->post_state_filter(static_cast<ui::ModsChip>(v.chip));
    g->post_sort_column(static_cast<ui::ModsSort>(v.sort));
    g->post_sort_descending(v.descending);
    g->post_collection_filter(static_cast<ui::ModsCollectionFilter>(v.collection_kind));
    g->post_collection_filter_name(text(v.collection_title));
    g->collection_names().replace(std::move(v.collections));
    g->post_no_collection_count(v.no_collection_count);
    g->post_search_text(text(v.search));
    g->post_selected_count(v.selected_count);
    g->post_selected_index(v.selected_index);
    // The inspector keeps its last records while the view carries none.
    g->post_has_single(v.single.has_value());
    if (v.single) {
        g->post_selected_mod(ui::ModRow(v.single->row));
        g->post_selection_details(ui::ModDetails(v.single->details));
        g->detail_servers().replace(std::move(v.single->servers));
    }
    g->post_has_several(v.several.has_value());
    if (v.several) {
        g->summary_rows().replace(std::move(v.several->rows));
        g->post_selection_summary(ui::ModSummary(v.several->summary));
    }
    g->post_has_check(v.check.has_value());
    if (v.check) {
        g->post_check_time(text(v.check->time));
        g->post_checked_count(v.check->checked);
        g->post_out_of_date_count(v.check->outdated);
        g->post_check_failed(v.check->failed);
        g->post_next_check_seconds(v.check->next_check_s);
        g->post_check_interval_minutes(v.check->interval_minutes);
        g->post_unchecked_since(text(v.check->unchecked_since));
        g->post_retry_time(text(v.check->retry_time));
    }
    g->post_read_failed(v.read_error.has_value());
    if (v.read_error) {
        g->post_never_read(v.read_error->never_read);
        g->post_read_failed_time(text(v.read_error->failed_time));
        g->post_list_read_time(text(v.read_error->list_read_time));
    }
    // Last, so that the screen leaves its loading state with the whole view.
    g->post_loading(false);
}

void ModsWindowBridge::notice(ui::ModsNotice kind, std::int32_t count, std::string t) {
    if (auto* g = global_.data()) {
        // The kind goes last: it is what clear_notice resets to take a notice away, so count and
        // text should be in place before it changes.
        g->post_result_count(count);
        g->post_result_text(text(t));
        g->post_result_kind(kind);
    }
}

void ModsWindowBridge::clear_notice() {
    if (auto* g = global_.data())
        g->post_result_kind(ui::ModsNotice::None);
}

void ModsWindowBridge::scan(ui::TaskView task) {
    if (auto* g = global_.data())
        g->post_scan(ui::Task(task));
}

void ModsWindowBridge::clear_search() {
    if (auto* g = global_.data())
        g->post_search_text({});
}

void ModsWindowBridge::close_panel() {
    // Only the open panel is reset. The panel's fields keep their values until the next panel
    // writes them.
    if (auto* g = global_.data())
        g->set_open_panel(ui::ModsPanel::None);
}

void ModsWindowBridge::open_add_collection() {
    if (auto* g = global_.data()) {
        // The old link is emptied and the kind set before the panel opens, so it never opens on
        // the content of an earlier one.
        g->set_collection_link({});
        g->post_panel_kind(ui::ModsPanelKind::CollectionLink);
        g->set_open_panel(ui::ModsPanel::CollectionFirst);
    }
}

// Writes the fields whatever the kind is, so values from an earlier panel don't show through:
// those a kind doesn't use are simply the record's defaults. Opening the panel is the last step,
// when its content is complete.
void ModsWindowBridge::panel(ModsPanelRecord p) {
    auto* g = global_.data();
    if (!g)
        return;
    g->post_panel_to_uninstall(p.to_uninstall);
    g->post_panel_left_out(p.left_out);
    g->post_panel_accounts(text(p.accounts));
    g->post_panel_total_size(text(p.total_size));
    g->post_panel_mod_name(text(p.mod_name));
    g->post_panel_mod_id(text(p.mod_id));
    g->post_panel_mod_size(text(p.mod_size));
    g->post_panel_servers(p.servers);
    g->post_panel_profiles(p.profiles);
    g->post_panel_more(p.more);
    g->post_panel_refusal(p.refusal);
    g->post_panel_single_title(text(p.single_title));
    g->post_panel_collection_title(text(p.collection_title));
    g->post_panel_collection_id(text(p.collection_id));
    g->post_panel_members(p.members);
    g->post_panel_installed(p.installed);
    g->post_panel_not_installed(p.not_installed);
    g->post_panel_download_size(text(p.download_size));
    g->post_panel_title(text(p.title));
    g->post_load_order_source(text(p.source));
    g->post_load_order_age(p.age_s);
    g->panel_rows().replace(std::move(p.rows));
    // A collection result sets keep_link, so the link the user typed survives the change from the
    // entry panel to the result. Other panels replace the link with their own.
    if (!p.keep_link)
        g->set_collection_link(text(p.link));
    g->post_panel_kind(p.kind);
    // The panel kinds are the numbers of the panels' ranges.
    g->set_open_panel(static_cast<ui::ModsPanel>(p.kind));
}

// The same three steps as a notice with an empty text, with the kind last again.
void ModsWindowBridge::check_found(std::int32_t count) {
    if (auto* g = global_.data()) {
        g->post_result_count(count);
        g->post_result_text({});
        g->post_result_kind(ui::ModsNotice::CheckFound);
    }
}

// Puts the screen into a prepared state: menu, scan and panel are each set, or closed when the
// record has none, so nothing stays from the fixture before.
void ModsWindowBridge::fixture(ModsFixtureRecord r) {
    auto* g = global_.data();
    if (!g)
        return;
    g->post_installed_count(r.installed_count);
    g->set_menu_row(r.menu_row);
    g->set_menu_x(r.menu_x);
    g->set_menu_y(r.menu_y);
    g->post_workshop_down(r.workshop_down);
    g->post_tall_layout(r.tall);
    g->post_narrow_with_selection(r.narrow_with_selection);
    // A toolbar menu of a fixture opens at its button, as the screen
    // anchors it, rather than where an earlier click left menu_x.
    if (r.menu != ui::ModsMenu::None && r.menu != ui::ModsMenu::RowMenu)
        g->set_menu_x(-1);
    g->set_open_menu(r.menu);
    g->post_scan(ui::Task(r.scan));
    // Goes through the same panel method as a real result, so the fixture's panel is filled and
    // opened the same way.
    if (r.panel)
        panel(std::move(*r.panel));
    else
        g->set_open_panel(ui::ModsPanel::None);
}

// The two overloads are told apart by the enum type, Act or TextAct. What number and mode mean
// depends on the act: ClickRow uses both, while others leave them at their defaults.
void ModsActionsBridge::send(mods_cmd::Act act, std::int32_t number, std::int32_t mode) {
    mods_.send(mods_cmd::Plain{act, number, mode});
}
// The text is converted to a std::string here, so no Qt type travels on to the service.
void ModsActionsBridge::send(mods_cmd::TextAct act, const QString& text, std::int32_t number) {
    mods_.send(mods_cmd::Text{act, text.toStdString(), number});
}

void ModsActionsBridge::set_state_filter(ui::ModsChip chip) {
    send(mods_cmd::Act::SetChip, static_cast<std::int32_t>(chip));
}
void ModsActionsBridge::sort_by(ui::ModsSort column) {
    send(mods_cmd::Act::SortByColumn, static_cast<std::int32_t>(column));
}
void ModsActionsBridge::set_collection_filter(ui::ModsCollectionFilter kind, const QString& title) {
    send(mods_cmd::TextAct::SetCollectionFilter, title, static_cast<std::int32_t>(kind));
}
void ModsActionsBridge::set_search(const QString& t) {
    send(mods_cmd::TextAct::SetSearch, t);
}
// The row travels as the number and the kind of click as the mode; swapped, they would still
// compile, since both are plain integers by then.
void ModsActionsBridge::click_row(int row, ui::ModsClick click) {
    send(mods_cmd::Act::ClickRow, row, static_cast<std::int32_t>(click));
}
void ModsActionsBridge::select_all() {
    send(mods_cmd::Act::SelectAll);
}
void ModsActionsBridge::select_none() {
    send(mods_cmd::Act::ClearSelection);
}
void ModsActionsBridge::move_selection(int step) {
    send(mods_cmd::Act::MoveSelection, step);
}
// The enum's value is what act_on_selection in actions.cpp switches on, so renumbering
// ui::ModAction changes which action runs.
void ModsActionsBridge::act_on_selection(ui::ModAction action) {
    send(mods_cmd::Act::ActOnSelection, static_cast<std::int32_t>(action));
}
void ModsActionsBridge::check_for_updates() {
    send(mods_cmd::Act::CheckWorkshop);
}
void ModsActionsBridge::scan_all() {
    send(mods_cmd::Act::ScanAll);
}
void ModsActionsBridge::cancel_mods_work() {
    send(mods_cmd::Act::Cancel);
}
void ModsActionsBridge::retry_reading() {
    send(mods_cmd::Act::RereadInstalled);
}
void ModsActionsBridge::clear_filters() {
    send(mods_cmd::Act::ClearFilters);
}
void ModsActionsBridge::open_workshop() {
    send(mods_cmd::Act::OpenWorkshopInSteam);
}
void ModsActionsBridge::close_mods_panel() {
    send(mods_cmd::Act::ClosePanel);
}
void ModsActionsBridge::confirm_mods_panel() {
    send(mods_cmd::Act::Confirm);
}
void ModsActionsBridge::repair_all() {
    send(mods_cmd::Act::RepairAll);
}
void ModsActionsBridge::delete_unused() {
    send(mods_cmd::Act::DeleteUnused);
}
void ModsActionsBridge::open_collection_panel() {
    send(mods_cmd::Act::OpenAddCollection);
}
void ModsActionsBridge::find_collection(const QString& link) {
    send(mods_cmd::TextAct::FindCollection, link);
}
void ModsActionsBridge::forget_collection(const QString& title) {
    send(mods_cmd::TextAct::ForgetCollection, title);
}

// Without a Qt object no actions are connected and the sender is dropped. The caller still gets a
// window, whose methods then do nothing, so it needs no null check of its own.
std::shared_ptr<ModsWindow> connect_mods_bridge(ui::ModsBridge* global,
                                                rt::Sender<ModsCommand> mods) {
    if (global)
        global->set_actions(std::make_shared<ModsActionsBridge>(std::move(mods)));
    return std::make_shared<ModsWindowBridge>(QPointer<ui::ModsBridge>(global));
}

} // namespace tarnik::app

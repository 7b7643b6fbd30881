/*
 * Turns the panels' button presses into calls on the connected actions object and keeps a separate
 * mod model for each launch summary row. With no actions object set, a forwarded press does
 * nothing and is not queued for later. Opening the add or import entry changes only the bridge's
 * own properties, so it works without one. The models are children of the bridge and live as long
 * as it does.
 */
#include "ui/bridge/server_panels_bridge.hpp"

#include <QQmlEngine>

namespace tarnik::ui {

ServerPanelsBridge::ServerPanelsBridge(QObject* parent)
    : QObject(parent), add_found_(new FoundServerModel(this)), skip_mods_(new ModItemModel(this)),
      findings_(new FindingModel(this)), no_items_(new ModItemModel(this)) {
    // finding_items hands these to QML, which must never collect them.
    QQmlEngine::setObjectOwnership(no_items_, QQmlEngine::CppOwnership);
}

// The pool of mod models only grows. After five rows, a post of three fills models 0 to 2 and
// empties 3 and 4, so pointers QML already holds stay valid.
void ServerPanelsBridge::post_findings(std::vector<FindingView> rows) {
    while (finding_items_.size() < rows.size()) {
        finding_items_.push_back(new ModItemModel(this));
        QQmlEngine::setObjectOwnership(finding_items_.back(), QQmlEngine::CppOwnership);
    }
    for (std::size_t i = 0; i < finding_items_.size(); ++i)
        finding_items_[i]->replace(i < rows.size() ? std::move(rows[i].items)
                                                   : std::vector<ModItemView>{});
    // A moved-from vector has an unspecified content; clearing it makes sure the rows reach
    // findings_ without mods.
    for (auto& r : rows)
        r.items.clear();
    findings_->replace(std::move(rows));
}

RecordModel* ServerPanelsBridge::finding_items_model(int row) const {
    // The pool can be longer than the current list, so the row is checked against both: with five
    // models and three rows, row 3 gets the empty model.
    if (row < 0 || static_cast<std::size_t>(row) >= finding_items_.size() ||
        row >= findings_->count())
        return no_items_;
    return finding_items_[static_cast<std::size_t>(row)];
}

void ServerPanelsBridge::set_actions(std::shared_ptr<ServerPanelsActions> actions) {
    actions_ = std::move(actions);
}

void ServerPanelsBridge::open_add_entry() {
    // The field is emptied before the panel changes, so the panel never opens on an earlier
    // address.
    set_add_address({});
    set_open_panel(ServerPanel::AddEntry);
}

void ServerPanelsBridge::open_import_entry() {
    set_import_text({});
    set_open_panel(ServerPanel::ImportEntry);
}

void ServerPanelsBridge::close_server_panel() {
    if (actions_)
        actions_->close_server_panel();
}

void ServerPanelsBridge::look_up_address(const QString& address) {
    if (actions_)
        actions_->look_up_address(address);
}

void ServerPanelsBridge::pick_found_server(int index) {
    if (actions_)
        actions_->pick_found_server(index);
}

void ServerPanelsBridge::look_up_again() {
    if (actions_)
        actions_->look_up_again();
}

void ServerPanelsBridge::show_saved_server() {
    if (actions_)
        actions_->show_saved_server();
}

void ServerPanelsBridge::import_server_text(const QString& text) {
    if (actions_)
        actions_->import_text(text);
}

void ServerPanelsBridge::choose_server_import_file() {
    if (actions_)
        actions_->choose_server_import_file();
}

void ServerPanelsBridge::add_by_address() {
    set_add_address({});
    post_add_view(AddView::FromImport);
    set_open_panel(ServerPanel::AddEntry);
}

void ServerPanelsBridge::share_answer(bool with_password) {
    if (actions_)
        actions_->share_answer(with_password);
}

void ServerPanelsBridge::confirm_remove() {
    if (actions_)
        actions_->confirm_remove();
}

// The password is cleared only after the call that reads it, and also when no actions object is
// set.
void ServerPanelsBridge::summary_choice(SummaryAnswer choice) {
    if (actions_)
        actions_->summary_choice(choice, summary_password(), remember_choice());
    // A password typed for one choice is not kept for another.
    if (choice != SummaryAnswer::WithoutMods && choice != SummaryAnswer::BackToSummary)
        set_summary_password({});
}

void ServerPanelsBridge::open_finding_link(int index) {
    if (actions_)
        actions_->open_finding_link(index);
}

} // namespace tarnik::ui

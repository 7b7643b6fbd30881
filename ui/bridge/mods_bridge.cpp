/*
 * Passes the Mods screen's commands to whichever ModsActions object was given through set_actions,
 * and owns the list models the screen reads. The forwarding methods keep no state of their own and
 * return nothing, so a command's outcome doesn't come back through the call. Copying the load
 * order is the exception: it is answered here, from the panel rows already held.
 */
#include "ui/bridge/mods_bridge.hpp"

#include "ui/shell/clipboard.hpp"

#include <QGuiApplication>

namespace tarnik::ui {

// Each model is created with this bridge as its QObject parent, which deletes it; the members are
// plain pointers and must not be deleted by hand.
ModsBridge::ModsBridge(QObject* parent)
    : QObject(parent), mod_rows_(new ModRowModel(this)),
      collection_names_(new ModCollectionModel(this)), detail_servers_(new ModServerModel(this)),
      summary_rows_(new ModRowModel(this)), panel_rows_(new ModPanelRowModel(this)) {}

ModsBridge::~ModsBridge() = default;

// Without actions set, the command is silently dropped. The expansion brings its own semicolon, so
// uses have none, and commas inside the call's parentheses don't split the macro argument.
#define TARNIK_MODS_FORWARD(call)                                                                  \
    if (actions_)                                                                                  \
        actions_->call;

void ModsBridge::set_state_filter(ModsChip chip) {
    TARNIK_MODS_FORWARD(set_state_filter(chip))
}
void ModsBridge::sort_by(ModsSort column) {
    TARNIK_MODS_FORWARD(sort_by(column))
}
void ModsBridge::set_collection_filter(ModsCollectionFilter kind, const QString& title) {
    TARNIK_MODS_FORWARD(set_collection_filter(kind, title))
}
void ModsBridge::set_search(const QString& text) {
    TARNIK_MODS_FORWARD(set_search(text))
}
void ModsBridge::click_row(int row, ModsClick click) {
    TARNIK_MODS_FORWARD(click_row(row, click))
}
void ModsBridge::select_all() {
    TARNIK_MODS_FORWARD(select_all())
}
void ModsBridge::select_none() {
    TARNIK_MODS_FORWARD(select_none())
}
void ModsBridge::move_selection(int step) {
    TARNIK_MODS_FORWARD(move_selection(step))
}
void ModsBridge::act_on_selection(ModAction action) {
    TARNIK_MODS_FORWARD(act_on_selection(action))
}
void ModsBridge::check_for_updates() {
    TARNIK_MODS_FORWARD(check_for_updates())
}
void ModsBridge::scan_all() {
    TARNIK_MODS_FORWARD(scan_all())
}
void ModsBridge::cancel_mods_work() {
    TARNIK_MODS_FORWARD(cancel_mods_work())
}
void ModsBridge::retry_reading() {
    TARNIK_MODS_FORWARD(retry_reading())
}
void ModsBridge::clear_filters() {
    TARNIK_MODS_FORWARD(clear_filters())
}
void ModsBridge::open_workshop() {
    TARNIK_MODS_FORWARD(open_workshop())
}
void ModsBridge::close_mods_panel() {
    TARNIK_MODS_FORWARD(close_mods_panel())
}
void ModsBridge::confirm_mods_panel() {
    TARNIK_MODS_FORWARD(confirm_mods_panel())
}
void ModsBridge::repair_all() {
    TARNIK_MODS_FORWARD(repair_all())
}
void ModsBridge::delete_unused() {
    TARNIK_MODS_FORWARD(delete_unused())
}
void ModsBridge::open_collection_panel() {
    TARNIK_MODS_FORWARD(open_collection_panel())
}
void ModsBridge::find_collection(const QString& link) {
    TARNIK_MODS_FORWARD(find_collection(link))
}
void ModsBridge::forget_collection(const QString& title){
    TARNIK_MODS_FORWARD(forget_collection(title))}

#undef TARNIK_MODS_FORWARD

// Joins the panel rows' names in model order with no trailing newline: rows named A and B give
// "A\nB", and no rows give an empty string.
QString ModsBridge::load_order_text() const {
    QStringList lines;
    for (int i = 0; i < panel_rows_->count(); ++i)
        if (const auto* row = panel_rows_->at(i))
            lines.append(QString::fromStdString(row->name));
    return lines.join(QLatin1Char('\n'));
}

// Doesn't go through actions_, so it works even when none are set.
void ModsBridge::copy_load_order() {
    clipboard_set_text(load_order_text());
}

} // namespace tarnik::ui

/*
 * Puts the Servers screen's callbacks and its action menu behind one QML object. Most callbacks
 * pass straight through to the ListActions object and change nothing here; what they ask for shows
 * once the list service posts it back. Search text, the popup menu's place and the copying of an
 * address are handled on the spot. Posted selection flags flow the other way: a change in one
 * rebuilds the action menu's entries. Until set_actions has been called, the commands go nowhere,
 * but the locally kept values still work.
 */
#include "ui/bridge/list_bridge.hpp"

#include "ui/shell/clipboard.hpp"

#include <QCoreApplication>
#include <QGuiApplication>

namespace tarnik::ui {

namespace {

// Encodes the text as UTF-8, the form in which the menu records hold their strings.
std::string owned(const QString& s) {
    return s.toStdString();
}

} // namespace

// Labels are translated during the call, so entries already built keep their language until the
// next rebuild. For (false, true, false), Website is unavailable with the hint "no website set",
// Discord is available with no hint, and the listing entry reads "Add to Discover".
std::vector<RowActionView> saved_server_row_actions(bool has_website, bool has_discord,
                                                    bool own_listing) {
    // The defaults describe an ordinary entry: no shortcut, can be chosen, no hint, not dangerous.
    // Arguments go by position, so Remove has to spell out `true, {}` to reach `danger`.
    auto entry = [](RowAction action, const char* icon, QString label, QString shortcut = {},
                    bool enabled = true, QString hint = {}, bool danger = false) {
        RowActionView e;
        e.action = static_cast<std::int32_t>(action);
        e.icon = icon;
        e.label = owned(label);
        e.shortcut = owned(shortcut);
        e.available = enabled;
        // The reason shows only while the entry can't be chosen.
        e.hint = enabled ? std::string() : owned(hint);
        e.danger = danger;
        return e;
    };
    return {
        entry(RowAction::Launch, "play", QCoreApplication::translate("MainWindow", "Launch"),
              QCoreApplication::translate("MainWindow", "Enter")),
        entry(RowAction::UpdateMods, "upd",
              QCoreApplication::translate("MainWindow", "Update mods")),
        entry(RowAction::Refresh, "refresh", QCoreApplication::translate("MainWindow", "Refresh")),
        entry(RowAction::CopyAddress, "copy",
              QCoreApplication::translate("MainWindow", "Copy address")),
        entry(RowAction::Edit, "edit", QCoreApplication::translate("MainWindow", "Edit")),
        entry(RowAction::ShareLink, "share",
              QCoreApplication::translate("MainWindow", "Share link")),
        entry(RowAction::Export, "export", QCoreApplication::translate("MainWindow", "Export")),
        entry(RowAction::Website, "web", QCoreApplication::translate("MainWindow", "Website"), {},
              has_website, QCoreApplication::translate("MainWindow", "no website set")),
        entry(RowAction::Discord, "chat", QCoreApplication::translate("MainWindow", "Discord"), {},
              has_discord, QCoreApplication::translate("MainWindow", "no Discord set")),
        own_listing ? entry(RowAction::DiscoverListing, "edit",
                            QCoreApplication::translate("MainWindow", "Edit Discover listing"))
                    : entry(RowAction::DiscoverListing, "addd",
                            QCoreApplication::translate("MainWindow", "Add to Discover")),
        entry(RowAction::AddressChanges, "bell",
              QCoreApplication::translate("MainWindow", "Address changes…")),
        entry(RowAction::Remove, "trash", QCoreApplication::translate("MainWindow", "Remove"),
              QCoreApplication::translate("MainWindow", "Del"), true, {}, true),
    };
}

// The three models are created with the bridge as their parent, which owns them; the raw pointers
// are never deleted by hand.
ListBridge::ListBridge(QObject* parent)
    : QObject(parent), server_rows_(new ServerRowModel(this)), server_groups_(new GroupModel(this)),
      row_actions_(new RowActionModel(this)) {
    server_rows_->fold_changes(true);
    // The three derived properties share list_state_changed and are computed from loading,
    // saved_count and the row count, so these connections cover every input. With loading false, 5
    // saved and 0 shown, nothing_shown is true and no_saved_servers false. A new input needs its
    // own connection here.
    connect(this, &ListBridge::loading_changed, this, &ListBridge::list_state_changed);
    connect(this, &ListBridge::saved_count_changed, this, &ListBridge::list_state_changed);
    connect(server_rows_, &RecordModel::count_changed, this, &ListBridge::list_state_changed);
    // One connection for each argument of the menu builder. When several flags change in turn, the
    // menu is rebuilt after each, and the last rebuild has them all.
    connect(this, &ListBridge::selection_flag_1_changed, this, &ListBridge::rebuild_row_actions);
    connect(this, &ListBridge::selection_flag_2_changed, this, &ListBridge::rebuild_row_actions);
    connect(this, &ListBridge::selection_flag_3_changed, this, &ListBridge::rebuild_row_actions);
    // The connections react to later changes only, so the menu is filled once here from the flags'
    // starting values.
    rebuild_row_actions();
}

ListBridge::~ListBridge() = default;

// Shares ownership of the actions; passing null turns the commands off again.
void ListBridge::set_actions(std::shared_ptr<ListActions> actions) {
    actions_ = std::move(actions);
}

// The flags' order matters: website, Discord, own listing, as the builder takes them.
void ListBridge::rebuild_row_actions() {
    row_actions_->replace(
        saved_server_row_actions(selection_flag_1(), selection_flag_2(), selection_flag_3()));
}

void ListBridge::search_servers(const QString& text) {
    // Stored before the command goes out, and even without actions, since the search text is the
    // screen's own value and not a posted one.
    set_search_text(text);
    if (actions_)
        actions_->search_servers(text);
}

void ListBridge::set_group_filter(int group_id) {
    // The property group_filter stays as it is until the service posts the new value; the other
    // filter and sort commands work the same way.
    if (actions_)
        actions_->set_group_filter(group_id);
}

void ListBridge::clear_filters() {
    if (actions_)
        actions_->clear_filters();
}

void ListBridge::refresh_all() {
    if (actions_)
        actions_->refresh_all();
}

void ListBridge::cancel_launch() {
    if (actions_)
        actions_->cancel_launch();
}

void ListBridge::select_server(int row) {
    if (actions_)
        actions_->select_server(row);
}

void ListBridge::server_double_clicked(int row) {
    if (actions_)
        actions_->server_double_clicked(row);
}

void ListBridge::server_middle_clicked(int row) {
    if (actions_)
        actions_->server_middle_clicked(row);
}

void ListBridge::move_server(int from_row, int to_row) {
    if (actions_)
        actions_->move_server(from_row, to_row);
}

void ListBridge::toggle_type(TypeChoice chip) {
    if (actions_)
        actions_->toggle_type(chip);
}

void ListBridge::set_hide_full(bool on) {
    if (actions_)
        actions_->set_hide_full(on);
}

void ListBridge::set_hide_password(bool on) {
    if (actions_)
        actions_->set_hide_password(on);
}

void ListBridge::set_map_filter(const QString& map) {
    if (actions_)
        actions_->set_map_filter(map);
}

void ListBridge::set_perspective(Perspective perspective) {
    if (actions_)
        actions_->set_perspective(perspective);
}

void ListBridge::set_max_ping(int ms) {
    if (actions_)
        actions_->set_max_ping(ms);
}

void ListBridge::set_cards_view(bool on) {
    if (actions_)
        actions_->set_cards_view(on);
}

void ListBridge::sort_by_column(SortOrder order) {
    if (actions_)
        actions_->sort_by_column(order);
}

void ListBridge::launch_server(int row) {
    if (actions_)
        actions_->launch_server(row);
}

void ListBridge::show_mod_list(int row) {
    if (actions_)
        actions_->show_mod_list(row);
}

void ListBridge::move_selection(int steps) {
    if (actions_)
        actions_->move_selection(steps);
}

void ListBridge::move_selected(bool up) {
    if (actions_)
        actions_->move_selected(up);
}

void ListBridge::row_action(RowAction action, int row) {
    switch (action) {
    // Goes through launch_server, so the menu and a direct launch send the same command.
    case RowAction::Launch:
        launch_server(row);
        return;
    case RowAction::CopyAddress: {
        // Copied in the window, from the row as it was last shown.
        const ServerRowView* shown = server_rows_->at(row);
        // With no such row or no address, the clipboard keeps what it had.
        if (!shown || shown->address.empty())
            return;
        clipboard_set_text(QString::fromStdString(shown->address));
        return;
    }
    // Any action without a case of its own lands here, including one added to RowAction later.
    default:
        if (actions_)
            actions_->row_action(action, row);
        return;
    }
}

void ListBridge::open_row_menu(int row, double x, double y) {
    // The row and the anchor first, so that the menu always reads the row
    // it was opened for.
    set_menu_row(row);
    set_menu_x(x);
    set_menu_y(y);
    set_open_menu(ListMenu::RowMenu);
    // Comes last because it is only a request: the menu already has its row in menu_row. It is
    // still needed, as the Website, Discord and listing entries follow the selected server's
    // flags.
    select_server(row);
}

void ListBridge::toggle_menu(ListMenu menu, double x, double y) {
    set_menu_x(x);
    set_menu_y(y);
    // With Sort open, toggling Sort gives None, while toggling another menu switches straight to
    // it.
    set_open_menu(open_menu() == menu ? ListMenu::None : menu);
}

} // namespace tarnik::ui

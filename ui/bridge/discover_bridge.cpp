/*
 * Passes what the user does on the Discover screen to the Discover actions and keeps the row
 * menu's entries in step with the selected listing. Most methods forward one call to actions_ and
 * change nothing here; what the screen shows changes when new state is posted into the bridge.
 * With no actions set, these calls are dropped silently. The menus are the exception: they are
 * built here, from the selected listing and the directory's host, whenever either one changes.
 */
#include "ui/bridge/discover_bridge.hpp"

#include "ui/discover/discover_screen_rules.hpp"

namespace tarnik::ui {

DiscoverBridge::DiscoverBridge(QObject* parent)
    : QObject(parent), rows_(new DiscoverRowModel(this)), my_listings_(new DiscoverItemModel(this)),
      row_menu_(new RowActionModel(this)), edit_entry_(new RowActionModel(this)),
      admin_menu_(new RowActionModel(this)) {
    // Each search answers with another list: matched by place, the list
    // rebinds the rows it shows. Matched by key, a keystroke's publish
    // told it of the runs of listings that went or came, and the first
    // ones made a new row for every listing that came into view.
    rows_->match_by_place(true);
    connect(this, &DiscoverBridge::selected_listing_changed, this, &DiscoverBridge::rebuild_menus);
    connect(this, &DiscoverBridge::directory_host_changed, this, &DiscoverBridge::rebuild_menus);
    // The signals above tell only of later changes, so the menus are filled once here from the
    // starting values; otherwise they would stay empty until the first listing or host arrived.
    rebuild_menus();
}

// Replaces the entries of all three menu models from the current selection, so no entry from the
// listing selected before can linger.
void DiscoverBridge::rebuild_menus() {
    const DiscoverListing& l = selected_listing();
    row_menu_->replace(discover_row_entries(l.saved, l.has_website, l.has_discord));
    std::vector<RowActionView> edit;
    if (l.can_edit)
        edit.push_back(discover_edit_entry());
    // For a listing that can't be edited the vector is still empty, and replacing with it takes
    // away an "Edit listing" left by the previous selection.
    edit_entry_->replace(std::move(edit));
    // Filled whatever admin_allowed and admin_mode say: neither is looked at here, so showing or
    // hiding this menu is up to its user.
    admin_menu_->replace(discover_admin_entries(directory_host(), l.has_adder));
}

void DiscoverBridge::open_row_menu(int row, double x, double y) {
    select_row(row);
    post_menu_row(row);
    set_menu_x(x);
    set_menu_y(y);
    // Opening comes last, so that whatever reacts to open_menu finds the row and the position
    // already set. The entries follow the posted selection through rebuild_menus, not this call.
    set_open_menu(DiscoverMenu::RowMenu);
}

void DiscoverBridge::go_to_servers() {
    if (actions_)
        actions_->go_to_servers();
}

void DiscoverBridge::open_link(const QString& address) {
    if (actions_)
        actions_->open_discover_link(address);
}

void DiscoverBridge::open_about_link(const QString& target) {
    if (actions_)
        actions_->open_about_link(target);
}

DiscoverBridge::~DiscoverBridge() = default;

// Carries its own closing semicolon, so its uses have none. It expands to a bare if, so each use
// stands as the only statement of its method.
#define TARNIK_DISCOVER_FORWARD(call)                                                              \
    if (actions_)                                                                                  \
        actions_->call;

void DiscoverBridge::listing_action(DiscoverListingAction action) {
    TARNIK_DISCOVER_FORWARD(listing_action(action))
}
void DiscoverBridge::admin_action(DiscoverAdminAction action) {
    TARNIK_DISCOVER_FORWARD(admin_action(action))
}
void DiscoverBridge::refresh_clicked() {
    TARNIK_DISCOVER_FORWARD(refresh_clicked())
}
void DiscoverBridge::cancel_fetch() {
    TARNIK_DISCOVER_FORWARD(cancel_fetch())
}
void DiscoverBridge::lists_clicked() {
    TARNIK_DISCOVER_FORWARD(lists_clicked())
}
void DiscoverBridge::groups_clicked() {
    TARNIK_DISCOVER_FORWARD(groups_clicked())
}
void DiscoverBridge::blacklist_clicked() {
    TARNIK_DISCOVER_FORWARD(blacklist_clicked())
}
// Sends the text only: search_text is written by the field itself, not here.
void DiscoverBridge::search_changed(const QString& text) {
    TARNIK_DISCOVER_FORWARD(search_changed(text))
}
void DiscoverBridge::set_sort(DiscoverSort key) {
    TARNIK_DISCOVER_FORWARD(set_sort(key))
}
void DiscoverBridge::chip_chosen(TypeChoice chip) {
    TARNIK_DISCOVER_FORWARD(chip_chosen(chip))
}
void DiscoverBridge::cards_chosen(bool cards) {
    TARNIK_DISCOVER_FORWARD(cards_chosen(cards))
}
void DiscoverBridge::admin_mode_chosen(bool on) {
    TARNIK_DISCOVER_FORWARD(admin_mode_chosen(on))
}
void DiscoverBridge::set_filter_choice(DiscoverTextFilter filter, const QString& value) {
    TARNIK_DISCOVER_FORWARD(set_filter_choice(filter, value))
}
void DiscoverBridge::set_max_ping(int ms) {
    TARNIK_DISCOVER_FORWARD(set_max_ping(ms))
}
void DiscoverBridge::set_filter_switch(DiscoverFlag flag, bool on) {
    TARNIK_DISCOVER_FORWARD(set_filter_switch(flag, on))
}
void DiscoverBridge::clear_filters() {
    TARNIK_DISCOVER_FORWARD(clear_filters())
}
void DiscoverBridge::clear_search_and_filters() {
    TARNIK_DISCOVER_FORWARD(clear_search_and_filters())
}
// The row goes over as given, with no check against the rows now in the model.
void DiscoverBridge::select_row(int row) {
    TARNIK_DISCOVER_FORWARD(select_row(row))
}
void DiscoverBridge::move_selection(int step) {
    TARNIK_DISCOVER_FORWARD(move_selection(step))
}
void DiscoverBridge::clear_selection() {
    TARNIK_DISCOVER_FORWARD(clear_selection())
}
void DiscoverBridge::set_address_changes(AddressChanges policy) {
    TARNIK_DISCOVER_FORWARD(set_address_changes(policy))
}

} // namespace tarnik::ui

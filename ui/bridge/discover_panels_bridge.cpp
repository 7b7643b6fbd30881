/*
 * Connects the Discover panels to the actions behind them: lists, listing form, owners, groups,
 * reports and blacklist. What the user fills in is kept in the bridge's own properties, and
 * methods such as check_address, send_report and confirm_blacklist read it from there at the
 * moment of the call, so the properties must be up to date first. Other methods get their value as
 * an argument and pass it on. Only close_panel and the methods that follow an edit post state here
 * themselves. Without actions the forwarded calls do nothing.
 */
#include "ui/bridge/discover_panels_bridge.hpp"

namespace tarnik::ui {

// The models are children of the bridge, so Qt deletes them with it and the destructor has nothing
// to free.
DiscoverPanelsBridge::DiscoverPanelsBridge(QObject* parent)
    : QObject(parent), followed_lists_(new DiscoverItemModel(this)),
      own_lists_(new DiscoverItemModel(this)), add_list_rows_(new DiscoverItemModel(this)),
      owners_(new DiscoverItemModel(this)), groups_(new DiscoverItemModel(this)),
      blacklist_entries_(new DiscoverItemModel(this)) {}

DiscoverPanelsBridge::~DiscoverPanelsBridge() = default;

// The arguments stand inside the if, so properties named in a call are read only when there are
// actions to receive them. The semicolon is part of the macro.
#define TARNIK_DISCOVER_PANELS_FORWARD(call)                                                       \
    if (actions_)                                                                                  \
        actions_->call;

void DiscoverPanelsBridge::close_panel() {
    // A service that has stopped can't close its panel: the window does, so
    // the panel never stays up over a window that can't lose it.
    if (!actions_ || !actions_->close_panel())
        post_open_panel(DiscoverPanel::None);
}
void DiscoverPanelsBridge::start_sign_in() {
    TARNIK_DISCOVER_PANELS_FORWARD(start_sign_in())
}
void DiscoverPanelsBridge::sign_out_discover() {
    TARNIK_DISCOVER_PANELS_FORWARD(sign_out_discover())
}
void DiscoverPanelsBridge::follow_list(const QString& id_or_alias) {
    TARNIK_DISCOVER_PANELS_FORWARD(follow_list(id_or_alias))
}
void DiscoverPanelsBridge::unfollow_list(const QString& list_id) {
    TARNIK_DISCOVER_PANELS_FORWARD(unfollow_list(list_id))
}
void DiscoverPanelsBridge::create_list(const QString& name) {
    TARNIK_DISCOVER_PANELS_FORWARD(create_list(name))
}
void DiscoverPanelsBridge::delete_list(const QString& list_id) {
    TARNIK_DISCOVER_PANELS_FORWARD(delete_list(list_id))
}
void DiscoverPanelsBridge::copy_list_id(const QString& list_id) {
    TARNIK_DISCOVER_PANELS_FORWARD(copy_list_id(list_id))
}
void DiscoverPanelsBridge::toggle_list_server(const QString& list_id) {
    TARNIK_DISCOVER_PANELS_FORWARD(toggle_list_server(list_id))
}
void DiscoverPanelsBridge::edit_listing(qint64 listing_id) {
    TARNIK_DISCOVER_PANELS_FORWARD(edit_listing(listing_id))
}
void DiscoverPanelsBridge::add_listing() {
    TARNIK_DISCOVER_PANELS_FORWARD(add_listing())
}
void DiscoverPanelsBridge::check_address() {
    TARNIK_DISCOVER_PANELS_FORWARD(check_address(listing_address()))
}
void DiscoverPanelsBridge::check_address_again() {
    TARNIK_DISCOVER_PANELS_FORWARD(check_address_again(listing_address()))
}
// Takes the last check's result away as soon as the address changes, so an answer for the old
// address isn't shown beside the new one.
void DiscoverPanelsBridge::address_edited() {
    // A check still under way answers for the old address, and its answer
    // is dropped (DiscoverWindow::address_answer).
    post_address_check_state(DiscoverLookup::NotChecked);
    post_address_check_text({});
}
// Only clears the mark while the user corrects the date; the new text isn't checked here.
void DiscoverPanelsBridge::wipe_date_edited() {
    post_wipe_date_invalid(false);
}
void DiscoverPanelsBridge::reboot_edited() {
    post_reboot_invalid(false);
}
void DiscoverPanelsBridge::submit_listing() {
    // The whole bridge is handed over in place of a list of fields, so the receiver reads the
    // form's values from its properties.
    TARNIK_DISCOVER_PANELS_FORWARD(submit_listing(*this))
}
void DiscoverPanelsBridge::add_owner(const QString& steam_id_or_link) {
    TARNIK_DISCOVER_PANELS_FORWARD(add_owner(steam_id_or_link))
}
// The entry is named by its id, not by its place in the owners model.
void DiscoverPanelsBridge::remove_owner(qint64 entry_id) {
    TARNIK_DISCOVER_PANELS_FORWARD(remove_owner(entry_id))
}
void DiscoverPanelsBridge::send_report() {
    // A reason not chosen (-1) is "other".
    const int chosen = report_reason();
    // Compared value by value instead of cast, so a number that matches no reason also becomes
    // Other and never reaches the actions as an unknown enum value.
    const auto reason =
        chosen == static_cast<int>(ReportReason::Offensive)       ? ReportReason::Offensive
        : chosen == static_cast<int>(ReportReason::Impersonation) ? ReportReason::Impersonation
                                                                  : ReportReason::Other;
    TARNIK_DISCOVER_PANELS_FORWARD(send_report(report_details(), reason))
}
void DiscoverPanelsBridge::keep_my_address() {
    TARNIK_DISCOVER_PANELS_FORWARD(keep_my_address())
}
void DiscoverPanelsBridge::use_new_address() {
    // Sends the choice held in moved_choice at the time of the press.
    TARNIK_DISCOVER_PANELS_FORWARD(use_new_address(moved_choice()))
}
void DiscoverPanelsBridge::set_group(qint64 group_id) {
    TARNIK_DISCOVER_PANELS_FORWARD(set_group(group_id))
}
// Uses the same command as set_group, with an empty optional for "no group", so no group id has to
// be set aside to mean none.
void DiscoverPanelsBridge::clear_group() {
    TARNIK_DISCOVER_PANELS_FORWARD(set_group(std::nullopt))
}
void DiscoverPanelsBridge::create_group(const QString& name) {
    TARNIK_DISCOVER_PANELS_FORWARD(create_group(name))
}
void DiscoverPanelsBridge::delete_group(qint64 group_id) {
    TARNIK_DISCOVER_PANELS_FORWARD(delete_group(group_id))
}
void DiscoverPanelsBridge::remove_blacklist_entry(qint64 entry_id) {
    TARNIK_DISCOVER_PANELS_FORWARD(remove_blacklist_entry(entry_id))
}
void DiscoverPanelsBridge::confirm_blacklist() {
    // The reason is read only now, on confirming, so edits made up to the press are included.
    TARNIK_DISCOVER_PANELS_FORWARD(confirm_blacklist(blacklist_reason()))
}
// Passes no id: which listing is to be deleted must already be known to the actions.
void DiscoverPanelsBridge::confirm_delete_listing() {
    TARNIK_DISCOVER_PANELS_FORWARD(confirm_delete_listing())
}

} // namespace tarnik::ui

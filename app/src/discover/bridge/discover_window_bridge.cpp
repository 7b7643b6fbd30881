/*
 * Carries data both ways between the Discover service and its Qt screen and panels.
 * DiscoverWindowBridge takes plain C++ values from the service, turns their text into Qt strings
 * and writes them to the screen and panel objects, doing nothing for one that is absent.
 * DiscoverActionsBridge goes the other way: it turns what the player does into a discover_cmd
 * value and puts it on the service's channel, apart from page changes and links, which it handles
 * at once. No result is computed here, so an action shows on screen only when the service calls
 * back. connect_discover_bridges makes both halves and joins them to the Qt objects.
 */
#include "app/src/discover/bridge/discover_window_bridge.hpp"

#include "app/src/desktop/desktop_tools.hpp"
#include "app/src/discover/view.hpp"
#include "rt/src/log.hpp"
#include "ui/discover/discover_inspector_rules.hpp"
#include "ui/shell/clipboard.hpp"

#include <QUrl>

#include <limits>

namespace tarnik::app {

namespace {

// Reads the bytes as UTF-8; plain below is its counterpart and writes UTF-8.
QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// A missing value becomes an empty string, so on screen it can't be told from a text that is
// present but empty.
QString text(const std::optional<std::string>& s) {
    return s ? QString::fromStdString(*s) : QString();
}

QStringList texts(const std::vector<std::string>& list) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const auto& s : list)
        out.push_back(QString::fromStdString(s));
    return out;
}

std::string plain(const QString& s) {
    return s.toStdString();
}

} // namespace

// ---- DiscoverBridge ----

void DiscoverWindowBridge::publish(DiscoverScreenState st) {
    // The state comes by value so that its row lists can be moved out below. Without a screen the
    // whole state is dropped, the task entry included.
    auto* g = screen_.data();
    if (!g)
        return;
    g->post_fetch_status(st.fetch_status);
    // The screen's busy mark and the entry in the tasks bridge both come from st.sync, so the two
    // agree. The tasks bridge is optional.
    g->post_fetching(ui::task_running(st.sync));
    if (auto* t = tasks_.data())
        t->post_task(st.sync);
    g->post_list_age_s(st.list_age_s);
    g->post_next_fetch_s(st.next_fetch_s);
    g->post_unreachable(st.unreachable);
    g->post_failed_for_s(st.failed_for_s);
    // Moves the rows out, so st.rows mustn't be read after this; the counts posted next are
    // separate members of the state.
    g->rows().replace(std::move(st.rows));
    g->post_listing_count(st.listing_count);
    g->post_answering_count(st.answering_count);
    g->post_filters_active(st.filters_active);
    // The field holds what the user types: it is written only when the
    // service's search differs, so a publish never fights the typing.
    if (const auto search = text(st.search); g->search_text() != search)
        g->set_search_text(search);
    const auto& v = st.view;
    // Caps the number at 6 before the cast, so a larger one, say 9, is shown as 6 instead of
    // becoming a value beyond that choice.
    g->post_chip(static_cast<ui::TypeChoice>(std::min<int>(v.chip, 6)));
    g->post_sort_key(static_cast<ui::DiscoverSort>(discover_sort_index(v.sort)));
    g->post_sort_descending(v.descending);
    g->post_cards(v.cards);
    g->post_language_filter(text(v.language));
    g->post_list_filter(text(v.list_id));
    g->post_group_filter(text(v.group_name));
    g->post_map_filter(text(v.map));
    // The screen takes a plain int, with 0 for no usable limit. A missing value, one of 0 or less,
    // and one too large for 32 bits all become 0: 150 stays 150, while 3,000,000,000 gives 0
    // rather than a wrapped number.
    g->post_max_ping(v.max_ping && *v.max_ping > 0 &&
                             *v.max_ping <= std::numeric_limits<std::int32_t>::max()
                         ? static_cast<int>(*v.max_ping)
                         : 0);
    g->post_hide_full(v.hide_full);
    g->post_hide_passworded(v.hide_passworded);
    g->post_hide_down(v.hide_down);
    g->post_ai_only(v.ai_only);
    g->post_mine_only(v.mine_only);
    g->post_language_options(texts(st.languages));
    g->post_list_options(texts(st.lists));
    g->post_group_options(texts(st.groups));
    g->post_map_options(texts(st.maps));
    g->post_signed_in(st.signed_in);
    g->post_signed_in_name(text(st.user_label));
    g->post_admin_allowed(st.admin_allowed);
    g->post_admin_mode(st.admin_mode);
    g->my_listings().replace(std::move(st.my_listings));
    // The details stay while nothing is selected.
    if (st.details)
        g->post_selected_listing(ui::DiscoverListing(*st.details));
    g->post_selected_position(st.selected_position);
    // Written after the listing itself, so the new details are already in place when this turns
    // true. When it turns false, the last listing's details are still there.
    g->post_has_selection(st.details.has_value());
}

void DiscoverWindowBridge::clear_search() {
    if (auto* g = screen_.data())
        g->set_search_text({});
}

void DiscoverWindowBridge::open_menu(ui::DiscoverMenu menu) {
    if (auto* g = screen_.data())
        g->set_open_menu(menu);
}

void DiscoverWindowBridge::show_discover_page() {
    // An empty std::function throws when called, so a window connected without this callback must
    // be let through here.
    if (show_page_)
        show_page_();
}

void DiscoverWindowBridge::copy_to_clipboard(std::string t) {
    ui::clipboard_set_text(text(t));
}

// ---- DiscoverPanelsBridge ----

void DiscoverWindowBridge::open_panel(ui::DiscoverPanel panel) {
    if (auto* p = panels_.data())
        p->post_open_panel(panel);
}

// Closes whichever panel is open. Where only one certain panel should go, use the narrower checks,
// as close_moved and report_result do.
void DiscoverWindowBridge::close_panel() {
    if (auto* p = panels_.data())
        p->post_open_panel(ui::DiscoverPanel::None);
}

void DiscoverWindowBridge::panel_busy(bool busy) {
    if (auto* p = panels_.data())
        p->post_panel_busy(busy);
}

void DiscoverWindowBridge::sign_in_for(ui::DiscoverSignInFor what) {
    if (auto* p = panels_.data())
        p->post_sign_in_for(what);
}

// Shows one step of the sign-in: the state, the busy mark, and the panel that belongs to it.
void DiscoverWindowBridge::sign_in(ui::DiscoverSignIn state) {
    auto* p = panels_.data();
    if (!p)
        return;
    p->post_sign_in_state(state);
    // Busy holds for Waiting alone, so each other state, failures included, releases the panel
    // again.
    p->post_panel_busy(state == ui::DiscoverSignIn::Waiting);
    // Needed and Waiting share the first sign-in panel and the three failures share the last one.
    // The switch has no default, so a compiler that warns about unhandled enumerators points here
    // when a state is added.
    switch (state) {
    case ui::DiscoverSignIn::Needed:
    case ui::DiscoverSignIn::Waiting:
        p->post_open_panel(ui::DiscoverPanel::SignInFirst);
        break;
    case ui::DiscoverSignIn::Failed:
    case ui::DiscoverSignIn::DirectoryDown:
    case ui::DiscoverSignIn::DirectoryRefused:
        p->post_open_panel(ui::DiscoverPanel::SignInLast);
        break;
    case ui::DiscoverSignIn::Finished:
        // Signing in can finish after the player has gone elsewhere: if Lists is open by then it
        // stays open, and only the two sign-in panels are closed.
        if (p->open_panel() == ui::DiscoverPanel::SignInFirst ||
            p->open_panel() == ui::DiscoverPanel::SignInLast)
            p->post_open_panel(ui::DiscoverPanel::None);
        break;
    }
}

// Replaces both lists and the notice in one go; an empty notice clears the one before. With open
// false the contents are refreshed without bringing the panel up, so a background update doesn't
// interrupt the player.
void DiscoverWindowBridge::lists(std::vector<ui::DiscoverItemView> followed,
                                 std::vector<ui::DiscoverItemView> own, std::string notice,
                                 bool open) {
    auto* p = panels_.data();
    if (!p)
        return;
    p->followed_lists().replace(std::move(followed));
    p->own_lists().replace(std::move(own));
    p->post_lists_notice(text(notice));
    if (open)
        p->post_open_panel(ui::DiscoverPanel::Lists);
}

void DiscoverWindowBridge::clear_follow_input() {
    if (auto* p = panels_.data())
        p->set_follow_text({});
}

void DiscoverWindowBridge::clear_new_list_input() {
    if (auto* p = panels_.data()) {
        p->set_new_list_name({});
        // The name field is folded away as well as emptied, so the panel is back to how it looks
        // before a list is added.
        p->set_new_list_open(false);
    }
}

// Works on two objects: the rows go to the panels, while the menu showing them belongs to the
// screen. The rows are filled first, so the menu doesn't open on those of the previous listing.
void DiscoverWindowBridge::add_to_list(std::string listing_name,
                                       std::vector<ui::DiscoverItemView> rows, std::string notice) {
    if (auto* p = panels_.data()) {
        p->post_add_list_server(text(listing_name));
        p->add_list_rows().replace(std::move(rows));
        // Folds away a new-list field left open from an earlier use of the menu.
        p->set_new_list_open(false);
        p->post_lists_notice(text(notice));
    }
    if (auto* g = screen_.data())
        g->set_open_menu(ui::DiscoverMenu::AddToList);
}

// Clears all that the previous report left behind before the panel opens: reason, details, error,
// sent mark and busy mark. A reason of -1 means that none is chosen yet.
void DiscoverWindowBridge::report_panel(std::string listing_name) {
    auto* p = panels_.data();
    if (!p)
        return;
    p->post_report_listing_name(text(listing_name));
    p->set_report_reason(-1);
    p->set_report_details({});
    p->post_report_error({});
    p->post_report_sent(false);
    p->post_panel_busy(false);
    p->post_open_panel(ui::DiscoverPanel::Report);
}

// An empty error means the report was taken. Otherwise the text is shown and the panel stays open
// with the player's input, so it can be sent again.
void DiscoverWindowBridge::report_result(std::string error) {
    if (auto* p = panels_.data()) {
        p->post_report_sent(error.empty());
        p->post_report_error(text(error));
        // Taken: the report panel closes (only it: another panel opened
        // meanwhile stays).
        if (error.empty() && p->open_panel() == ui::DiscoverPanel::Report)
            p->post_open_panel(ui::DiscoverPanel::None);
    }
}

// Fills the listing editor, for a new listing or a saved one. Apart from the owner input, the set_
// calls write what the player can then change and listing_form_of reads back; the post_ calls
// write what is only shown or offered. A new form field therefore needs a line both here and
// there.
void DiscoverWindowBridge::editor(DiscoverEditorFill f) {
    auto* p = panels_.data();
    if (!p)
        return;
    p->post_listing_id(f.listing_id);
    p->post_listing_is_new(f.is_new);
    p->set_listing_address(text(f.address));
    p->set_listing_name(text(f.name));
    // Keeps the name as it was when the editor was filled, since the field set just above changes
    // with the player's typing.
    p->post_saved_name(text(f.name));
    p->set_listing_map(text(f.map));
    p->set_wipe_date_text(text(f.wipe_date));
    p->set_reboot_time_text(text(f.reboot_time));
    p->set_reboot_interval_text(text(f.reboot_interval));
    p->set_listing_website(text(f.website));
    p->set_listing_discord(text(f.discord));
    p->set_listing_about(text(f.about));
    // The choices go in before the indexes below that point into them; an index set against the
    // old list could mean another entry or lie past its end.
    p->post_languages(texts(f.languages));
    p->post_group_names(texts(f.groups));
    p->set_kind_index(f.kind_index);
    p->set_language_index(f.language_index);
    p->set_group_index(f.group_index);
    p->set_listing_roleplay(f.roleplay);
    p->set_listing_ai(f.ai);
    // Whether the optional is present decides the switch, not its text: a present but empty name
    // still turns it on, while an absent one turns it off and leaves the name empty.
    p->set_new_group(f.new_group.has_value());
    p->set_new_group_name(text(f.new_group));
    p->set_name_from_server(f.use_server_name);
    p->post_timezone_label(text(f.timezone_label));
    p->post_date_format_hint(text(f.date_format));
    // These come from an address lookup for whatever was in the editor before and would otherwise
    // be shown against this listing.
    p->post_found_name({});
    p->post_found_map({});
    p->set_owner_input({});
    p->post_owner_error({});
}

void DiscoverWindowBridge::editor_owners(std::vector<ui::DiscoverItemView> owners) {
    if (auto* p = panels_.data())
        p->owners().replace(std::move(owners));
}

void DiscoverWindowBridge::editor_languages(std::vector<std::string> names, std::int32_t chosen) {
    if (auto* p = panels_.data()) {
        // As in editor, the names come before the index into them.
        p->post_languages(texts(names));
        p->set_language_index(chosen);
    }
}

void DiscoverWindowBridge::editor_group(std::int32_t chosen) {
    // The index counts into the group names last posted, by editor or by groups, so new names have
    // to be sent before it.
    if (auto* p = panels_.data())
        p->set_group_index(chosen);
}

void DiscoverWindowBridge::owners_message(std::string t) {
    if (auto* p = panels_.data())
        p->post_owners_message(text(t));
}

void DiscoverWindowBridge::clear_owner_input() {
    if (auto* p = panels_.data()) {
        p->set_owner_input({});
        p->post_owner_error({});
    }
}

void DiscoverWindowBridge::owner_input_error(std::string t) {
    if (auto* p = panels_.data())
        p->post_owner_error(text(t));
}

// Each outcome writes both marks, so they never outlast their attempt: BadReboot after BadWipe
// moves the mark from the date to the reboot fields, and any other outcome clears both.
void DiscoverWindowBridge::submit_outcome(ui::DiscoverSubmit outcome, std::string t) {
    if (auto* p = panels_.data()) {
        p->post_submit_state(outcome);
        p->post_submit_text(text(t));
        p->post_wipe_date_invalid(outcome == ui::DiscoverSubmit::BadWipe);
        p->post_reboot_invalid(outcome == ui::DiscoverSubmit::BadReboot);
    }
}

void DiscoverWindowBridge::address_check(ui::DiscoverLookup state, std::string t) {
    if (auto* p = panels_.data()) {
        p->post_address_check_state(state);
        p->post_address_check_text(text(t));
    }
}

// Takes the result of a lookup into the form, without overwriting what the player typed unless
// asked to.
void DiscoverWindowBridge::address_answer(DiscoverAddressAnswer a) {
    auto* p = panels_.data();
    // The player may have changed the address while the lookup ran. An answer for an address other
    // than the one now in the field is dropped whole, its status text included. The comparison is
    // exact, so the answer must carry the address just as it was typed.
    if (!p || p->listing_address() != text(a.address))
        return;
    if (a.found) {
        const QString name = text(a.name);
        const QString map = text(a.map);
        // A typed name gives way only if the form is set to take the server's name, or if the
        // field is empty. The map below follows the same pattern, with the answer's replace_map as
        // its switch.
        if (p->name_from_server() || p->listing_name().isEmpty())
            p->set_listing_name(name);
        if (a.replace_map || p->listing_map().isEmpty())
            p->set_listing_map(map);
        // Posted even when the fields above were left alone, so the panel has what the server
        // reported next to what was typed.
        p->post_found_name(name);
        p->post_found_map(map);
    }
    // A failed lookup changes only this state and its text; the fields and the earlier found name
    // and map stay as they are.
    p->post_address_check_state(a.found ? ui::DiscoverLookup::Found : ui::DiscoverLookup::Failed);
    p->post_address_check_text(text(a.text));
}

// Updates the group panel's rows and the names the listing editor offers together, so that a group
// added or removed shows in both. An index chosen earlier isn't adjusted here; editor_group does
// that.
void DiscoverWindowBridge::groups(std::vector<ui::DiscoverItemView> rows,
                                  std::vector<std::string> names) {
    if (auto* p = panels_.data()) {
        p->groups().replace(std::move(rows));
        p->post_group_names(texts(names));
    }
}

void DiscoverWindowBridge::clear_group_input() {
    if (auto* p = panels_.data())
        p->set_group_name_input({});
}

void DiscoverWindowBridge::panel_message(std::string t) {
    if (auto* p = panels_.data())
        p->post_panel_message(text(t));
}

void DiscoverWindowBridge::blacklist(std::vector<ui::DiscoverItemView> entries) {
    if (auto* p = panels_.data())
        p->blacklist_entries().replace(std::move(entries));
}

// Sets up the question for one target. The reason and the added mark are reset, so those of the
// previous target don't appear to belong to this one.
void DiscoverWindowBridge::blacklist_target(ui::DiscoverBlacklistKind kind, std::string target) {
    if (auto* p = panels_.data()) {
        p->post_blacklist_kind(kind);
        p->post_blacklist_target(text(target));
        p->set_blacklist_reason({});
        p->post_blacklist_added(false);
    }
}

void DiscoverWindowBridge::blacklist_added(bool added) {
    if (auto* p = panels_.data())
        p->post_blacklist_added(added);
}

void DiscoverWindowBridge::listing_mods(std::vector<std::string> names) {
    if (auto* p = panels_.data())
        p->post_listing_mods(texts(names));
}

// Fills the moved-server panel but doesn't open it. It has to run before open_panel: the check at
// its end looks at which panel is open now, and if this one were opened first, a repeated question
// would keep a choice left from an earlier showing.
void DiscoverWindowBridge::moved(DiscoverMovedPanel m) {
    auto* p = panels_.data();
    if (!p)
        return;
    p->post_moved_server_name(text(m.server_name));
    p->post_moved_old_address(text(m.old_address));
    p->post_moved_old_query_port(text(m.old_query_port));
    p->post_moved_new_address(text(m.new_address));
    p->post_moved_new_query_port(text(m.new_query_port));
    p->post_moved_last_answer_age(m.last_answer_age);
    // A question shown anew starts at Ask; asked again while its panel is
    // open, it keeps what the player chose there, which Use the new address
    // has yet to save.
    if (!m.asked_again || p->open_panel() != ui::DiscoverPanel::MovedServer)
        p->set_moved_choice(ui::AddressChanges::Ask);
}

void DiscoverWindowBridge::admin_listing(std::string name) {
    if (auto* p = panels_.data())
        p->post_admin_listing_name(text(name));
}

void DiscoverWindowBridge::close_moved() {
    // Checks for its own panel first, so a late call can't close another one the player has opened
    // since.
    if (auto* p = panels_.data(); p && p->open_panel() == ui::DiscoverPanel::MovedServer)
        p->post_open_panel(ui::DiscoverPanel::None);
}

// ---- The callbacks ----

bool DiscoverActionsBridge::send(DiscoverCommand command) {
    // Tells whether the channel took the command. close_panel passes this on to its caller; the
    // other callbacks drop it.
    return discover_.send(std::move(command));
}

namespace dc = discover_cmd;

namespace {
// Translates by name rather than by cast, so the order of the two enumerations may differ.
// Anything but Follow and Off becomes Ask, so an unexpected value leads to a question and not to a
// silent change of address.
db::AddressChanges discover_bridge_stored_policy(ui::AddressChanges policy) {
    return policy == ui::AddressChanges::Follow ? db::AddressChanges::Follow
           : policy == ui::AddressChanges::Off  ? db::AddressChanges::Off
                                                : db::AddressChanges::Ask;
}
} // namespace

// The command names no listing, so the receiver has to work out which one is meant; the same holds
// for admin_action and confirm_delete_listing.
void DiscoverActionsBridge::listing_action(ui::DiscoverListingAction action) {
    send(dc::ListingAction{action});
}
void DiscoverActionsBridge::admin_action(ui::DiscoverAdminAction action) {
    send(dc::AdminAction{action});
}
void DiscoverActionsBridge::refresh_clicked() {
    send(dc::FetchNow{});
}
void DiscoverActionsBridge::cancel_fetch() {
    send(dc::CancelFetch{});
}
void DiscoverActionsBridge::lists_clicked() {
    send(dc::OpenLists{});
}
void DiscoverActionsBridge::groups_clicked() {
    send(dc::OpenGroups{});
}
void DiscoverActionsBridge::blacklist_clicked() {
    send(dc::OpenBlacklist{});
}
// The text goes to the service, and publish brings the service's search back. While the two match,
// publish leaves the field alone.
void DiscoverActionsBridge::search_changed(const QString& t) {
    send(dc::SetSearch{plain(t)});
}
void DiscoverActionsBridge::set_sort(ui::DiscoverSort key) {
    send(dc::ChooseSort{key});
}
void DiscoverActionsBridge::chip_chosen(ui::TypeChoice chip) {
    send(dc::SetChip{chip});
}
void DiscoverActionsBridge::cards_chosen(bool cards) {
    send(dc::SetCards{cards});
}
void DiscoverActionsBridge::admin_mode_chosen(bool on) {
    send(dc::SetAdminMode{on});
}
void DiscoverActionsBridge::set_filter_choice(ui::DiscoverTextFilter filter, const QString& value) {
    send(dc::SetTextFilter{filter, plain(value)});
}
void DiscoverActionsBridge::set_max_ping(int ms) {
    send(dc::SetMaxPing{ms});
}
void DiscoverActionsBridge::set_filter_switch(ui::DiscoverFlag flag, bool on) {
    send(dc::SetFlag{flag, on});
}
void DiscoverActionsBridge::clear_filters() {
    send(dc::ClearFilters{});
}
void DiscoverActionsBridge::clear_search_and_filters() {
    send(dc::ClearAll{});
}
// Sends a position in the list and not an id, so it has meaning only against the rows as the
// receiver holds them.
void DiscoverActionsBridge::select_row(int row) {
    send(dc::SelectRow{row});
}
// A step relative to the current selection, which the receiver knows; nothing is checked against
// the ends of the list here.
void DiscoverActionsBridge::move_selection(int step) {
    send(dc::StepSelection{step});
}
void DiscoverActionsBridge::clear_selection() {
    send(dc::Unselect{});
}
void DiscoverActionsBridge::set_address_changes(ui::AddressChanges policy) {
    send(dc::SetAddressChanges{discover_bridge_stored_policy(policy)});
}

// Sends no command: changing the page is the window's business, done through the callback given at
// connection, which may be empty.
void DiscoverActionsBridge::go_to_servers() {
    if (show_servers_)
        show_servers_();
}
// What gets opened is the address web_link_address returns, not the text passed in. An empty
// result means it isn't a web address, and then nothing is opened.
void DiscoverActionsBridge::open_discover_link(const QString& address) {
    const auto link = web_link_address(plain(address));
    if (link.empty()) {
        tarnik::log::get("tarnik::discover")->info("a link that isn't a web address wasn't opened");
        return;
    }
    open_web_link(link);
}

// For links inside a listing's About text, which have a rule of their own in
// discover_about_link_opens. Whatever it turns down is logged and not opened.
void DiscoverActionsBridge::open_about_link(const QString& target) {
    if (!ui::discover_about_link_opens(target)) {
        // Only the scheme is logged, cut to 32 characters, so a long target can't flood the log. A
        // relative target has no scheme and is logged as none.
        const QString scheme = QUrl(target).scheme();
        tarnik::log::get("tarnik::discover")
            ->info("an About link wasn't opened: its scheme is {}",
                   scheme.isEmpty() ? std::string("none") : plain(scheme.left(32)));
        return;
    }
    open_web_link(plain(target));
}

bool DiscoverActionsBridge::close_panel() {
    return send(dc::ClosePanels{});
}
void DiscoverActionsBridge::start_sign_in() {
    send(dc::StartSignIn{});
}
void DiscoverActionsBridge::sign_out_discover() {
    send(dc::SignOut{});
}
void DiscoverActionsBridge::follow_list(const QString& t) {
    send(dc::FollowList{plain(t)});
}
void DiscoverActionsBridge::unfollow_list(const QString& t) {
    send(dc::UnfollowList{plain(t)});
}
void DiscoverActionsBridge::create_list(const QString& t) {
    send(dc::NewList{plain(t)});
}
void DiscoverActionsBridge::delete_list(const QString& t) {
    send(dc::RemoveList{plain(t)});
}
// The clipboard isn't touched here; the text goes out as a command, and copy_to_clipboard is the
// call that does the copying.
void DiscoverActionsBridge::copy_list_id(const QString& t) {
    send(dc::CopyText{plain(t)});
}
void DiscoverActionsBridge::toggle_list_server(const QString& t) {
    send(dc::ToggleInList{plain(t)});
}
void DiscoverActionsBridge::edit_listing(std::int64_t listing_id) {
    send(dc::EditListing{listing_id});
}
void DiscoverActionsBridge::add_listing() {
    send(dc::NewListing{});
}
// The address is sent as typed, without trimming, because address_answer drops an answer whose
// address differs from the field in even one character.
void DiscoverActionsBridge::check_address(const QString& t) {
    send(dc::LookUpAddress{plain(t), false});
}
// The same command as check_address, with true marking a repeat the player asked for.
void DiscoverActionsBridge::check_address_again(const QString& t) {
    send(dc::LookUpAddress{plain(t), true});
}
// Copies the form's values at the moment of the click, so typing afterwards can't change what is
// submitted. The shared pointer to const lets the command be passed along without copying the
// texts again, and its receivers can't alter them.
void DiscoverActionsBridge::submit_listing(const ui::DiscoverPanelsBridge& form) {
    send(dc::SubmitListing{std::make_shared<const ListingForm>(listing_form_of(form))});
}
void DiscoverActionsBridge::add_owner(const QString& t) {
    send(dc::AddListingEditor{plain(t)});
}
void DiscoverActionsBridge::remove_owner(std::int64_t entry_id) {
    send(dc::RemoveListingEditor{entry_id});
}
void DiscoverActionsBridge::send_report(const QString& details, ui::ReportReason reason) {
    send(dc::SendReport{plain(details), reason});
}
void DiscoverActionsBridge::keep_my_address() {
    send(dc::KeepMine{});
}
// Carries the policy chosen in the moved-server panel along with the acceptance, in one command;
// moved starts that choice at Ask.
void DiscoverActionsBridge::use_new_address(ui::AddressChanges choice) {
    send(dc::UseNewAddress{discover_bridge_stored_policy(choice)});
}
// An empty optional is passed on as it is and stays distinct from any group id.
void DiscoverActionsBridge::set_group(std::optional<std::int64_t> group_id) {
    send(dc::SetGroup{group_id});
}
void DiscoverActionsBridge::create_group(const QString& t) {
    send(dc::NewGroup{plain(t)});
}
void DiscoverActionsBridge::delete_group(std::int64_t group_id) {
    send(dc::RemoveGroup{group_id});
}
void DiscoverActionsBridge::remove_blacklist_entry(std::int64_t entry_id) {
    send(dc::UnblacklistEntry{entry_id});
}
void DiscoverActionsBridge::confirm_blacklist(const QString& t) {
    send(dc::BlacklistTarget{plain(t)});
}
void DiscoverActionsBridge::confirm_delete_listing() {
    send(dc::RemoveListing{});
}

// Gives the host alone, for showing. An address written without a scheme is parsed as a path and
// has no host, so it is returned whole rather than as an empty text.
QString directory_host_of(const std::string& api_address) {
    const QUrl url(QString::fromStdString(api_address));
    const QString host = url.host();
    return host.isEmpty() ? QString::fromStdString(api_address) : host;
}

// The way back from editor: copies the fields as they stand, without checking or trimming them, so
// a bad date or interval travels on as text. It only reads the panels and leaves the form as it
// was.
ListingForm listing_form_of(const ui::DiscoverPanelsBridge& p) {
    ListingForm f;
    f.address = plain(p.listing_address());
    f.name = plain(p.listing_name());
    f.map = plain(p.listing_map());
    f.wipe_date = plain(p.wipe_date_text());
    f.reboot_time = plain(p.reboot_time_text());
    f.reboot_interval = plain(p.reboot_interval_text());
    f.website = plain(p.listing_website());
    f.discord = plain(p.listing_discord());
    f.about = plain(p.listing_about());
    // Set whenever the switch is on, even if the name is empty, so a new group without a name can
    // be told from no new group at all.
    if (p.new_group())
        f.new_group = plain(p.new_group_name());
    f.kind_index = p.kind_index();
    f.language_index = p.language_index();
    // A new group and an existing one exclude each other: with the switch on, an index of 3 still
    // held by the form is sent as -1.
    f.group_index = p.new_group() ? -1 : p.group_index();
    f.use_server_name = p.name_from_server();
    f.roleplay = p.listing_roleplay();
    f.ai = p.listing_ai();
    return f;
}

// Any of screen, panels and tasks may be null; that side is then skipped here and in the window's
// methods. The caller gets only the service-facing half back, while the actions go to the Qt
// objects.
std::shared_ptr<DiscoverWindow>
connect_discover_bridges(ui::DiscoverBridge* screen, ui::DiscoverPanelsBridge* panels,
                         rt::Sender<DiscoverCommand> discover, std::function<void()> show_page,
                         std::function<void()> show_servers, ui::TasksBridge* tasks) {
    // One actions object serves both screen and panels, so their commands go through the same
    // sender. discover and show_servers are moved into it and mustn't be used after this line.
    auto actions =
        std::make_shared<DiscoverActionsBridge>(std::move(discover), std::move(show_servers));
    if (screen)
        screen->set_actions(actions);
    if (panels)
        panels->set_actions(actions);
    return std::make_shared<DiscoverWindowBridge>(screen, panels, std::move(show_page), tasks);
}

} // namespace tarnik::app

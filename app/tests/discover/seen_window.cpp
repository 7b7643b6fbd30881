// The window port's recorder: each post as a line of text, the publishes
// and the editor's fills as they came.

#include "app/tests/discover/discover_fixture.hpp"

namespace tarnik::app::test {

namespace {

std::string items(const std::vector<ui::DiscoverItemView>& rows) {
    std::string out;
    for (const auto& r : rows)
        out += (out.empty() ? "" : ",") + r.id + (r.has_server ? "*" : "");
    return out;
}

std::string texts(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& t : list)
        out += (out.empty() ? "" : ",") + t;
    return out;
}

} // namespace

void SeenWindow::add(std::string s) {
    std::lock_guard lk(m);
    calls.push_back(std::move(s));
}

std::size_t SeenWindow::publishes() const {
    std::lock_guard lk(m);
    return published.size();
}

std::vector<std::string> SeenWindow::calls_of(const std::string& prefix) const {
    std::lock_guard lk(m);
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.rfind(prefix, 0) == 0)
            out.push_back(c);
    return out;
}

void SeenWindow::publish(DiscoverScreenState state) {
    std::lock_guard lk(m);
    calls.push_back("publish");
    published.push_back(std::move(state));
}
void SeenWindow::clear_search() {
    add("clear_search");
}
void SeenWindow::open_menu(ui::DiscoverMenu menu) {
    add("open_menu " + std::to_string(static_cast<int>(menu)));
}
void SeenWindow::show_discover_page() {
    add("show_discover_page");
}
void SeenWindow::copy_to_clipboard(std::string text) {
    add("copy " + text);
}
void SeenWindow::open_panel(ui::DiscoverPanel panel) {
    add("open_panel " + std::to_string(static_cast<int>(panel)));
}
void SeenWindow::close_panel() {
    add("close_panel");
}
void SeenWindow::panel_busy(bool busy) {
    add(busy ? "busy" : "not busy");
}
void SeenWindow::sign_in_for(ui::DiscoverSignInFor what) {
    add("sign_in_for " + std::to_string(static_cast<int>(what)));
}
void SeenWindow::sign_in(ui::DiscoverSignIn state) {
    add("sign_in " + std::to_string(static_cast<int>(state)));
}
void SeenWindow::lists(std::vector<ui::DiscoverItemView> followed,
                       std::vector<ui::DiscoverItemView> own, std::string notice, bool open) {
    add("lists " + items(followed) + " | " + items(own) + " | " + notice + (open ? " open" : ""));
}
void SeenWindow::clear_follow_input() {
    add("clear_follow_input");
}
void SeenWindow::clear_new_list_input() {
    add("clear_new_list_input");
}
void SeenWindow::add_to_list(std::string listing_name, std::vector<ui::DiscoverItemView> rows,
                             std::string notice) {
    add("add_to_list " + listing_name + " " + items(rows) + " | " + notice);
}
void SeenWindow::report_panel(std::string listing_name) {
    add("report_panel " + listing_name);
}
void SeenWindow::report_result(std::string error) {
    add("report_result " + error);
}
void SeenWindow::editor(DiscoverEditorFill fill) {
    std::lock_guard lk(m);
    calls.push_back("editor " + fill.address);
    editors.push_back(std::move(fill));
}
void SeenWindow::editor_owners(std::vector<ui::DiscoverItemView> owners) {
    std::lock_guard lk(m);
    calls.push_back("editor_owners " + items(owners));
    item_posts.push_back(std::move(owners));
}
void SeenWindow::editor_languages(std::vector<std::string> names, std::int32_t chosen) {
    add("editor_languages " + texts(names) + " " + std::to_string(chosen));
}
void SeenWindow::editor_group(std::int32_t chosen) {
    add("editor_group " + std::to_string(chosen));
}
void SeenWindow::owners_message(std::string text) {
    add("owners_message " + text);
}
void SeenWindow::clear_owner_input() {
    add("clear_owner_input");
}
void SeenWindow::owner_input_error(std::string text) {
    add("owner_input_error " + text);
}
void SeenWindow::submit_outcome(ui::DiscoverSubmit outcome, std::string text) {
    add("submit_outcome " + std::to_string(static_cast<int>(outcome)) + " " + text);
}
void SeenWindow::address_check(ui::DiscoverLookup state, std::string text) {
    add("address_check " + std::to_string(static_cast<int>(state)) + " " + text);
}
void SeenWindow::address_answer(DiscoverAddressAnswer a) {
    add("address_answer " + a.address + " " + (a.found ? "found " : "failed ") + a.name + " " +
        a.map + (a.replace_map ? " again" : "") + " | " + a.text);
}
void SeenWindow::groups(std::vector<ui::DiscoverItemView> rows, std::vector<std::string> names) {
    add("groups " + items(rows) + " " + texts(names));
}
void SeenWindow::clear_group_input() {
    add("clear_group_input");
}
void SeenWindow::panel_message(std::string text) {
    add("panel_message " + text);
}
void SeenWindow::blacklist(std::vector<ui::DiscoverItemView> entries) {
    add("blacklist " + items(entries));
}
void SeenWindow::blacklist_target(ui::DiscoverBlacklistKind kind, std::string target) {
    add("blacklist_target " + std::to_string(static_cast<int>(kind)) + " " + target);
}
void SeenWindow::blacklist_added(bool added) {
    add(added ? "blacklist_added" : "blacklist_not_added");
}
void SeenWindow::listing_mods(std::vector<std::string> names) {
    add("listing_mods " + texts(names));
}
void SeenWindow::moved(DiscoverMovedPanel panel) {
    std::lock_guard lk(m);
    calls.push_back("moved " + panel.old_address + " " + panel.new_address);
    moved_panels.push_back(std::move(panel));
}
void SeenWindow::close_moved() {
    add("close_moved");
}
void SeenWindow::admin_listing(std::string name) {
    add("admin_listing " + name);
}

} // namespace tarnik::app::test

#pragma once
// The Discover service's side of DiscoverBridge and DiscoverPanelsBridge:
// its posts written into the globals' typed values and models, and the
// globals' callbacks sent to it as commands.

#include "app/src/discover/command.hpp"
#include "app/src/discover/window.hpp"
#include "rt/src/channel.hpp"
#include "ui/bridge/discover_bridge.hpp"
#include "ui/bridge/discover_panels_bridge.hpp"
#include "ui/bridge/tasks_bridge.hpp"

#include <QPointer>

#include <functional>
#include <memory>

namespace tarnik::app {

// Runs on the interface thread; does nothing once the globals have gone.
class DiscoverWindowBridge final : public DiscoverWindow {
public:
    DiscoverWindowBridge(QPointer<ui::DiscoverBridge> screen,
                         QPointer<ui::DiscoverPanelsBridge> panels, std::function<void()> show_page,
                         QPointer<ui::TasksBridge> tasks = nullptr)
        : screen_(std::move(screen)), panels_(std::move(panels)), show_page_(std::move(show_page)),
          tasks_(std::move(tasks)) {}

    void publish(DiscoverScreenState state) override;
    void clear_search() override;
    void open_menu(ui::DiscoverMenu menu) override;
    void show_discover_page() override;
    void copy_to_clipboard(std::string text) override;
    void open_panel(ui::DiscoverPanel panel) override;
    void close_panel() override;
    void panel_busy(bool busy) override;
    void sign_in(ui::DiscoverSignIn state) override;
    void sign_in_for(ui::DiscoverSignInFor what) override;
    void lists(std::vector<ui::DiscoverItemView> followed, std::vector<ui::DiscoverItemView> own,
               std::string notice, bool open) override;
    void clear_follow_input() override;
    void clear_new_list_input() override;
    void add_to_list(std::string listing_name, std::vector<ui::DiscoverItemView> rows,
                     std::string notice) override;
    void report_panel(std::string listing_name) override;
    void report_result(std::string error) override;
    void editor(DiscoverEditorFill fill) override;
    void editor_owners(std::vector<ui::DiscoverItemView> owners) override;
    void editor_languages(std::vector<std::string> names, std::int32_t chosen) override;
    void editor_group(std::int32_t chosen) override;
    void owners_message(std::string text) override;
    void clear_owner_input() override;
    void owner_input_error(std::string text) override;
    void submit_outcome(ui::DiscoverSubmit outcome, std::string text) override;
    void address_check(ui::DiscoverLookup state, std::string text) override;
    void address_answer(DiscoverAddressAnswer answer) override;
    void groups(std::vector<ui::DiscoverItemView> rows, std::vector<std::string> names) override;
    void clear_group_input() override;
    void panel_message(std::string text) override;
    void blacklist(std::vector<ui::DiscoverItemView> entries) override;
    void blacklist_target(ui::DiscoverBlacklistKind kind, std::string target) override;
    void blacklist_added(bool added) override;
    void listing_mods(std::vector<std::string> names) override;
    void moved(DiscoverMovedPanel panel) override;
    void close_moved() override;
    void admin_listing(std::string name) override;

private:
    QPointer<ui::DiscoverBridge> screen_;
    QPointer<ui::DiscoverPanelsBridge> panels_;
    std::function<void()> show_page_;
    QPointer<ui::TasksBridge> tasks_;
};

// Each callback sends its command; once the service has gone it is dropped.
class DiscoverActionsBridge final : public ui::DiscoverActions, public ui::DiscoverPanelsActions {
public:
    DiscoverActionsBridge(rt::Sender<DiscoverCommand> discover,
                          std::function<void()> show_servers = {})
        : discover_(std::move(discover)), show_servers_(std::move(show_servers)) {}

    // The screen's.
    void listing_action(ui::DiscoverListingAction action) override;
    void admin_action(ui::DiscoverAdminAction action) override;
    void refresh_clicked() override;
    void cancel_fetch() override;
    void lists_clicked() override;
    void groups_clicked() override;
    void blacklist_clicked() override;
    void search_changed(const QString& text) override;
    void set_sort(ui::DiscoverSort key) override;
    void chip_chosen(ui::TypeChoice chip) override;
    void cards_chosen(bool cards) override;
    void admin_mode_chosen(bool on) override;
    void set_filter_choice(ui::DiscoverTextFilter filter, const QString& value) override;
    void set_max_ping(int ms) override;
    void set_filter_switch(ui::DiscoverFlag flag, bool on) override;
    void clear_filters() override;
    void clear_search_and_filters() override;
    void select_row(int row) override;
    void move_selection(int step) override;
    void clear_selection() override;
    void set_address_changes(ui::AddressChanges policy) override;
    void go_to_servers() override;
    // Only an http(s) address opens, through xdg-open; the rest is logged.
    void open_discover_link(const QString& address) override;
    // Only an absolute http(s) address with a host opens; of any other,
    // only its scheme is logged.
    void open_about_link(const QString& target) override;

    // The panels'.
    bool close_panel() override;
    void start_sign_in() override;
    void sign_out_discover() override;
    void follow_list(const QString& id_or_alias) override;
    void unfollow_list(const QString& list_id) override;
    void create_list(const QString& name) override;
    void delete_list(const QString& list_id) override;
    void copy_list_id(const QString& list_id) override;
    void toggle_list_server(const QString& list_id) override;
    void edit_listing(std::int64_t listing_id) override;
    void add_listing() override;
    void check_address(const QString& address) override;
    void check_address_again(const QString& address) override;
    void submit_listing(const ui::DiscoverPanelsBridge& form) override;
    void add_owner(const QString& steam_id_or_link) override;
    void remove_owner(std::int64_t entry_id) override;
    void send_report(const QString& details, ui::ReportReason reason) override;
    void keep_my_address() override;
    void use_new_address(ui::AddressChanges choice) override;
    void set_group(std::optional<std::int64_t> group_id) override;
    void create_group(const QString& name) override;
    void delete_group(std::int64_t group_id) override;
    void remove_blacklist_entry(std::int64_t entry_id) override;
    void confirm_blacklist(const QString& reason) override;
    void confirm_delete_listing() override;

private:
    // False when the service has stopped.
    bool send(DiscoverCommand command);

    rt::Sender<DiscoverCommand> discover_;
    std::function<void()> show_servers_;
};

// The editor's fields as the service takes them.
ListingForm listing_form_of(const ui::DiscoverPanelsBridge& panels);

// Connects the two globals to the service: their callbacks send on
// `discover`, and the returned window side (kept alive by the caller as
// long as the window) takes the service's posts. `show_page` switches the
// window to the Discover page, `show_servers` to the Servers page; `tasks`
// takes the directory's sync as a task.
std::shared_ptr<DiscoverWindow>
connect_discover_bridges(ui::DiscoverBridge* screen, ui::DiscoverPanelsBridge* panels,
                         rt::Sender<DiscoverCommand> discover, std::function<void()> show_page,
                         std::function<void()> show_servers = {}, ui::TasksBridge* tasks = nullptr);

// The host of the directory's address, for the words that name it; the
// address as it stands when it has none.
QString directory_host_of(const std::string& api_address);

} // namespace tarnik::app

/*
 * Plays the program behind the window: one object implements the action interfaces of the screens
 * and keeps their calls in a single list, so requests from different screens stay in the order
 * they came. A test calls install() on the window's engine, keeps the returned pointer, works the
 * window, and compares take() with a Calls value. Because take() starts a new stretch, a check
 * covers just what came after the take() before it. Recorders of other screens can add to the same
 * list through record(). global_of() is the typed way from an engine to one of its globals.
 */
#pragma once
// The program's side of the window's callbacks, for tests: every callback a
// screen sends is written down as one line ("toggle_type 2",
// "page_shown 2"), so that a test can compare what a click or a key asked
// for with what it should ask for, in order.

#include "ui/bridge/accounts_bridge.hpp"
#include "ui/bridge/backup_bridge.hpp"
#include "ui/bridge/cache_panel_bridge.hpp"
#include "ui/bridge/discover_bridge.hpp"
#include "ui/bridge/discover_panels_bridge.hpp"
#include "ui/bridge/join_panel_bridge.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/maintenance_bridge.hpp"
#include "ui/bridge/mods_bridge.hpp"
#include "ui/bridge/offline_bridge.hpp"
#include "ui/bridge/overlay_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/server_panels_extra_bridge.hpp"
#include "ui/bridge/settings_bridge.hpp"
#include "ui/bridge/setup_bridge.hpp"
#include "ui/bridge/steam_bridge.hpp"
#include "ui/bridge/tray_bridge.hpp"
#include "ui/bridge/updates_bridge.hpp"
#include "ui/shell/shell.hpp"
#include "ui/words/app_global.hpp"

#include <QQmlEngine>

#include <memory>
#include <string>
#include <vector>

using Calls = std::vector<std::string>;

// The global `G` of the Tarnik module in `engine`.
QObject* engine_global(QQmlEngine& engine, const char* class_name);
// Typed front of engine_global(): the class name comes from G's own meta-object, so the name
// looked up and the type cast to can't drift apart. G has to be a QObject class with Q_OBJECT, as
// qobject_cast requires it.
template <class G>
G* global_of(QQmlEngine& engine) {
    // qobject_cast gives null both for a null object and for one of another class, so a caller
    // that may meet either has to check the result before using it.
    return qobject_cast<G*>(engine_global(engine, G::staticMetaObject.className()));
}

// One override here serves every base that declares a virtual method with the same signature. That
// is why clear_filters, move_selection and set_max_ping appear once although several screens send
// them, and why their lines can't tell which screen asked. If one base changes such a signature,
// the shared override no longer covers it and the class turns abstract.
class RecordedActions final : public tarnik::ui::ListActions,
                              public tarnik::ui::ShellActions,
                              public tarnik::ui::FixBarActions,
                              public tarnik::ui::SettingsActions,
                              public tarnik::ui::AccountsActions,
                              public tarnik::ui::SetupActions,
                              public tarnik::ui::ModsActions,
                              public tarnik::ui::MaintenanceActions,
                              public tarnik::ui::CacheActions,
                              public tarnik::ui::UpdatesActions,
                              public tarnik::ui::JoinActions,
                              public tarnik::ui::ServerPanelsActions,
                              public tarnik::ui::EditFormActions,
                              public tarnik::ui::DiscoverActions,
                              public tarnik::ui::AppActions,
                              public tarnik::ui::TrayActions {
public:
    // Makes one and hands it to the globals of `engine`.
    static std::shared_ptr<RecordedActions> install(QQmlEngine& engine);

    // The calls since the last take().
    Calls take();
    // Writes one call down (the Offline and Backup screens' recorders do).
    void record(std::string line) { calls_.push_back(std::move(line)); }

    // The edit form's Save is written down as "save_edit".
    void save_edit(tarnik::ui::ServerPanelsExtraBridge& form) override;
    void choose_server_profile_folder() override;
    void edit_overlay() override;

    // The search callbacks have a different name per interface: search_servers here, set_search
    // for Mods, search_changed for Discover, and a plain search further down. The recorded name
    // therefore tells them apart; keep them distinct when adding another.
    void search_servers(const QString& text) override;
    // Takes a group's id, not its position in a menu, unlike the row numbers taken by the calls
    // below.
    void set_group_filter(int group_id) override;
    void clear_filters() override;
    void refresh_all() override;
    void cancel_launch() override;
    void select_server(int row) override;
    void server_double_clicked(int row) override;
    void server_middle_clicked(int row) override;
    // Both arguments are plain ints, so a caller that swaps them still compiles; a test of a move
    // has to check the order of the two numbers.
    void move_server(int from_row, int to_row) override;
    // The sample line "toggle_type 2" at the top shows the chip written as its number, so
    // renumbering TypeChoice changes the lines that tests expect. Discover's chip_chosen takes the
    // same enum under its own name.
    void toggle_type(tarnik::ui::TypeChoice chip) override;
    void set_hide_full(bool on) override;
    void set_hide_password(bool on) override;
    void set_map_filter(const QString& map) override;
    void set_perspective(tarnik::ui::Perspective perspective) override;
    void set_max_ping(int ms) override;
    void set_cards_view(bool on) override;
    void sort_by_column(tarnik::ui::SortOrder order) override;
    void launch_server(int row) override;
    void show_mod_list(int row) override;
    void row_action(tarnik::ui::RowAction action, int row) override;
    // Moves the selection by a signed number of rows, while move_selected below takes a direction
    // for the selected entry itself. The names are close, so take care which one an expected line
    // uses.
    void move_selection(int steps) override;
    void move_selected(bool up) override;

    void page_shown(tarnik::ui::Page page) override;
    void close_window() override;
    void fix_bar_action(tarnik::ui::FixBarAction action) override;
    void repair_all() override;
    // The Mods screen's (clear_filters and move_selection are shared with
    // the list's).
    void set_state_filter(tarnik::ui::ModsChip chip) override;
    void sort_by(tarnik::ui::ModsSort column) override;
    void set_collection_filter(tarnik::ui::ModsCollectionFilter kind,
                               const QString& title) override;
    void set_search(const QString& text) override;
    // The kind of click travels with the row, so one callback covers the different ways to click a
    // Mods row and a test has to check both values.
    void click_row(int row, tarnik::ui::ModsClick click) override;
    void select_all() override;
    void select_none() override;
    void act_on_selection(tarnik::ui::ModAction action) override;
    void check_for_updates() override;
    void scan_all() override;
    void cancel_mods_work() override;
    void retry_reading() override;
    void open_workshop() override;
    void close_mods_panel() override;
    void confirm_mods_panel() override;
    void delete_unused() override;
    void open_collection_panel() override;
    void find_collection(const QString& link) override;
    void forget_collection(const QString& title) override;
    void maintenance_shown() override;
    void open_log() override;
    void measure_storage() override;
    void free_space() override;
    void open_crash_report() override;
    void copy_crash_error() override;
    void open_crash_folder() override;
    void open_log_folder() override;
    void copy_latest_log() override;
    void save_support_file() override;
    void copy_install_id() override;
    void open_data_folder() override;
    void move_data_folder() override;
    void move_files() override;
    void stop_move() override;
    void count_cache_profiles() override;
    void clear_caches() override;
    void open_link(tarnik::ui::MakerLink which) override;
    void check_now() override;
    void cancel_download() override;
    void later() override;
    // The crash and notice calls further down have their own notice_restart_and_update, so the
    // line shows which of the two places asked for the restart.
    void restart_and_update() override;
    void undo_track() override;
    void set_track(tarnik::ui::UpdateTrack track) override;
    void set_auto_check(bool on) override;

    // The password and the save switch come along with the address in one call, so there is no
    // separate request to remember a password.
    void join_server(const QString& address, const QString& password, bool save) override;
    void join_pick_server(int index) override;
    void join_retry() override;
    void join_cancel() override;

    // Writing this down doesn't close the panel. A test that presses Esc still has the same step
    // open and can go on with it, or sets the next step on the bridge itself.
    void close_server_panel() override;
    void look_up_address(const QString& address) override;
    void pick_found_server(int index) override;
    void look_up_again() override;
    void show_saved_server() override;
    void import_text(const QString& text) override;
    void choose_server_import_file() override;
    void share_answer(bool with_password) override;
    void confirm_remove() override;
    // The password and the remember switch are sent with whatever answer was chosen, so both have
    // a value even for an answer that needs neither.
    void summary_choice(tarnik::ui::SummaryAnswer choice, const QString& password,
                        bool remember) override;
    void open_finding_link(int index) override;

    // The Discover screen's (clear_filters, set_max_ping and move_selection
    // are shared with the screens above).
    void listing_action(tarnik::ui::DiscoverListingAction action) override;
    void admin_action(tarnik::ui::DiscoverAdminAction action) override;
    void refresh_clicked() override;
    void cancel_fetch() override;
    void lists_clicked() override;
    void groups_clicked() override;
    void blacklist_clicked() override;
    void search_changed(const QString& text) override;
    void set_sort(tarnik::ui::DiscoverSort key) override;
    void chip_chosen(tarnik::ui::TypeChoice chip) override;
    void cards_chosen(bool cards) override;
    void admin_mode_chosen(bool on) override;
    // The filter is named by an enum and its value is free text; switches go through
    // set_filter_switch with an enum of their own. A new filter of either kind needs a new enum
    // value, not a new override.
    void set_filter_choice(tarnik::ui::DiscoverTextFilter filter, const QString& value) override;
    void set_filter_switch(tarnik::ui::DiscoverFlag flag, bool on) override;
    void clear_search_and_filters() override;
    void select_row(int row) override;
    void clear_selection() override;
    void set_address_changes(tarnik::ui::AddressChanges policy) override;
    void go_to_servers() override;
    void open_discover_link(const QString& address) override;
    void open_about_link(const QString& target) override;

    void dismiss_crash() override;
    void notice_restart_and_update() override;
    void show_crash_details() override;

    void quit_anyway() override;

    void index_row(const QString& text, int row, int section) override;
    void search(const QString& text) override;
    // Settings are told apart by an id, one enum per kind of value: flag, choice, text or plain
    // action. A line is complete only with its id, since the method name says no more than the
    // kind.
    void set_flag(tarnik::ui::FlagSetting id, bool on) override;
    void set_choice(tarnik::ui::ChoiceSetting id, int index) override;
    void set_text(tarnik::ui::TextSetting id, const QString& text) override;
    void action(tarnik::ui::SettingsAction id) override;
    // Two different ints follow the field: the id says which group, the index which entry was
    // chosen for it.
    void set_group_choice(tarnik::ui::GroupSetting field, int group_id, int index) override;
    void group_action(int group_id, tarnik::ui::GroupAction action, const QString& name) override;

    void start_steam() override;
    void show_steam() override;
    void add_account() override;
    void switch_account(int index) override;
    void confirm_switch() override;
    void switch_back() override;
    void retry_switch() override;
    void add_name(const QString& name) override;
    void set_default_name(const QString& name) override;
    void make_default(const QString& name) override;
    void delete_name(const QString& name) override;
    void open_profile_folder() override;
    void open_profile_owner(int owner) override;

    void set_date_format(tarnik::ui::RegionChoice choice) override;
    void run_pc_check() override;
    void finish(const QString& player_name, tarnik::ui::FinishChoice choice,
                bool show_tour) override;
    void open_steam_page() override;

private:
    // Takes any number of arguments, so one helper serves callbacks with none as well as with
    // several. The tests show the format: the name, then a space and the argument, with a bool as
    // on or off ("share_answer off"). Text is neither quoted nor trimmed, so an empty text leaves
    // a trailing space ("look_up_address ").
    template <class... A>
    void note(const char* name, const A&... args);

    // In order of arrival, for all interfaces and for record() alike. It grows until take(), so a
    // test that skips a take() finds the older lines in its next comparison.
    Calls calls_;
};

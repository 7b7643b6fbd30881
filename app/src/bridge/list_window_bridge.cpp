/*
 * Carries state from the application into the window by writing named properties on the root
 * window or on one of its bridge globals. Each update first locks the weak window pointer, does
 * nothing if the window has gone, and otherwise holds it alive until the call returns. Long lists
 * go through record models that are made once per property and then refilled, while short ones
 * travel as plain variant lists. Methods that open a panel fill in its contents first and write
 * open_panel last, so the panel never opens on the previous contents. Qt objects are touched
 * directly, so the calls belong on the interface thread.
 */
#include "app/src/bridge/list_window_bridge.hpp"

#include "app/src/bridge/notices.hpp"
#include "app/src/bridge/row_records.hpp"
#include "ui/bridge/cache_panel_bridge.hpp"
#include "ui/bridge/join_panel_bridge.hpp"
#include "ui/bridge/list_view_bridge.hpp"
#include "ui/bridge/record_list_model.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/server_panels_extra_bridge.hpp"
#include "ui/bridge/server_table_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/words/app_global.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickWindow>

#include <algorithm>
#include <chrono>
#include <limits>

namespace tarnik::app {

namespace {

// The name must match the window's property exactly. For an undeclared name QObject::setProperty
// makes a dynamic property instead of failing, and its result is not looked at here. A null object
// is skipped.
void set(QObject* o, const char* name, const QVariant& v) {
    if (o)
        o->setProperty(name, v);
}

// Decodes the bytes as UTF-8, as fromStdString does.
QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// True for an empty string too, since all_of holds on an empty range. Besides the space it accepts
// codes 9 to 13, tab through carriage return; a non-breaking space in UTF-8 counts as content.
bool blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(),
                       [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// Some filter or a search is in force.
bool filter_active(const ListView& v) {
    // Optional filters count by presence, not by value, and the ping limit counts by its switch,
    // whatever number is stored. A search of spaces alone does not count as a filter.
    const bool any_chip = std::any_of(v.chips.begin(), v.chips.end(), [](bool b) { return b; });
    return any_chip || v.hide_full || v.hide_passworded || v.map_filter.has_value() ||
           v.perspective != 0 || v.max_ping_on || v.group_filter.has_value() || !blank(v.search);
}

// The properties take a signed int, so a larger value is pinned to the maximum instead of wrapping
// negative: 3000000000 becomes 2147483647, while 150 stays 150.
int saturate(std::uint32_t n) {
    return n > static_cast<std::uint32_t>(std::numeric_limits<int>::max())
               ? std::numeric_limits<int>::max()
               : static_cast<int>(n);
}

// The order is a contract with prompt_mods, which builds its records by position: name, size text,
// flag.
const QList<QByteArray>& mod_item_fields() {
    static const QList<QByteArray> fields{"name", "size_text", "flag"};
    return fields;
}

} // namespace

// The window is held weakly, so the bridge does not prolong its life. The notices pointer and the
// timing callback may both be empty; each is tested before use.
ListWindowBridge::ListWindowBridge(std::weak_ptr<ui::MainWindow> window,
                                   std::shared_ptr<Notices> notices, FrameTiming frame_timing)
    : window_(std::move(window)), notices_(std::move(notices)),
      frame_timing_(std::move(frame_timing)) {}

ListWindowBridge::~ListWindowBridge() = default;

// Callers keep the returned pointer in a local for the whole method, so the window cannot be
// destroyed between two property writes.
std::shared_ptr<ui::MainWindow> ListWindowBridge::upgrade() const {
    return window_.lock();
}

// Finds the model already stored in the owner's property, or makes one and stores it there. The
// key field and field names take effect only when the model is made, so every call for one
// property must pass the same ones. Returns null only for a null owner.
ui::RecordListModel* ListWindowBridge::model(QObject* owner, const char* property, int key_field,
                                             const QList<QByteArray>& fields) {
    if (!owner)
        return nullptr;
    // An unset property, or one holding some other type, gives null here. The parent test then
    // accepts only a model that belongs to this owner, so anything else in the property is
    // replaced.
    auto* current = qobject_cast<ui::RecordListModel*>(owner->property(property).value<QObject*>());
    if (current && current->parent() == owner)
        return current;
    // Owned by `owner`, which the window keeps as long as it lives.
    auto made = std::make_unique<ui::RecordListModel>(fields, key_field, owner);
    // The parent deletes the model from here on, so the unique_ptr must let go or it would be
    // deleted twice.
    auto* m = made.release();
    owner->setProperty(property, QVariant::fromValue<QObject*>(m));
    return m;
}

// Also silent once the window has gone, even though the notices object may outlive it.
void ListWindowBridge::show_toast(std::int32_t kind, std::string text) {
    if (!upgrade() || !notices_)
        return;
    notices_->show(kind, std::move(text));
}

// Pushes one complete snapshot of the list, its selection and its filters. Rows go in before
// selected_row, so the index is written against the rows it was computed with. The search text is
// not sent, which leaves what the user is typing alone.
void ListWindowBridge::publish_list(ListPublish p) {
    const auto started = std::chrono::steady_clock::now();
    auto w = upgrade();
    if (!w)
        return;
    QQuickWindow* win = w->window();
    const ListView& v = p.view;

    if (auto* rows = model(win, "server_rows", server_row_key_field(), server_row_fields()))
        rows->replace(server_row_records(p.rows));
    set(win, "saved_count", p.saved_count);
    set(win, "list_filtered", filter_active(v));
    set(win, "selected_row", p.selected_row);
    set(win, "server_selected", p.selection.has_value());
    // Without a selection the earlier selected_server map stays in place; server_selected, written
    // just before, tells the window whether it counts.
    if (p.selection)
        set(win, "selected_server", server_row_map(*p.selection));
    set(win, "last_answer_weekday", p.last_answer.weekday);
    set(win, "last_answer_time", text(p.last_answer.clock_text));
    set(win, "last_answer_days", p.last_answer.days);
    set(win, "sort_key", v.sort < sort_key_count ? static_cast<int>(v.sort) : 1);
    set(win, "sort_descending", v.descending);
    set(win, "cards_view", v.cards);
    // The window gets one entry more than there are chips: the first is true when no chip is on,
    // and the rest follow in order. Chips starting off, on therefore arrive as false, false, true.
    QVariantList chips;
    chips.append(std::none_of(v.chips.begin(), v.chips.end(), [](bool b) { return b; }));
    for (bool on : v.chips)
        chips.append(on);
    set(win, "type_chips", chips);
    set(win, "hide_full", v.hide_full);
    set(win, "hide_passworded", v.hide_passworded);
    set(win, "map_filter", v.map_filter ? text(*v.map_filter) : QString());
    set(win, "filter_maps", text_list(p.map_names));
    set(win, "perspective", v.perspective);
    set(win, "max_ping", v.max_ping_on ? saturate(v.max_ping) : 0);
    set(win, "group_filter_id", v.group_filter ? window_id(*v.group_filter) : -1);
    set(win, "group_filter_name", p.group_name ? text(*p.group_name) : QString());
    set(w->global<ui::ServerTableBridge>(), "custom_order", v.sort == sort_custom);

    // Measures only the time spent in this call converting records and writing properties; Qt
    // Quick draws the frame later. Build and wait times come from the sender. Nothing is reported
    // when the window has gone, because the method has returned by then.
    if (frame_timing_) {
        const std::chrono::duration<double, std::milli> swap =
            std::chrono::steady_clock::now() - started;
        frame_timing_(static_cast<std::int32_t>(p.rows.size()), p.build_ms, p.wait_ms,
                      swap.count());
    }
}

// An error also ends the loading state, as the groups and the saved count do; otherwise the window
// would show both at once.
void ListWindowBridge::show_startup_error(std::string message) {
    if (auto w = upgrade()) {
        set(w->window(), "load_error", text(message));
        set(w->window(), "list_loading", false);
    }
}

// Sent as one map, so all parts of the status change in a single property write.
void ListWindowBridge::launch_status(LaunchStatusView view) {
    if (auto w = upgrade())
        set(w->window(), "launch_status", launch_status_map(view));
}

void ListWindowBridge::selected_details(std::vector<std::string> mod_names,
                                        std::int32_t to_download) {
    if (auto w = upgrade()) {
        set(w->window(), "selected_mod_names", text_list(mod_names));
        set(w->window(), "mods_to_download", to_download);
    }
}

// The one place in the bridge that writes the search field.
void ListWindowBridge::reset_search_field() {
    if (auto w = upgrade())
        set(w->window(), "search_text", QString());
}

void ListWindowBridge::refresh_interval(std::int32_t seconds) {
    if (auto w = upgrade())
        set(w->global<ui::ListViewBridge>(), "refresh_interval", seconds);
}

// Refills the group model in one replace and ends the loading state, even when there are no
// groups.
void ListWindowBridge::groups(std::vector<GroupEntry> groups) {
    auto w = upgrade();
    if (!w)
        return;
    QList<Record> records;
    for (const auto& g : groups)
        records.append(group_record(g));
    if (auto* m = model(w->window(), "server_groups", 1, group_fields()))
        m->replace(std::move(records));
    set(w->window(), "list_loading", false);
}

void ListWindowBridge::saved_server_count(std::int32_t count) {
    if (auto w = upgrade()) {
        set(w->window(), "saved_count", count);
        set(w->window(), "list_loading", false);
    }
}

void ListWindowBridge::account_initial(std::string initial) {
    if (auto w = upgrade())
        set(w->global<ui::App>(), "account_initial", text(initial));
}

void ListWindowBridge::go_to_page(std::int32_t page) {
    if (auto w = upgrade())
        w->go_to_page(page);
}

// Order matters: the window must be shown before it can be raised and given focus, and page 0 is
// selected last.
void ListWindowBridge::bring_up_servers() {
    auto w = upgrade();
    if (!w)
        return;
    QQuickWindow* win = w->window();
    // showNormal would also shrink a maximized window, so it is called only for one that is hidden
    // or minimized.
    if (!win->isVisible() || (win->windowStates() & Qt::WindowMinimized))
        win->showNormal();
    win->raise();
    win->requestActivate();
    w->go_to_page(0);
}

// Scheduling the next refresh also resets the count of servers being checked.
void ListWindowBridge::next_refresh(std::int32_t seconds) {
    if (auto w = upgrade()) {
        set(w->window(), "next_refresh_at", seconds);
        set(w->window(), "checking_count", 0);
    }
}

void ListWindowBridge::selected_listing_flags(bool website, bool discord, bool own_listing) {
    if (auto w = upgrade()) {
        set(w->window(), "selected_has_website", website);
        set(w->window(), "selected_has_discord", discord);
        set(w->window(), "selected_own_listing", own_listing);
    }
}

// The clipboard belongs to the application, not the window; the window is only tested so that
// nothing is copied after it has gone.
void ListWindowBridge::copy_to_clipboard(std::string t) {
    if (!upgrade())
        return;
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text(t));
}

// The text goes first, so whatever reacts to the change of outcome already finds the matching
// sentence.
void ListWindowBridge::list_notice(std::int32_t kind, std::string t) {
    if (auto w = upgrade()) {
        auto* panels = w->global<ui::ServerPanelsBridge>();
        set(panels, "outcome_text", text(t));
        set(panels, "outcome", kind);
    }
}

void ListWindowBridge::row_dialog(std::int32_t panel, std::string name, std::string address_line,
                                  bool export_file) {
    if (auto w = upgrade()) {
        auto* panels = w->global<ui::ServerPanelsBridge>();
        set(panels, "panel_title", text(name));
        set(panels, "panel_subtitle", text(address_line));
        set(panels, "share_as_file", export_file);
        set(panels, "open_panel", panel);
    }
}

void ListWindowBridge::open_panel(std::int32_t panel) {
    if (auto w = upgrade())
        set(w->global<ui::ServerPanelsBridge>(), "open_panel", panel);
}

// Empties the import text, so an earlier paste does not reappear.
void ListWindowBridge::open_import() {
    if (auto w = upgrade()) {
        auto* panels = w->global<ui::ServerPanelsBridge>();
        set(panels, "import_text", QString());
        // The window's import entry is its panel 6.
        set(panels, "open_panel", 6);
    }
}

void ListWindowBridge::already_saved(std::string name, std::string address_line,
                                     std::int32_t query_port) {
    if (auto w = upgrade()) {
        auto* panels = w->global<ui::ServerPanelsBridge>();
        set(panels, "saved_address", text(address_line));
        set(panels, "saved_name", text(name));
        set(panels, "new_query_port", query_port);
        set(panels, "open_panel", 5);
    }
}

void ListWindowBridge::looking_up(std::string address) {
    if (auto w = upgrade()) {
        auto* panels = w->global<ui::ServerPanelsBridge>();
        set(panels, "add_lookup_address", text(address));
        set(panels, "open_panel", 2);
    }
}

// Refills the found servers and puts the pick back to 0, since an index from the previous lookup
// means nothing in the new rows.
void ListWindowBridge::import_preview(std::vector<FoundServerRow> rows) {
    auto w = upgrade();
    if (!w)
        return;
    auto* panels = w->global<ui::ServerPanelsBridge>();
    QList<Record> records;
    for (const auto& r : rows)
        records.append(found_server_record(r));
    if (auto* m = model(panels, "add_found", -1, found_server_fields()))
        m->replace(std::move(records));
    set(panels, "add_pick", 0);
    set(panels, "open_panel", 3);
}

// The address is used only in state 2; in other states the argument is ignored and the earlier
// lookup address stays.
void ListWindowBridge::join_state(std::int32_t state, std::string address) {
    if (auto w = upgrade()) {
        auto* join = w->global<ui::JoinPanelBridge>();
        if (state == 2)
            set(join, "join_lookup_address", text(address));
        set(join, "join_state", state);
    }
}

// Unlike import_preview, the caller chooses both the picked row and the state to show. The state
// is written last, once rows and pick are in place.
void ListWindowBridge::join_preview(std::vector<FoundServerRow> rows, std::int32_t current,
                                    std::int32_t state) {
    auto w = upgrade();
    if (!w)
        return;
    auto* join = w->global<ui::JoinPanelBridge>();
    QList<Record> records;
    for (const auto& r : rows)
        records.append(found_server_record(r));
    if (auto* m = model(join, "join_found", -1, found_server_fields()))
        m->replace(std::move(records));
    set(join, "join_pick", current);
    set(join, "join_state", state);
}

// Clears what was typed for the previous join, the password included, so none of it carries over
// to the next server.
void ListWindowBridge::join_reset(std::string joining_name) {
    if (auto w = upgrade()) {
        auto* join = w->global<ui::JoinPanelBridge>();
        set(join, "join_state", 0);
        set(join, "join_address", QString());
        set(join, "join_password", QString());
        set(join, "join_save", false);
        set(join, "join_name", text(joining_name));
    }
}

// Loads the whole form before opening panel 10. Fields that do not come from the view, such as the
// new group name, the new password, its two switches and the error codes, are reset so that
// nothing is left from an earlier edit. Only a password state is sent; the password field starts
// empty.
void ListWindowBridge::edit_form(EditFormView f) {
    auto w = upgrade();
    if (!w)
        return;
    auto* panels = w->global<ui::ServerPanelsBridge>();
    auto* e = w->global<ui::ServerPanelsExtraBridge>();
    set(panels, "panel_title", text(f.header_name));
    set(panels, "panel_subtitle", text(f.header_address));
    set(e, "header_name", text(f.header_name));
    set(e, "header_address", text(f.header_address));
    set(e, "name", text(f.name));
    set(e, "name_choice", f.name_choice);
    set(e, "discover_name_offered", f.discover_name_offered);
    set(e, "kind", f.kind);
    set(e, "group_names", text_list(f.group_names));
    set(e, "group_index", f.group_index);
    set(e, "adding_group", false);
    set(e, "new_group_name", QString());
    set(e, "notes", text(f.notes));
    set(e, "extra_args", text(f.extra_args));
    set(e, "address", text(f.address));
    set(e, "stored_address", text(f.stored_address));
    set(e, "game_port", text(f.game_port));
    set(e, "query_port", text(f.query_port));
    set(e, "password_state", f.password_state);
    set(e, "new_password", QString());
    set(e, "store_password", false);
    set(e, "clear_password", false);
    set(e, "ask_every_time", f.ask_every_time);
    set(e, "build", f.build);
    set(e, "reboot_time", text(f.reboot_time));
    set(e, "reboot_interval", text(f.reboot_interval));
    set(e, "show_countdown", f.show_countdown);
    set(e, "wipe_date", text(f.wipe_date));
    set(e, "loaded_wipe_date", text(f.loaded_wipe_date));
    set(e, "wipe_days_left", f.wipe_days_left);
    set(e, "wipe_date_invalid", false);
    set(e, "date_format_hint", text(f.date_format_hint));
    set(e, "fix_mods_choice", f.fix_mods_choice);
    set(e, "auto_launch_choice", f.auto_launch_choice);
    set(e, "player_names", text_list(f.player_names));
    set(e, "name_index", f.name_index);
    set(e, "account_default_name", text(f.account_default_name));
    set(e, "account_present", f.account_present);
    set(e, "advanced_open", false);
    set(e, "profile_folder", text(f.profile_folder));
    set(e, "account_profile_folder", text(f.account_profile_folder));
    set(e, "address_taken", 0);
    set(e, "save_error", 0);
    set(panels, "open_panel", 10);
}

// Code 1 sets both properties to 1; code 3, for example, gives address_taken 0 and save_error 3,
// and code 0 clears both.
void ListWindowBridge::edit_save_error(std::int32_t code) {
    if (auto w = upgrade()) {
        auto* e = w->global<ui::ServerPanelsExtraBridge>();
        set(e, "address_taken", code == 1 ? 1 : 0);
        set(e, "save_error", code);
    }
}

// Changes this one field of the form and leaves the user's other edits as they are.
void ListWindowBridge::profile_folder(std::string folder) {
    if (auto w = upgrade())
        set(w->global<ui::ServerPanelsExtraBridge>(), "profile_folder", text(folder));
}

void ListWindowBridge::prompt_mods(std::vector<std::string> mod_names, bool question) {
    auto w = upgrade();
    if (!w)
        return;
    auto* panels = w->global<ui::ServerPanelsBridge>();
    // Only names are known here, so the size text stays empty and the flag starts false.
    QList<Record> records;
    for (const auto& n : mod_names)
        records.append(Record{text(n), QString(), false});
    if (auto* m = model(panels, "skip_mods", -1, mod_item_fields()))
        m->replace(std::move(records));
    set(panels, "skip_from_summary", question);
    set(panels, "open_panel", 12);
}

// Updates the cache panel's values without opening a panel.
void ListWindowBridge::fixbugs_dialog(std::int32_t profile_count, bool dayz_running) {
    if (auto w = upgrade()) {
        auto* cache = w->global<ui::CachePanelBridge>();
        set(cache, "cache_blocked", dayz_running);
        set(cache, "cache_profiles", profile_count);
    }
}

// Rows and server details go out as a single map, so the window never pairs one server's rows with
// another's name. The rows are plain maps, not a model, so each call replaces the entire list.
void ListWindowBridge::load_order(LoadOrderView view) {
    auto w = upgrade();
    if (!w)
        return;
    QVariantList rows;
    for (const auto& r : view.rows)
        rows.append(
            QVariantMap{{"name", text(r.name)}, {"state", r.state}, {"size", text(r.size)}});
    set(w->window(), "load_order",
        QVariantMap{{"rows", rows},
                    {"server_name", text(view.server_name)},
                    {"address_line", text(view.address_line)},
                    {"age_s", view.age_s},
                    {"server_id", window_id(view.server_id)}});
}

} // namespace tarnik::app

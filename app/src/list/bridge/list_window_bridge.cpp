/*
 * Puts the list service's results on screen by setting properties of the window's bridge globals.
 * A function locks the window, turns the plain C++ values into Qt ones and writes them; where it
 * fills a panel, it does so before opening it, so the panel doesn't appear with an earlier
 * server's values. The first drawing of the list depends on several calls: publish_list brings the
 * rows, groups or saved_server_count ends the loading state, and whichever comes last lets
 * draw_first_rows paint at once. There are no locks on the bridge's own state, so the calls must
 * stay on the interface thread.
 */
#include "app/src/list/bridge/list_window_bridge.hpp"

#include "app/src/bridge/notices.hpp"
#include "app/src/launch/launch_status_view.hpp"
#include "ui/bridge/cache_panel_bridge.hpp"
#include "ui/bridge/join_panel_bridge.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/list_view_bridge.hpp"
#include "ui/bridge/mods_bridge.hpp"
#include "ui/bridge/offline_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/server_panels_extra_bridge.hpp"
#include "ui/bridge/server_table_bridge.hpp"
#include "ui/bridge/status_bar_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/words/app_global.hpp"

#include "ui/shell/clipboard.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QQuickWindow>

#include <algorithm>
#include <chrono>
#include <limits>

namespace tarnik::app {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

QStringList text_list(const std::vector<std::string>& texts) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(texts.size()));
    for (const auto& t : texts)
        out.append(QString::fromStdString(t));
    return out;
}

// True for an empty string too, since all_of over nothing holds. The range from tab to carriage
// return takes in line feed, vertical tab and form feed; bytes of multi-byte characters count as
// text, so a lone no-break space isn't blank.
bool blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(),
                       [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// Some filter or a search is in force.
bool filter_active(const ListView& v) {
    const bool any_chip = std::any_of(v.chips.begin(), v.chips.end(), [](bool b) { return b; });
    // The ping filter counts by its switch and not by its limit: max_ping 150 with max_ping_on
    // false is no filter. A search made of blanks alone doesn't count either.
    return any_chip || v.hide_full || v.hide_passworded || v.map_filter.has_value() ||
           v.perspective != 0 || v.max_ping_on || v.group_filter.has_value() || !blank(v.search);
}

// Clamps because a plain cast of a number above the int range would come out negative: 3000000000
// gives 2147483647, while 150 stays 150.
int saturate(std::uint32_t n) {
    return n > static_cast<std::uint32_t>(std::numeric_limits<int>::max())
               ? std::numeric_limits<int>::max()
               : static_cast<int>(n);
}

} // namespace

// Holds the window weakly, so the bridge doesn't keep it alive, but shares ownership of notices.
// frame_timing may be empty; publish_list then skips its report.
ListWindowBridge::ListWindowBridge(std::weak_ptr<ui::MainWindow> window,
                                   std::shared_ptr<Notices> notices, FrameTiming frame_timing)
    : window_(std::move(window)), notices_(std::move(notices)),
      frame_timing_(std::move(frame_timing)) {}

ListWindowBridge::~ListWindowBridge() = default;

// The returned pointer shares ownership, so the window can't be destroyed while a caller is
// halfway through its setters. Null means it has gone.
std::shared_ptr<ui::MainWindow> ListWindowBridge::upgrade() const {
    return window_.lock();
}

// Goes to the notices object and not to a bridge global. The window is only tested for, so a toast
// that arrives after it has gone is dropped.
void ListWindowBridge::show_toast(std::int32_t kind, std::string text) {
    if (!upgrade() || !notices_)
        return;
    notices_->show(kind, std::move(text));
}

// Shows one whole state of the list: rows, selection, sort and filters come from the same
// ListPublish, so the controls match the rows. It leaves the loading flag alone, and it doesn't
// write the search text back, so a publish can't overwrite what the user is typing.
void ListWindowBridge::publish_list(ListPublish p) {
    const auto started = std::chrono::steady_clock::now();
    auto w = upgrade();
    if (!w)
        return;
    auto* list = w->global<ui::ListBridge>();
    if (!list)
        return;
    const ListView& v = p.view;

    // Counted before the move, since the vector's size can't be relied on afterwards.
    const auto row_count = static_cast<std::int32_t>(p.rows.size());
    list->server_rows().replace(std::move(p.rows));
    list->post_saved_count(p.saved_count);
    list->post_filter_active(filter_active(v));
    list->post_selected_position(p.selected_row);
    list->post_has_selected_row(p.selection.has_value());
    // Without a selection the bridge keeps the former row, so readers must go by has_selected_row.
    if (p.selection)
        list->post_selected_row(ui::ServerRow(*p.selection));
    list->post_last_answer_weekday(p.last_answer.weekday);
    list->post_last_answer_time(text(p.last_answer.clock_text));
    list->post_last_answer_days(p.last_answer.days);
    // A sort number outside the known keys falls back to sort_name instead of becoming an enum
    // value without a meaning.
    list->post_sort_order(static_cast<ui::SortOrder>(v.sort < sort_key_count ? v.sort : sort_name));
    list->post_sort_descending(v.descending);
    list->post_cards_view(v.cards);
    QList<bool> chips;
    // The first entry is on when no chip is chosen, so the Qt list is one longer than v.chips and
    // chip i sits at i + 1. As an example, flags off, on, off give false, false, true, false.
    chips.append(std::none_of(v.chips.begin(), v.chips.end(), [](bool b) { return b; }));
    for (bool on : v.chips)
        chips.append(on);
    list->post_type_chips(chips);
    list->post_hide_full(v.hide_full);
    list->post_hide_passworded(v.hide_passworded);
    list->post_map_filter(v.map_filter ? text(*v.map_filter) : QString());
    list->post_filter_maps(text_list(p.map_names));
    list->post_perspective_filter(static_cast<ui::Perspective>(v.perspective));
    // Posts 0 while the switch is off, so the remembered limit doesn't show as if it were in
    // force.
    list->post_max_ping(v.max_ping_on ? saturate(v.max_ping) : 0);
    list->post_group_filter(v.group_filter ? window_id(*v.group_filter) : -1);
    list->post_group_filter_name(p.group_name ? text(*p.group_name) : QString());
    if (auto* table = w->global<ui::ServerTableBridge>())
        table->post_custom_order(v.sort == sort_custom);

    // Measured before draw_first_rows, so the forced first draw isn't counted in the swap time.
    if (frame_timing_) {
        const std::chrono::duration<double, std::milli> swap =
            std::chrono::steady_clock::now() - started;
        frame_timing_(row_count, p.build_ms, p.wait_ms, swap.count());
    }
    // Draws here only if loading had ended before these rows came; otherwise the call in groups or
    // saved_server_count does it.
    draw_first_rows(*w);
    w->collect_garbage_soon();
}

void ListWindowBridge::draw_first_rows(ui::MainWindow& w) {
    // The frame that first shows rows is drawn at once, through the window's
    // own update, ahead of what the other services posted meanwhile: at
    // start they all post their screens' first states at about this moment,
    // and the window would otherwise draw the list the user waits for only
    // after every one of them.
    const auto* list = w.global<ui::ListBridge>();
    // An empty list doesn't use up the one forced draw; it is kept for the first call that finds
    // loading ended and a row shown.
    if (first_rows_drawn_ || list->loading() || list->shown_count() == 0)
        return;
    // Set before the event goes out: sendEvent runs the window's handling inside this call, and
    // anything in it that led back here would return at once.
    first_rows_drawn_ = true;
    if (QQuickWindow* window = w.window(); window && window->isExposed()) {
        // sendEvent returns after delivery and doesn't take ownership, so the event can live on
        // the stack; postEvent would need one from the heap.
        QEvent update(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(window, &update);
    }
}

// The message is set before loading ends, so the text is in place when the loading state goes
// away.
void ListWindowBridge::show_startup_error(std::string message) {
    if (auto w = upgrade()) {
        auto* list = w->global<ui::ListBridge>();
        list->post_load_message(text(message));
        list->post_loading(false);
    }
}

void ListWindowBridge::takeover_notice(std::string message) {
    if (auto w = upgrade())
        w->global<ui::ListBridge>()->post_takeover_notice(text(message));
}

void ListWindowBridge::launch_status(ui::TaskView launch, std::int64_t offline_profile) {
    auto w = upgrade();
    if (!w)
        return;
    // An offline profile's launch shows on the Offline screen too, its end on
    // that profile's page only.
    if (launch.kind == ui::TaskKind::OfflineLaunch)
        w->global<ui::OfflineBridge>()->post_launch(static_cast<ui::LaunchPhase>(launch.step),
                                                    static_cast<ui::LaunchEnd>(launch.reason),
                                                    text(launch.detail), offline_profile);
    w->global<ui::ListBridge>()->post_launch_status(ui::Task(launch));
}

void ListWindowBridge::selected_details(std::vector<std::string> mod_names,
                                        std::int32_t to_download) {
    if (auto w = upgrade()) {
        auto* list = w->global<ui::ListBridge>();
        list->post_selected_mod_names(text_list(mod_names));
        list->post_mods_to_download(to_download);
    }
}

// The one function of this class that writes the search field; a publish leaves the field as it
// is.
void ListWindowBridge::reset_search_field() {
    if (auto w = upgrade())
        w->global<ui::ListBridge>()->set_search_text(QString());
}

void ListWindowBridge::refresh_interval(std::int32_t seconds) {
    if (auto w = upgrade())
        w->global<ui::ListViewBridge>()->post_refresh_interval(seconds);
}

// The arrival of the groups counts as the end of loading. The draw has to follow
// post_loading(false), because draw_first_rows returns while loading is set.
void ListWindowBridge::groups(std::vector<GroupEntry> groups) {
    auto w = upgrade();
    if (!w)
        return;
    auto* list = w->global<ui::ListBridge>();
    list->server_groups().replace(std::move(groups));
    list->post_loading(false);
    draw_first_rows(*w);
}

void ListWindowBridge::saved_server_count(std::int32_t count) {
    if (auto w = upgrade()) {
        auto* list = w->global<ui::ListBridge>();
        list->post_saved_count(count);
        list->post_loading(false);
        draw_first_rows(*w);
    }
}

void ListWindowBridge::account_initial(std::string initial) {
    if (auto w = upgrade())
        w->global<ui::App>()->post_account_initial(text(initial));
}

void ListWindowBridge::go_to_page(ui::Page page) {
    if (auto w = upgrade())
        w->go_to_page(static_cast<int>(page));
}

void ListWindowBridge::bring_up_servers() {
    auto w = upgrade();
    if (!w)
        return;
    QQuickWindow* win = w->window();
    // showNormal is kept for a hidden or minimised window, since it would also take a visible one
    // out of its maximised state. The state is tested as a flag because a window can be minimised
    // and maximised at once.
    if (!win->isVisible() || (win->windowStates() & Qt::WindowMinimized))
        win->showNormal();
    win->raise();
    win->requestActivate();
    w->go_to_page(static_cast<int>(ui::Page::Servers));
}

// Sets the checking count back to 0 together with the new countdown, so callers needn't clear it
// themselves.
void ListWindowBridge::next_refresh(std::int32_t seconds) {
    if (auto w = upgrade()) {
        auto* list = w->global<ui::ListBridge>();
        list->post_refresh_seconds(seconds);
        list->post_checking_count(0);
    }
}

// The bridge's flags are only numbered, so their meaning is fixed by this pairing: 1 website, 2
// discord, 3 own listing.
void ListWindowBridge::selected_listing_flags(bool website, bool discord, bool own_listing) {
    if (auto w = upgrade()) {
        auto* list = w->global<ui::ListBridge>();
        list->post_selection_flag_1(website);
        list->post_selection_flag_2(discord);
        list->post_selection_flag_3(own_listing);
    }
}

// False means either that the window has gone, with the clipboard untouched, or that
// clipboard_set_text returned false.
bool ListWindowBridge::copy_to_clipboard(std::string t) {
    if (!upgrade())
        return false;
    return ui::clipboard_set_text(text(t));
}

// The text goes before the kind, so code that reacts to a new kind reads the new text.
void ListWindowBridge::list_notice(ui::OutcomeKind kind, std::string t) {
    if (auto w = upgrade()) {
        auto* panels = w->global<ui::ServerPanelsBridge>();
        panels->post_outcome_text(text(t));
        panels->post_outcome_kind(kind);
    }
}

void ListWindowBridge::row_dialog(ui::ServerPanel panel, std::string name, std::string address_line,
                                  bool export_file) {
    if (auto w = upgrade()) {
        auto* panels = w->global<ui::ServerPanelsBridge>();
        panels->post_panel_title(text(name));
        panels->post_panel_subtitle(text(address_line));
        panels->post_share_as_file(export_file);
        panels->set_open_panel(panel);
    }
}

void ListWindowBridge::open_panel(ui::ServerPanel panel) {
    if (auto w = upgrade())
        w->global<ui::ServerPanelsBridge>()->set_open_panel(panel);
}

void ListWindowBridge::open_import() {
    if (auto w = upgrade())
        w->global<ui::ServerPanelsBridge>()->open_import_entry();
}

void ListWindowBridge::already_saved(std::string name, std::string address_line,
                                     std::int32_t query_port) {
    if (auto w = upgrade()) {
        auto* panels = w->global<ui::ServerPanelsBridge>();
        panels->post_saved_address(text(address_line));
        panels->post_saved_name(text(name));
        panels->post_new_query_port(query_port);
        panels->set_open_panel(ui::ServerPanel::AddAlreadySaved);
    }
}

void ListWindowBridge::looking_up(std::string address) {
    if (auto w = upgrade()) {
        auto* panels = w->global<ui::ServerPanelsBridge>();
        panels->post_add_lookup_address(text(address));
        panels->set_open_panel(ui::ServerPanel::AddLookingUp);
    }
}

// The pick is set after the rows and starts at 0, since one left from an earlier search may lie
// past the end: a pick of 4 means nothing among 2 rows.
void ListWindowBridge::import_preview(std::vector<FoundServerRow> rows) {
    if (auto w = upgrade()) {
        auto* panels = w->global<ui::ServerPanelsBridge>();
        panels->add_found().replace(std::move(rows));
        panels->set_add_pick(0);
        panels->set_open_panel(ui::ServerPanel::AddPick);
    }
}

// address is used for LookingUp only and is ignored in the other states.
void ListWindowBridge::join_state(ui::JoinState state, std::string address) {
    if (auto w = upgrade()) {
        auto* join = w->global<ui::JoinPanelBridge>();
        if (state == ui::JoinState::LookingUp)
            join->post_join_lookup_address(text(address));
        // A cancelled join forgets the password typed for it; "Change
        // address" goes back to the form without a post and keeps it.
        if (state == ui::JoinState::Closed)
            join->set_join_password(QString());
        join->post_join_state(state);
    }
}

void ListWindowBridge::join_preview(std::vector<FoundServerRow> rows, std::int32_t current) {
    if (auto w = upgrade()) {
        auto* join = w->global<ui::JoinPanelBridge>();
        join->join_found().replace(std::move(rows));
        join->set_join_pick(current);
        join->post_join_state(ui::JoinState::Pick);
    }
}

// Clears more than join_state does for Closed, which forgets just the password: here the address
// and the save switch go too, so the next join starts from an empty form.
void ListWindowBridge::join_reset(std::string joining_name) {
    if (auto w = upgrade()) {
        auto* join = w->global<ui::JoinPanelBridge>();
        join->post_join_state(ui::JoinState::Closed);
        join->set_join_address(QString());
        join->set_join_password(QString());
        join->set_join_save(false);
        join->post_joining_name(text(joining_name));
    }
}

// Loads the edit panel for one server and also undoes what an earlier edit left behind, such as a
// typed password, a half-made group, the open advanced part and error marks. A new form property
// needs its line here, or it keeps the last server's value.
void ListWindowBridge::edit_form(EditFormView f) {
    auto w = upgrade();
    if (!w)
        return;
    auto* panels = w->global<ui::ServerPanelsBridge>();
    auto* e = w->global<ui::ServerPanelsExtraBridge>();
    panels->post_panel_title(text(f.header_name));
    panels->post_panel_subtitle(text(f.header_address));
    e->post_header_name(text(f.header_name));
    e->post_header_address(text(f.header_address));
    e->set_name(text(f.name));
    e->set_name_source(static_cast<ui::NameSource>(f.name_choice));
    e->post_discover_name_offered(f.discover_name_offered);
    e->set_kind(static_cast<ui::ServerKind>(f.kind));
    e->post_group_names(text_list(f.group_names));
    e->set_group_choice(f.group_index);
    e->set_adding_group(false);
    e->set_new_group_name(QString());
    e->set_notes(text(f.notes));
    e->set_extra_args(text(f.extra_args));
    e->set_address(text(f.address));
    e->post_stored_address(text(f.stored_address));
    e->set_game_port(text(f.game_port));
    e->set_query_port(text(f.query_port));
    // Only the password's state reaches the form. The field for a new password starts blank, so an
    // empty field doesn't mean that none is stored.
    e->post_password_state(f.password_state);
    e->set_new_password(QString());
    e->set_show_password(false);
    e->set_store_password(false);
    e->set_clear_password(false);
    e->set_ask_every_time(f.ask_every_time);
    e->set_build(static_cast<ui::DayzBuild>(f.build));
    e->set_reboot_time(text(f.reboot_time));
    e->set_reboot_interval(text(f.reboot_interval));
    e->set_show_countdown(f.show_countdown);
    e->set_wipe_date_text(text(f.wipe_date));
    e->post_loaded_wipe_date(text(f.loaded_wipe_date));
    e->post_wipe_days_left(f.wipe_days_left);
    e->set_wipe_date_invalid(false);
    e->post_date_format_hint(text(f.date_format_hint));
    e->set_fix_mods_choice(static_cast<ui::ModFixOverride>(f.fix_mods_choice));
    e->set_auto_launch_choice(static_cast<ui::LaunchWhenReady>(f.auto_launch_choice));
    e->post_player_names(text_list(f.player_names));
    e->set_name_index(f.name_index);
    e->post_account_default_name(text(f.account_default_name));
    e->post_account_present(f.account_present);
    e->set_advanced_open(false);
    e->set_profile_folder(text(f.profile_folder));
    e->set_profile_folder_refused(false);
    e->post_account_profile_folder(text(f.account_profile_folder));
    e->post_address_taken(false);
    e->post_save_error(ui::SaveError::None);
    panels->set_open_panel(ui::ServerPanel::Edit);
}

// address_taken is worked out afresh from each code: AddressTaken gives true, and an error of
// another kind takes the mark off again.
void ListWindowBridge::edit_save_error(std::int32_t code) {
    if (auto w = upgrade()) {
        auto* e = w->global<ui::ServerPanelsExtraBridge>();
        const auto error = static_cast<ui::SaveError>(code);
        e->post_address_taken(error == ui::SaveError::AddressTaken);
        e->post_save_error(error);
    }
}

// Setting a folder also takes back an earlier refusal. profile_folder_refused raises the mark and
// leaves the folder text as it was.
void ListWindowBridge::profile_folder(std::string folder) {
    if (auto w = upgrade()) {
        auto* e = w->global<ui::ServerPanelsExtraBridge>();
        e->set_profile_folder(text(folder));
        e->set_profile_folder_refused(false);
    }
}

void ListWindowBridge::profile_folder_refused() {
    if (auto w = upgrade())
        w->global<ui::ServerPanelsExtraBridge>()->set_profile_folder_refused(true);
}

// Uses the same panel and rows as skip_panel but sets no title, so the header stays as the last
// function to write it left it.
void ListWindowBridge::prompt_mods(std::vector<ui::ModItemView> lines, bool question) {
    auto w = upgrade();
    if (!w)
        return;
    auto* panels = w->global<ui::ServerPanelsBridge>();
    panels->skip_mods().replace(std::move(lines));
    panels->post_skip_from_summary(question);
    panels->set_open_panel(ui::ServerPanel::SkipMods);
}

void ListWindowBridge::launch_summary(LaunchSummaryView view) {
    auto w = upgrade();
    if (!w)
        return;
    auto* panels = w->global<ui::ServerPanelsBridge>();
    panels->post_panel_title(text(view.name));
    panels->post_panel_subtitle(text(view.address_line));
    // blocker is an index into rows; a negative value or one past the end means no blocking row.
    // With 3 rows, 2 picks the last one, while 3 and -1 give an empty Finding.
    const bool blocked =
        view.blocker >= 0 && static_cast<std::size_t>(view.blocker) < view.rows.size();
    // Has to come before post_findings, which moves the rows away.
    panels->post_summary_blocker_finding(blocked ? ui::Finding(view.rows[view.blocker])
                                                 : ui::Finding());
    panels->post_findings(std::move(view.rows));
    panels->post_summary_count(view.blocker);
    panels->post_summary_action(static_cast<ui::SummaryVerdict>(view.verdict));
    panels->post_summary_note(static_cast<ui::SummaryNote>(view.note));
    // What was typed for an earlier question doesn't carry over.
    panels->set_summary_password({});
    panels->set_summary_password_shown(false);
    panels->set_remember_choice(false);
    panels->set_open_panel(ui::ServerPanel::LaunchSummary);
}

void ListWindowBridge::skip_panel(std::string name, std::string address_line,
                                  std::vector<ui::ModItemView> lines) {
    auto w = upgrade();
    if (!w)
        return;
    auto* panels = w->global<ui::ServerPanelsBridge>();
    panels->post_panel_title(text(name));
    panels->post_panel_subtitle(text(address_line));
    panels->skip_mods().replace(std::move(lines));
    panels->post_skip_from_summary(false);
    panels->set_open_panel(ui::ServerPanel::SkipMods);
}

void ListWindowBridge::fixbugs_dialog(std::int32_t profile_count, bool dayz_running) {
    if (auto w = upgrade()) {
        auto* cache = w->global<ui::CachePanelBridge>();
        cache->post_cache_blocked(dayz_running);
        cache->post_cache_profiles(profile_count);
    }
}

void ListWindowBridge::fixbugs_clearing(bool clearing) {
    if (auto w = upgrade())
        w->global<ui::CachePanelBridge>()->post_cache_clearing(clearing);
}

void ListWindowBridge::load_order(LoadOrderView view) {
    auto w = upgrade();
    if (!w)
        return;
    // The load order opens as the Mods screen's panel.
    auto* mods = w->global<ui::ModsBridge>();
    if (!mods)
        return;
    // A Mods panel row has more fields than a load order line, so the second is left empty and the
    // fourth is -1. Names and sizes are moved out, so view.rows must not be read for them
    // afterwards.
    std::vector<ui::ModPanelRowView> rows;
    rows.reserve(view.rows.size());
    for (auto& r : view.rows)
        rows.push_back({std::move(r.name), "", std::move(r.size), -1, r.state});
    mods->panel_rows().replace(std::move(rows));
    mods->post_panel_title(text(view.server_name));
    mods->post_load_order_source(text(view.address_line));
    mods->post_load_order_age(view.age_s);
    mods->post_panel_kind(ui::ModsPanelKind::LoadOrder);
    mods->set_open_panel(ui::ModsPanel::LoadOrder);
}

void ListWindowBridge::fix_bar(ui::TaskView fix, std::vector<ui::TaskView> mods,
                               bool open_details) {
    auto w = upgrade();
    if (!w)
        return;
    auto* status = w->global<ui::StatusBarBridge>();
    const bool closed = fix.phase == ui::TaskPhase::None;
    status->fix_mods().replace(std::move(mods));
    status->post_fix_task(ui::Task(fix));
    if (open_details)
        status->set_bar_details_open(true);
    // Comes after the opening, so a closed task wins even when open_details is true. When neither
    // holds, the details stay as they were.
    if (closed)
        status->set_bar_details_open(false);
}

void ListWindowBridge::fix_bar_details(bool open) {
    if (auto w = upgrade())
        w->global<ui::StatusBarBridge>()->set_bar_details_open(open);
}

} // namespace tarnik::app

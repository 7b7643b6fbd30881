/*
 * Turns what the user does in the interface into commands for the list service. Each install
 * function takes one group of signals and gives every handler its own ListSend, which puts a
 * ListCommand into the service's channel; no handler here reads a reply. Requests of the server
 * dialogs, the join panel and the cache panel travel wrapped inside a ListCommand, so they share
 * the channel with the plain list commands. Handlers that read or set properties of their panel
 * hold it through a QPointer, and a few change the panel directly.
 */
#include "app/src/bridge/list_callbacks.hpp"

#include "app/src/bridge/callbacks.hpp"
#include "app/src/bridge/day_date.hpp"
#include "app/src/list/dialogs.hpp"
#include "app/src/list/join.hpp"
#include "app/src/list/maint.hpp"
#include "rt/src/log.hpp"
#include "ui/bridge/cache_panel_bridge.hpp"
#include "ui/bridge/join_panel_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/server_panels_extra_bridge.hpp"
#include "ui/bridge/status_bar_bridge.hpp"
#include "ui/shell/main_window.hpp"

#include <QPointer>
#include <QQuickWindow>

namespace tarnik::app {

namespace {

// One callback's own clone of the list service's sender.
struct ListSend {
    rt::Sender<ListCommand> sender;
    // False for the callbacks of install_quiet, where a stopped service is passed over without a
    // log line.
    bool log_stopped = true;

    void operator()(ListCommand command) const {
        static auto log = tarnik::log::get("tarnik_app_bridge::list");
        // send gives false once the service no longer receives; the command is then lost, and the
        // handler returns as usual.
        if (!sender.send(std::move(command)) && log_stopped)
            log->error("the list service has stopped");
    }
};

// A UTF-8 copy, which the command can carry away from the interface's own string.
std::string owned(const QString& s) {
    return s.toStdString();
}

// A typed port: decimal digits with an optional leading "+", 1 to 65535.
std::optional<std::uint16_t> port_of(const QString& text) {
    QString t = text.trimmed();
    if (t.startsWith(u'+'))
        t.remove(0, 1);
    // Tested after the "+" is gone, so "+27016" passes. Five digits at most keep toInt far from
    // overflow, and also turn down "002302" for its length.
    if (t.isEmpty() || t.size() > 5)
        return std::nullopt;
    // Compared with the ASCII digits, since QChar::isDigit would let digits of other scripts
    // through. A second "+" fails here as well.
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int n = t.toInt();
    if (n < 1 || n > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(n);
}

// Takes a request of whichever dialog type by value and moves it on, so the handlers needn't
// repeat the two layers of wrapping.
ListCommand dialog_command(auto request) {
    return cmd::Dialog{make_dialog(std::move(request))};
}

ListCommand join_command(auto request) {
    return cmd::Join{make_join(std::move(request))};
}

// The edit form as the user left it; a wipe date that is no day is left
// unset and marked on the form.
EditSubmission read_edit_form(QObject* e) {
    auto str = [e](const char* n) { return owned(e->property(n).toString()); };
    auto num = [e](const char* n) { return e->property(n).toInt(); };
    auto flag = [e](const char* n) { return e->property(n).toBool(); };
    EditSubmission s;
    // Trimmed first, so a field holding nothing but spaces counts as no date and not as a wrong
    // one.
    const QString wipe = e->property("wipe_date").toString().trimmed();
    if (wipe.isEmpty()) {
        // Takes away the mark that an earlier wrong date may have left.
        e->setProperty("wipe_date_invalid", false);
    } else {
        // The hint shown on the form also decides how numbers are read: one starting with "m"
        // makes "03/04/2025" 4 March, another makes it 3 April.
        const bool month_first = e->property("date_format_hint").toString().startsWith(u'm');
        s.wipe_at = parse_day_date(wipe, month_first);
        e->setProperty("wipe_date_invalid", !s.wipe_at.has_value());
    }
    s.name = str("name");
    s.notes = str("notes");
    s.address = str("address");
    s.password = str("new_password");
    s.reboot_time = str("reboot_time");
    s.reboot_interval = str("reboot_interval");
    s.extra_args = str("extra_args");
    s.profile_folder = str("profile_folder");
    // new_group stays unset unless the user is adding a group, so a name left in the hidden field
    // creates nothing.
    if (flag("adding_group"))
        s.new_group = str("new_group_name");
    // Text that is no port leaves this unset, whereas the game port below falls back to 0, which
    // port_of itself can't return.
    s.query_port = port_of(e->property("query_port").toString());
    s.name_choice = num("name_choice");
    s.kind = num("kind");
    s.group_index = num("group_index");
    s.address_changes_choice = num("address_changes");
    s.build = num("build");
    s.fix_mods_choice = num("fix_mods_choice");
    s.auto_launch_choice = num("auto_launch_choice");
    s.name_index = num("name_index");
    s.game_port = port_of(e->property("game_port").toString()).value_or(0);
    s.store_password = flag("store_password");
    s.clear_password = flag("clear_password");
    s.ask_every_time = flag("ask_every_time");
    s.show_countdown = flag("show_countdown");
    return s;
}

// Rows, ids and choices are passed on as the interface gives them, with no range check here.
// Several signals may lead to one command: the cancel button and Escape both cancel a launch, and
// three signals launch a row.
void install_window(QObject* win, const rt::Sender<ListCommand>& list) {
    const ListSend send{list, true};
    on_text(win, "search_changed", [send](QString t) { send(cmd::SetSearch{owned(t)}); });
    on_int(win, "group_filter", [send](int id) { send(cmd::SetGroupFilter{id}); });
    on_void(win, "clear_filters", [send] { send(cmd::ClearFilters{}); });
    on_void(win, "refresh_all", [send] { send(cmd::RefreshAll{}); });
    on_void(win, "cancel_launch", [send] { send(cmd::CancelLaunch{}); });
    on_void(win, "launch_escape", [send] { send(cmd::CancelLaunch{}); });
    on_int(win, "select_server", [send](int row) { send(cmd::SelectRow{row}); });
    on_int(win, "server_double_clicked", [send](int row) { send(cmd::RowDoubleClicked{row}); });
    on_int(win, "server_middle_clicked", [send](int row) { send(cmd::RowMiddleClicked{row}); });
    // The order of the two numbers matters and the compiler can't check it: the row moved comes
    // first, its destination second.
    on_int_int(win, "move_server", [send](int from, int to) { send(cmd::MoveServer{from, to}); });
    on_int(win, "toggle_type", [send](int chip) { send(cmd::ToggleChip{chip}); });
    on_bool(win, "set_hide_full", [send](bool on) { send(cmd::SetHideFull{on}); });
    on_bool(win, "set_hide_password", [send](bool on) { send(cmd::SetHidePassworded{on}); });
    on_text(win, "set_map_filter", [send](QString m) { send(cmd::SetMapFilter{owned(m)}); });
    on_int(win, "set_perspective", [send](int p) { send(cmd::SetPerspective{p}); });
    on_int(win, "set_max_ping", [send](int ms) { send(cmd::SetMaxPing{ms}); });
    on_bool(win, "set_cards_view", [send](bool on) { send(cmd::SetCards{on}); });
    on_int(win, "sort_by_column", [send](int column) { send(cmd::SortByColumn{column}); });
    on_int(win, "launch_server", [send](int row) { send(cmd::LaunchRow{row}); });
    on_int(win, "row_activated", [send](int row) { send(cmd::LaunchRow{row}); });
    on_int(win, "activate_selected", [send](int row) { send(cmd::LaunchRow{row}); });
    on_int(win, "show_mod_list", [send](int row) { send(cmd::OpenLoadOrder{row}); });
    // Here the action comes before the row, both in the signal and in the command.
    on_int_int(win, "row_action", [send](int action, int row) {
        send(cmd::RowMenuAction{action, row});
    });
    on_int(win, "move_selection", [send](int steps) { send(cmd::MoveSelection{steps}); });
    on_bool(win, "move_selected", [send](bool up) { send(cmd::MoveSelectedServer{up}); });
    on_int(win, "page_changed", [send](int page) { send(cmd::PageShown{page}); });
}

// Apart from add_by_address, which stays within the interface, these handlers send dialog requests
// to the list service.
void install_panels(QObject* panels, const rt::Sender<ListCommand>& list) {
    const ListSend send{list, true};
    on_void(panels, "close_server_panel", [send] { send(dialog_command(dialog::CancelDialog{})); });
    on_text(panels, "look_up_address",
            [send](QString a) { send(dialog_command(dialog::LookUpAddress{owned(a)})); });
    on_int(panels, "pick_found_server",
           [send](int i) { send(dialog_command(dialog::PickFoundServer{i})); });
    on_void(panels, "look_up_again", [send] { send(dialog_command(dialog::RetryLookup{})); });
    on_void(panels, "show_saved_server",
            [send] { send(dialog_command(dialog::ShowSavedServer{})); });
    on_text(panels, "import_server_text",
            [send](QString t) { send(dialog_command(dialog::ImportText{owned(t)})); });
    on_void(panels, "choose_server_import_file",
            [send] { send(dialog_command(dialog::OpenTnkFile{})); });
    // The handlers below touch the panel's properties, and the QPointer turns null if the object
    // is destroyed, where a plain pointer would dangle.
    QPointer<QObject> guard(panels);
    on_void(panels, "add_by_address", [guard] {
        // Switching from importing to adding by address is the window's own.
        if (guard) {
            // The old address is emptied and the view chosen before the panel is opened, so it
            // doesn't open on the previous contents.
            guard->setProperty("add_address", QString());
            guard->setProperty("add_view", 1);
            guard->setProperty("open_panel", 1);
        }
    });
    on_bool(panels, "share_answer",
            [send](bool with) { send(dialog_command(dialog::ShareAnswer{with})); });
    on_void(panels, "confirm_remove", [send] { send(dialog_command(dialog::ConfirmRemove{})); });
    on_int(panels, "summary_choice", [send, guard](int choice) {
        if (!guard)
            return;
        // Password and remember flag are read while the panel still holds them; the clearing
        // further down must stay after this line.
        dialog::AnswerPrompt answer{owned(guard->property("summary_password").toString()), choice,
                                    guard->property("remember_choice").toBool()};
        send(dialog_command(std::move(answer)));
        // A password typed for one choice is not kept for another.
        if (choice != 2 && choice != 3)
            guard->setProperty("summary_password", QString());
    });
    on_int(panels, "open_finding_link",
           [send](int i) { send(dialog_command(dialog::OpenPromptLink{i})); });
}

void install_extra(QObject* extra, const rt::Sender<ListCommand>& list) {
    const ListSend send{list, true};
    QPointer<QObject> guard(extra);
    // The form is read as a whole at the moment of saving, so edits made before that send nothing.
    // A wrong wipe date doesn't stop the command: it goes out with wipe_at unset, and the form
    // gets its mark.
    on_void(extra, "save_edit", [send, guard] {
        if (guard)
            send(dialog_command(dialog::SaveEdit{read_edit_form(guard)}));
    });
    on_void(extra, "choose_server_profile_folder",
            [send] { send(dialog_command(dialog::PickProfileFolder{})); });
    on_void(extra, "edit_overlay", [send] { send(dialog_command(dialog::EditOverlay{})); });
}

// Covers the status bar, the join panel and the cache panel, whose sends fail without a log line.
void install_quiet(ui::MainWindow& window, const rt::Sender<ListCommand>& list) {
    const ListSend send{list, false};
    on_int(window.global<ui::StatusBarBridge>(), "steam_wait_choice",
           [send](int choice) { send(cmd::LaunchAnswer{choice}); });
    QObject* join = window.global<ui::JoinPanelBridge>();
    on_text_text_bool(join, "join_server", [send](QString address, QString password, bool save) {
        // An empty password field is sent as no password at all, so the service can tell the two
        // apart by the optional alone.
        std::optional<std::string> pw;
        if (!password.isEmpty())
            pw = owned(password);
        send(join_command(join::Start{owned(address), save, std::move(pw)}));
    });
    on_int(join, "join_pick_server", [send](int row) { send(join_command(join::Pick{row})); });
    on_void(join, "join_retry", [send] { send(join_command(join::Retry{})); });
    on_void(join, "join_cancel", [send] { send(join_command(join::Cancel{})); });
    QObject* cache = window.global<ui::CachePanelBridge>();
    // The cache panel takes two steps: this one sends Open, and clear_caches sends Confirm.
    on_void(cache, "count_cache_profiles",
            [send] { send(cmd::FixBugs{make_fixbugs(fixbugs::Open{})}); });
    on_void(cache, "clear_caches",
            [send] { send(cmd::FixBugs{make_fixbugs(fixbugs::Confirm{})}); });
}

} // namespace

// The window and its globals must exist by now, because the signals are looked up at once. Results
// of the on_ calls aren't checked: a missing signal is logged and its control does nothing, while
// the others still work. Calling this again replaces the handlers, so it can switch the window to
// another sender.
void install_list_callbacks(ui::MainWindow& window, const rt::Sender<ListCommand>& list) {
    install_window(window.window(), list);
    install_panels(window.global<ui::ServerPanelsBridge>(), list);
    install_extra(window.global<ui::ServerPanelsExtraBridge>(), list);
    install_quiet(window, list);
}

} // namespace tarnik::app

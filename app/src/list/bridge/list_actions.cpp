/*
 * Turns what the user does in the window into commands for the list service. Five handler classes,
 * one per bridge, copy their arguments into owned values and send them through a ListSend. The
 * server list's handler sends plain commands, while the panels, the edit form, joining and the
 * cache panel wrap theirs in cmd::Dialog. Cancelling a launch is the exception: it goes to the
 * launch link. The handlers return nothing to the bridge, and the edit form is checked before it
 * is sent.
 */
#include "app/src/list/bridge/list_actions.hpp"

#include "app/src/launch/command.hpp"
#include "app/src/list/bridge/day_date.hpp"
#include "app/src/list/dialogs.hpp"
#include "app/src/share/share_record.hpp"
#include "rt/src/log.hpp"
#include "ui/bridge/cache_panel_bridge.hpp"
#include "ui/bridge/join_panel_bridge.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/server_panels_extra_bridge.hpp"
#include "ui/servers/edit_rules.hpp"
#include "ui/shell/main_window.hpp"

namespace tarnik::app {

namespace {

// One callback family's own clone of the list service's sender.
struct ListSend {
    rt::Sender<ListCommand> sender;
    // Whether a failed send is logged. The join and cache handlers turn it off.
    bool log_stopped = true;

    void operator()(ListCommand command) const {
        static const auto log = tarnik::log::get("tarnik_app_bridge::list");
        // A failed send means the command is lost: it isn't kept or tried again.
        if (!sender.send(std::move(command)) && log_stopped)
            log->error("the list service has stopped");
    }
    // Wraps any dialog message in the one command type that carries them all, so the handlers
    // below name only the message.
    template <class M>
    void dialog(M message) const {
        (*this)(cmd::Dialog{make_dialog(std::move(message))});
    }
};

// Makes a UTF-8 copy that no longer depends on the QString, so it can travel inside a command.
std::string owned(const QString& s) {
    return s.toStdString();
}

// A typed port, white space trimmed, by the panel's own rule: what the
// panel let through reads as the same number here.
std::optional<std::uint16_t> port_of(const QString& text) {
    return ui::port_from_text(text.trimmed());
}

// Row numbers are passed on as the window gave them, without a check here, so the receiver has to
// allow for a row that no longer exists.
class ScreenActions final : public ui::ListActions {
public:
    ScreenActions(ListSend send, std::shared_ptr<const LaunchLink> launch)
        : send_(std::move(send)), launch_(std::move(launch)) {}

    void search_servers(const QString& text) override { send_(cmd::SetSearch{owned(text)}); }
    void set_group_filter(int group_id) override { send_(cmd::SetGroupFilter{group_id}); }
    void clear_filters() override { send_(cmd::ClearFilters{}); }
    void refresh_all() override { send_(cmd::RefreshAll{}); }
    void cancel_launch() override {
        // Without a launch link the click does nothing. The result of the send is dropped on
        // purpose, so a stopped launch service leaves no log line here.
        if (launch_)
            (void)launch_->sender.send(to_launch::Cancel{});
    }
    void select_server(int row) override { send_(cmd::SelectRow{row}); }
    void server_double_clicked(int row) override { send_(cmd::RowDoubleClicked{row}); }
    void server_middle_clicked(int row) override { send_(cmd::RowMiddleClicked{row}); }
    void move_server(int from_row, int to_row) override {
        send_(cmd::MoveServer{from_row, to_row});
    }
    void toggle_type(ui::TypeChoice chip) override { send_(cmd::ToggleChip{chip}); }
    void set_hide_full(bool on) override { send_(cmd::SetHideFull{on}); }
    void set_hide_password(bool on) override { send_(cmd::SetHidePassworded{on}); }
    void set_map_filter(const QString& map) override { send_(cmd::SetMapFilter{owned(map)}); }
    void set_perspective(ui::Perspective perspective) override {
        send_(cmd::SetPerspective{perspective});
    }
    void set_max_ping(int ms) override { send_(cmd::SetMaxPing{ms}); }
    void set_cards_view(bool on) override { send_(cmd::SetCards{on}); }
    void sort_by_column(ui::SortOrder order) override { send_(cmd::SortByColumn{order}); }
    void launch_server(int row) override { send_(cmd::LaunchRow{row}); }
    void show_mod_list(int row) override { send_(cmd::OpenLoadOrder{row}); }
    void row_action(ui::RowAction action, int row) override {
        send_(cmd::RowMenuAction{action, row});
    }
    void move_selection(int steps) override { send_(cmd::MoveSelection{steps}); }
    void move_selected(bool up) override { send_(cmd::MoveSelectedServer{up}); }

private:
    ListSend send_;
    std::shared_ptr<const LaunchLink> launch_;
};

// Covers address lookup, import, sharing, removal and the launch summary. It keeps no state of its
// own: which server a panel is about isn't part of these messages, so the receiving side must know
// it.
class PanelActions final : public ui::ServerPanelsActions {
public:
    explicit PanelActions(ListSend send) : send_(std::move(send)) {}

    void close_server_panel() override { send_.dialog(dialog::CancelDialog{}); }
    void look_up_address(const QString& address) override {
        send_.dialog(dialog::LookUpAddress{owned(address)});
    }
    void pick_found_server(int index) override { send_.dialog(dialog::PickFoundServer{index}); }
    void look_up_again() override { send_.dialog(dialog::RetryLookup{}); }
    void show_saved_server() override { send_.dialog(dialog::ShowSavedServer{}); }
    void import_text(const QString& text) override {
        // A text larger than any server file is refused before it is copied
        // into a command (each UTF-16 unit is at least one UTF-8 byte).
        if (static_cast<std::size_t>(text.size()) > share::max_share_file_bytes) {
            // The size check is a lower bound: "é" is one unit but two bytes, so a text that
            // passes can still be over the limit once converted. A refused text still sends a
            // message, so the import doesn't end in silence.
            send_.dialog(dialog::ShowImportFailed{});
            return;
        }
        send_.dialog(dialog::ImportText{owned(text)});
    }
    void choose_server_import_file() override { send_.dialog(dialog::OpenTnkFile{}); }
    void share_answer(bool with_password) override {
        send_.dialog(dialog::ShareAnswer{with_password});
    }
    void confirm_remove() override { send_.dialog(dialog::ConfirmRemove{}); }
    void summary_choice(ui::SummaryAnswer choice, const QString& password, bool remember) override {
        // The answer is sent as a number, so the values of ui::SummaryAnswer are part of the
        // message.
        send_.dialog(
            dialog::AnswerPrompt{owned(password), static_cast<std::int32_t>(choice), remember});
    }
    void open_finding_link(int index) override { send_.dialog(dialog::OpenPromptLink{index}); }

private:
    ListSend send_;
};

// Unlike the other handlers, this one reads the form back through the bridge it is given, instead
// of receiving each value as an argument.
class FormActions final : public ui::EditFormActions {
public:
    explicit FormActions(ListSend send) : send_(std::move(send)) {}

    void save_edit(ui::ServerPanelsExtraBridge& form) override {
        // When the form can't be read as valid, nothing is sent and the form stays as it is for
        // the user to correct.
        if (auto submission = read_edit_form(form))
            send_.dialog(dialog::SaveEdit{std::move(*submission)});
    }
    void choose_server_profile_folder() override { send_.dialog(dialog::PickProfileFolder{}); }
    void edit_overlay() override { send_.dialog(dialog::EditOverlay{}); }

    // The form as the user left it; none when it can't be saved: a wipe date
    // that is no day (marked on the form, so the stored date isn't cleared
    // by mistake) or a game port that is no port.
    static std::optional<EditSubmission> read_edit_form(ui::ServerPanelsExtraBridge& f) {
        EditSubmission s;
        const QString wipe = f.wipe_date_text().trimmed();
        // Both sides are trimmed, so added spaces alone don't count as an edit. An empty field
        // takes neither branch and leaves wipe_kept and wipe_at at their defaults.
        if (!wipe.isEmpty() && wipe == f.loaded_wipe_date().trimmed()) {
            // Untouched: the stored instant stays, even one that isn't a
            // local midnight (a listing's), and stays the listing's.
            s.wipe_kept = true;
        } else if (!wipe.isEmpty()) {
            // The day order follows the hint the form holds: "03/04/2025" is 4 March when the hint
            // starts with a lower-case "m", and 3 April otherwise.
            const bool month_first = f.date_format_hint().startsWith(u'm');
            s.wipe_at = parse_day_date(wipe, month_first);
            // Also none for a real day whose midnight the local clock skips; the form is then
            // marked in the same way.
            if (!s.wipe_at) {
                f.set_wipe_date_invalid(true);
                return std::nullopt;
            }
        }
        // Clears the mark of an earlier attempt. It comes before the port check, so a date that is
        // now good loses its mark even when the port stops the save.
        f.set_wipe_date_invalid(false);
        // The game port is required and ends the read when it isn't a port. The query port further
        // down is optional and is passed on as none.
        const auto game_port = port_of(f.game_port());
        if (!game_port)
            return std::nullopt;
        s.name = owned(f.name());
        s.notes = owned(f.notes());
        s.address = owned(f.address());
        // Passed on exactly as typed, with no trimming, since spaces can belong to a password.
        s.password = owned(f.new_password());
        s.reboot_time = owned(f.reboot_time());
        s.reboot_interval = owned(f.reboot_interval());
        s.extra_args = owned(f.extra_args());
        s.profile_folder = owned(f.profile_folder());
        // A name left in the field after the user went back to an existing group isn't sent.
        if (f.adding_group())
            s.new_group = owned(f.new_group_name());
        s.query_port = port_of(f.query_port());
        // The choices cross as plain numbers, so renumbering one of these enums changes what the
        // receiver reads.
        s.name_choice = static_cast<std::int32_t>(f.name_source());
        s.kind = static_cast<std::int32_t>(f.kind());
        s.group_index = f.group_choice();
        s.address_changes_choice = static_cast<std::int32_t>(f.address_changes());
        s.build = static_cast<std::int32_t>(f.build());
        s.fix_mods_choice = static_cast<std::int32_t>(f.fix_mods_choice());
        s.auto_launch_choice = static_cast<std::int32_t>(f.auto_launch_choice());
        s.name_index = f.name_index();
        // Checked above, so the value is there.
        s.game_port = *game_port;
        s.store_password = f.store_password();
        s.clear_password = f.clear_password();
        s.ask_every_time = f.ask_every_time();
        s.show_countdown = f.show_countdown();
        return s;
    }

private:
    ListSend send_;
};

class JoinSend final : public ui::JoinActions {
public:
    explicit JoinSend(ListSend send) : send_(std::move(send)) {}

    void join_server(const QString& address, const QString& password, bool save) override {
        std::optional<std::string> pw;
        // An empty field is sent as no password at all, not as an empty one, so the receiver can
        // tell the two apart.
        if (!password.isEmpty())
            pw = owned(password);
        send_.dialog(join::Start{owned(address), save, std::move(pw)});
    }
    void join_pick_server(int index) override { send_.dialog(join::Pick{index}); }
    void join_retry() override { send_.dialog(join::Retry{}); }
    void join_cancel() override { send_.dialog(join::Cancel{}); }

private:
    ListSend send_;
};

// Opening the panel asks for the count, and clearing is a separate message sent only when the user
// confirms.
class CacheSend final : public ui::CacheActions {
public:
    explicit CacheSend(ListSend send) : send_(std::move(send)) {}

    void count_cache_profiles() override { send_.dialog(fixbugs::Open{}); }
    void clear_caches() override { send_.dialog(fixbugs::Confirm{}); }

private:
    ListSend send_;
};

} // namespace

void install_list_actions(ui::MainWindow& window, const rt::Sender<ListCommand>& list,
                          std::shared_ptr<const LaunchLink> launch) {
    // Two senders that differ only in logging. Each handler gets its own copy, so none depends on
    // another or on the caller's `list`.
    const ListSend logged{list, true};
    const ListSend quiet{list, false};
    // A window without one of these bridges is skipped and the others are still set up. The launch
    // link can be moved because only this handler uses it.
    if (auto* g = window.global<ui::ListBridge>())
        g->set_actions(std::make_shared<ScreenActions>(logged, std::move(launch)));
    if (auto* g = window.global<ui::ServerPanelsBridge>())
        g->set_actions(std::make_shared<PanelActions>(logged));
    if (auto* g = window.global<ui::ServerPanelsExtraBridge>())
        g->set_actions(std::make_shared<FormActions>(logged));
    if (auto* g = window.global<ui::JoinPanelBridge>())
        g->set_actions(std::make_shared<JoinSend>(quiet));
    if (auto* g = window.global<ui::CachePanelBridge>())
        g->set_actions(std::make_shared<CacheSend>(quiet));
}

} // namespace tarnik::app

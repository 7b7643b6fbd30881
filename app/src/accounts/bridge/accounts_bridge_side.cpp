/*
 * Carries accounts data between the service and the interface in both directions. Posts from the
 * service arrive at AccountsWindowBridge, which converts them to Qt strings and row types and sets
 * them on the global; user actions arrive at AccountsActionsBridge, which sends each on as one
 * command and waits for no answer. connect_accounts_bridge sets up both halves around the same
 * global.
 */
#include "app/src/accounts/bridge/accounts_bridge_side.hpp"

namespace tarnik::app {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

void AccountsWindowBridge::account_menu(std::vector<AccountMenuRow> rows) {
    // The QPointer turns null by itself when the global is deleted, so each post checks it before
    // use.
    if (!global_)
        return;
    std::vector<ui::AccountRow> shown;
    shown.reserve(rows.size());
    for (const auto& r : rows)
        shown.push_back({r.steam_id, r.initial, r.name, r.current, r.last_used});
    // The rows are built in full first and swapped in with one replace, so the model never holds
    // half a list.
    global_->account_rows().replace(std::move(shown));
}

void AccountsWindowBridge::switch_panel(SwitchPanel panel) {
    if (!global_)
        return;
    // The texts go in before the state, so that a panel opened by the state change already has its
    // names and reason.
    global_->post_switch_target_name(text(panel.target_name));
    global_->post_switch_target_account(text(panel.target_account));
    global_->post_switch_back_name(text(panel.back_name));
    global_->post_switch_fail_reason(text(panel.reason));
    if (panel.panel == ui::SwitchState::Switching)
        global_->set_account_menu_open(false);
    // None leaves the current state as it is; only the four texts change.
    if (panel.panel != ui::SwitchState::None)
        global_->set_switch_state(panel.panel);
}

void AccountsWindowBridge::name_added() {
    if (!global_)
        return;
    // A stored name ends the entry and clears the mark of an earlier refusal. name_refused sets
    // only that mark and leaves the entry open.
    global_->set_adding_name(false);
    global_->set_name_refused(false);
}

void AccountsWindowBridge::name_refused() {
    if (global_)
        global_->set_name_refused(true);
}

void AccountsWindowBridge::identity_screen(db::IdentityScreenData data) {
    if (!global_)
        return;
    // An account without a default name shows an empty text.
    global_->post_default_name(text(data.default_name.value_or(std::string())));
    global_->post_profile_folder(text(data.profile_folder));
    std::vector<ui::PlayerNameRow> names;
    names.reserve(data.names.size());
    for (const auto& n : data.names)
        names.push_back({n.name, n.users});
    global_->name_rows().replace(std::move(names));
    std::vector<ui::OwnProfileRow> own;
    own.reserve(data.folders.size());
    for (const auto& f : data.folders)
        own.push_back({f.name, f.folder, f.id, f.server_count, f.is_group});
    global_->own_profile_rows().replace(std::move(own));
}

void AccountsActionsBridge::start_steam() {
    (void)accounts_.send(accounts_cmd::StartSteam{});
}
void AccountsActionsBridge::show_steam() {
    (void)accounts_.send(accounts_cmd::ShowSteamWindow{});
}
void AccountsActionsBridge::add_account() {
    (void)accounts_.send(accounts_cmd::AddAccount{});
}
void AccountsActionsBridge::switch_account(int index) {
    // A negative row is no row: the service ignores what is out of range.
    const auto row =
        index < 0 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(index);
    (void)accounts_.send(accounts_cmd::ChooseAccount{row});
}
void AccountsActionsBridge::confirm_switch() {
    (void)accounts_.send(accounts_cmd::ConfirmSwitch{});
}
void AccountsActionsBridge::switch_back() {
    (void)accounts_.send(accounts_cmd::SwitchBack{});
}
void AccountsActionsBridge::retry_switch() {
    (void)accounts_.send(accounts_cmd::RetrySwitch{});
}
// The name is sent as typed, in UTF-8; nothing is trimmed or checked here.
void AccountsActionsBridge::add_name(const QString& name) {
    (void)accounts_.send(accounts_cmd::AddPlayerName{name.toStdString()});
}
void AccountsActionsBridge::set_default_name(const QString& name) {
    (void)accounts_.send(accounts_cmd::SetDefaultName{name.toStdString()});
}
void AccountsActionsBridge::make_default(const QString& name) {
    (void)accounts_.send(accounts_cmd::MakeDefaultName{name.toStdString()});
}
void AccountsActionsBridge::delete_name(const QString& name) {
    (void)accounts_.send(accounts_cmd::DeletePlayerName{name.toStdString()});
}
void AccountsActionsBridge::open_profile_folder() {
    (void)accounts_.send(accounts_cmd::OpenProfileFolder{});
}
// The sign carries the kind of owner, so it must pass unchanged: 7 is the saved server 7, -7 the
// group 7.
void AccountsActionsBridge::open_profile_owner(int owner) {
    (void)accounts_.send(accounts_cmd::OpenProfileOwner{owner});
}

std::shared_ptr<AccountsWindow> connect_accounts_bridge(ui::AccountsBridge* global,
                                                        rt::Sender<AccountsCommand> accounts) {
    // With a null global no actions are set, but the caller still gets a window side, whose posts
    // then do nothing.
    if (global)
        global->set_actions(std::make_shared<AccountsActionsBridge>(std::move(accounts)));
    return std::make_shared<AccountsWindowBridge>(QPointer<ui::AccountsBridge>(global));
}

} // namespace tarnik::app

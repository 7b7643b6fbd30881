#pragma once
// The accounts service's side of AccountsBridge: its posts written
// into the global's typed values and models, and the global's thirteen
// actions sent to it as commands.

#include "app/src/accounts/command.hpp"
#include "app/src/accounts/window.hpp"
#include "rt/src/channel.hpp"
#include "ui/bridge/accounts_bridge.hpp"

#include <QPointer>

#include <limits>

#include <memory>

namespace tarnik::app {

// Runs on the interface thread; does nothing once the global has gone.
class AccountsWindowBridge final : public AccountsWindow {
public:
    explicit AccountsWindowBridge(QPointer<ui::AccountsBridge> global)
        : global_(std::move(global)) {}

    void account_menu(std::vector<AccountMenuRow> rows) override;
    void switch_panel(SwitchPanel panel) override;
    void name_added() override;
    void name_refused() override;
    void identity_screen(db::IdentityScreenData data) override;

private:
    QPointer<ui::AccountsBridge> global_;
};

// Each action sends its command; once the service has gone it is dropped.
class AccountsActionsBridge final : public ui::AccountsActions {
public:
    explicit AccountsActionsBridge(rt::Sender<AccountsCommand> accounts)
        : accounts_(std::move(accounts)) {}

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

private:
    rt::Sender<AccountsCommand> accounts_;
};

// Connects the global to the service: its actions send on `accounts`, and
// the returned window side (kept alive by the caller as long as the
// window) takes the service's posts.
std::shared_ptr<AccountsWindow> connect_accounts_bridge(ui::AccountsBridge* global,
                                                        rt::Sender<AccountsCommand> accounts);

} // namespace tarnik::app

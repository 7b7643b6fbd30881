/*
 * Puts invented account states into the window's AccountsBridge and App globals, so that a picture
 * needs no real sign-in or switch. A token enters at accounts_snapshot_token, which cuts off its
 * prefix and hands the rest to the function for that group; a state the function doesn't know
 * comes back as false. Tokens only put values up. accounts_snapshot_reset closes the menu and
 * takes the panels down, so it has to run between pictures. The one thing remembered here from
 * call to call is whether the `notices` posts stand.
 */
#include "app/src/accounts/bridge/accounts_bridge_side.hpp"
#include "app/src/startup/snapshot_runner.hpp"
#include "ui/bridge/accounts_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/words/app_global.hpp"

#include <QPointer>

// The accounts' part of a snapshot run: the Identity page's own states
// (`identity:adding`, `refused`, `switching`, `notice`), and the account
// menu and the switch panels (`accounts:menu`, `menu-off`,
// `menu-no-sign-in`, `switch`, `switch-dayz`, `switch-mods`,
// `switch-failed`, `restart-failed`), posted as the accounts service posts
// them; and `notices`: a saved file's notice, a ready update and a crash at
// once, so that a page's foot shows the most it ever holds.

namespace tarnik::app {

namespace {

// Too large for 32 bits, and handed on as decimal text. The menu's second row and the switch panel
// share Bo's id, so both speak of the same account.
constexpr std::uint64_t snapshot_ada = 76561198000000101;
constexpr std::uint64_t snapshot_bo = 76561198000000102;

// Ada's last flag is the reverse of signed_in, while Bo's row is the same either way.
void post_menu_rows(ui::AccountsBridge* accounts, bool signed_in) {
    AccountsWindowBridge side{QPointer<ui::AccountsBridge>(accounts)};
    side.account_menu({{std::to_string(snapshot_ada), "A", "Ada", true, !signed_in},
                       {std::to_string(snapshot_bo), "B", "Bo", false, false}});
}

// Ada's name goes along only with a failed switch. The reason may be empty: `switch-failed` posts
// none, `restart-failed` a full message.
void post_switch(ui::AccountsBridge* accounts, ui::SwitchState panel, std::string reason) {
    AccountsWindowBridge side{QPointer<ui::AccountsBridge>(accounts)};
    side.switch_panel({panel, "Bo", std::to_string(snapshot_bo),
                       panel == ui::SwitchState::Failed ? "Ada" : "", std::move(reason)});
}

bool identity_token(ui::MainWindow& main, std::string_view state) {
    auto* accounts = main.global<ui::AccountsBridge>();
    auto* app = main.global<ui::App>();
    main.go_to_page(static_cast<int>(ui::Page::Identity));
    if (state == "adding") {
        accounts->set_new_name(QStringLiteral("Quiet Medic"));
        accounts->set_adding_name(true);
    } else if (state == "refused") {
        accounts->set_new_name(QStringLiteral("A name far too long for DayZ"));
        accounts->set_adding_name(true);
        // The refusal is set by hand after the name; no length check runs here to produce it.
        accounts->set_name_refused(true);
    } else if (state == "switching") {
        app->post_switching_to(QStringLiteral("Bo"));
    } else if (state == "notice") {
        // The text goes first, since the kind is what brings a toast up or, as None, takes it
        // away.
        app->post_toast_text(QStringLiteral("Night Owl"));
        app->post_toast_kind(ui::ToastKind::ProfileSaved);
    } else {
        return false;
    }
    return true;
}

bool accounts_token(ui::MainWindow& main, std::string_view state) {
    auto* accounts = main.global<ui::AccountsBridge>();
    auto* app = main.global<ui::App>();
    // Fills the menu before opening it: Steam's state, the account name, the rows, the place, and
    // the open flag last. Only SignedIn gives a name; the other two states post an empty one.
    auto open_menu = [&](ui::SteamState steam) {
        app->post_steam_state(steam);
        app->post_signed_in_account(steam == ui::SteamState::SignedIn ? QStringLiteral("Ada")
                                                                      : QString());
        post_menu_rows(accounts, steam == ui::SteamState::SignedIn);
        // Beside the rail's account chip, near the window's foot.
        accounts->set_account_menu_x(56);
        // Far past the height of a usual window, so this is no measured place but a way to say "as
        // low as it goes".
        accounts->set_account_menu_y(100000);
        accounts->set_account_menu_open(true);
    };
    if (state == "menu")
        open_menu(ui::SteamState::SignedIn);
    else if (state == "menu-off")
        open_menu(ui::SteamState::NotRunning);
    else if (state == "menu-no-sign-in")
        open_menu(ui::SteamState::NotSignedIn);
    else if (state == "switch")
        post_switch(accounts, ui::SwitchState::Switching, {});
    else if (state == "switch-dayz") {
        // The running game is posted ahead of the panel, so the panel comes up with that condition
        // already true. The reset sets it back to false.
        app->post_dayz_running(true);
        post_switch(accounts, ui::SwitchState::Switching, {});
    } else if (state == "switch-mods") {
        app->post_mods_busy(true);
        post_switch(accounts, ui::SwitchState::Switching, {});
    } else if (state == "switch-failed")
        post_switch(accounts, ui::SwitchState::Failed, {});
    else if (state == "restart-failed")
        post_switch(accounts, ui::SwitchState::Failed,
                    "/home/ada/.steam/registry.vdf couldn't be written: Permission denied");
    else
        return false;
    return true;
}

// Set while the `notices` token's posts stand, so that the next reset takes
// back only what it put up.
bool& accounts_notices_shown() {
    // Static, because the token and the reset that follows it are separate calls. Callers write
    // through the returned reference.
    static bool shown = false;
    return shown;
}

void post_notices(ui::App* app) {
    app->post_toast_text(QStringLiteral("night-owl-setup-2026-12-19.tnk"));
    app->post_toast_kind(ui::ToastKind::Exported);
    app->post_ready_version(QStringLiteral("4.1.0"));
    app->post_crash_notice_mod(QStringLiteral("@CF"));
    app->post_crash_notice_shown(true);
    accounts_notices_shown() = true;
}

} // namespace

void accounts_snapshot_reset(SnapshotRunner&, ui::MainWindow& main) {
    if (auto* accounts = main.global<ui::AccountsBridge>()) {
        // Closing is enough for the menu: its rows and place stay behind, and open_menu posts them
        // afresh before it opens the menu again.
        accounts->set_account_menu_open(false);
        accounts->set_switch_state(ui::SwitchState::None);
        accounts->post_switch_fail_reason(QString());
        accounts->set_adding_name(false);
        accounts->set_name_refused(false);
        accounts->set_new_name(QString());
    }
    if (auto* app = main.global<ui::App>()) {
        app->post_switching_to(QString());
        app->post_mods_busy(false);
        app->post_dayz_running(false);
        // Without this test each reset would also wipe a toast, ready version or crash notice that
        // came from elsewhere. The toast's text and the mod's name are left, as the kind and the
        // shown flag govern them.
        if (accounts_notices_shown()) {
            app->post_toast_kind(ui::ToastKind::None);
            app->post_ready_version(QString());
            app->post_crash_notice_shown(false);
            accounts_notices_shown() = false;
        }
    }
}

bool accounts_snapshot_token(SnapshotRunner&, ui::MainWindow& main, const std::string& token) {
    const std::string_view t = token;
    if (t == "notices") {
        if (auto* app = main.global<ui::App>())
            post_notices(app);
        return true;
    }
    // Both prefixes are nine characters long, hence the 9 in each branch: `accounts:switch-dayz`
    // becomes `switch-dayz`.
    if (t.starts_with("identity:"))
        return identity_token(main, t.substr(9));
    if (t.starts_with("accounts:"))
        return accounts_token(main, t.substr(9));
    return false;
}

} // namespace tarnik::app

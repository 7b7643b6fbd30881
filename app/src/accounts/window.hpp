#pragma once
// The accounts service's window side: the account menu, the switch panels
// and the Identity screen. The window-wide values it also sets (Steam's
// state for the rail's caption, the account being switched to, the active
// account's name, the page) go through AppWindow. The bridge implements
// both on the interface thread; every argument is a plain record the
// closure owns.

#include "app/src/services/window_posts.hpp"
#include "db/src/identity_screen.hpp"
#include "ui/bridge/enums/accounts_enums.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tarnik::app {

// One row of the account menu: an account Steam knows on this PC.
struct AccountMenuRow {
    std::string steam_id; // decimal
    // The first character of the name upper-cased by Unicode's full rule
    // ("ß" gives "SS"); empty for an empty name.
    std::string initial;
    std::string name;
    // The account Steam is signed in as; without one, the active account.
    bool current = false;
    // Current only because it was the active account: Steam signs nobody in.
    bool last_used = false;
    bool operator==(const AccountMenuRow&) const = default;
};

// The switch panel to open: the confirmation (Switching) or the sign-in
// failure (Failed).
struct SwitchPanel {
    ui::SwitchState panel = ui::SwitchState::None;
    std::string target_name;    // the name others see
    std::string target_account; // the Steam ID in decimal
    std::string back_name;      // the account to go back to; empty when unknown
    // Why the restart failed (a backup or write of Steam's file) when it
    // didn't get as far as Steam's sign-in; empty for a sign-in that didn't
    // finish.
    std::string reason;
    bool operator==(const SwitchPanel&) const = default;
};

struct AccountsWindow {
    virtual ~AccountsWindow() = default;
    virtual void account_menu(std::vector<AccountMenuRow> rows) = 0;
    // Opens a switch panel; the confirmation also closes the account menu.
    virtual void switch_panel(SwitchPanel panel) = 0;
    // A new player name was kept: the add field closes, its refusal clears.
    virtual void name_added() = 0;
    // A new player name was refused.
    virtual void name_refused() = 0;
    // The active account's names, their users, the folders of its own
    // profiles and its DayZ profile folder.
    virtual void identity_screen(db::IdentityScreenData data) = 0;
};

using AccountsPosts = WindowPosts<AccountsWindow>;

} // namespace tarnik::app

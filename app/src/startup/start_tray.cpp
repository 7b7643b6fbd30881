/*
 * Puts the tray icon in place where the desktop has a tray, and starts the service behind it in
 * either case. The icon, the desktop side and the followers all send to the one tray channel. The
 * icon's object is shared between the desktop side and the context's window sides, and it stays
 * null in snapshot mode or when the tray can't be had, so a null item is an ordinary state here.
 */
#include "app/src/accounts/command.hpp"
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/process/shell_flags.hpp"
#include "app/src/startup/service_starts.hpp"
#include "app/src/tray/dbus/dbus_desktop.hpp"
#include "app/src/tray/service.hpp"
#include "rt/src/log.hpp"
#include "rt/src/serve.hpp"

namespace tarnik::app {

void start_tray(StartContext& ctx) {
    using tray::TrayCommand;
    auto log = tarnik::log::get("tarnik::tray");
    std::shared_ptr<tray::DBusTrayItem> item;
    // A snapshot run registers no icon on the desktop.
    if (!ctx.snapshot_mode) {
        auto started = tray::start_tray_item(ctx.hub.sender<TrayCommand>());
        if (started) {
            item = std::move(started).value();
            // Set only once the icon is really there; on a failure the flag is left as it was and
            // the program goes on without a tray.
            set_tray_present(true);
            log->info("the tray icon is in place (StatusNotifierItem)");
        } else {
            log->info("this desktop has no tray, so there is no tray icon: {}", started.error());
        }
    }
    tray::TrayStateInit init;
    // The item is copied, possibly null, because the end of this function still needs it for the
    // window sides.
    init.desktop = std::make_shared<tray::DBusDesktop>(item, ctx.hub.sender<TrayCommand>());
    init.app_window = ctx.bridge.app_posts(log);
    init.list = ctx.hub.sender<ListCommand>();
    init.launch = ctx.hub.sender<LaunchCommand>();
    init.steam = ctx.watches.steam_status_reader.clone();
    // The tray doesn't start Steam itself: it asks the accounts service, through a sender the
    // closure owns.
    init.start_steam = [tx = ctx.hub.sender<AccountsCommand>()] {
        (void)tx.send(accounts_cmd::StartSteam{});
    };
    init.set_close_to_tray = [](bool on) { set_close_to_tray(on); };
    // The service is given a sender to its own channel beside the receiver, so it can queue
    // commands for itself.
    tray::spawn_tray_service(ctx.runtime, std::move(init), ctx.hub.sender<TrayCommand>(),
                             ctx.hub.take_receiver<TrayCommand>());
    // The services once start-up has them, with the account then in
    // force; each switch after that.
    rt::subscribe(ctx.runtime, "tray_services", ctx.watches.services_reader.clone(),
                  ctx.hub.sender<TrayCommand>(),
                  [account = ctx.watches.account_reader.clone()](
                      SharedServicesValue services) -> std::optional<TrayCommand> {
                      if (!services)
                          return std::nullopt;
                      // Held in a local so that the test and the id are of one value. An empty
                      // account still attaches the services, just without an id.
                      const auto now = account.borrow();
                      return tray::tray_cmd::Attach{std::move(services),
                                                    now ? std::optional(now->id) : std::nullopt};
                  });
    rt::subscribe(ctx.runtime, "tray_account", ctx.watches.account_reader.clone(),
                  ctx.hub.sender<TrayCommand>(), [](const AccountValue& account) -> TrayCommand {
                      // Signing out is sent on as an empty id, where an empty services value above
                      // makes no command.
                      return tray::tray_cmd::AccountChanged{account ? std::optional(account->id)
                                                                    : std::nullopt};
                  });
    // The item goes at shutdown with the window sides.
    if (item)
        ctx.window_sides.push_back(std::static_pointer_cast<void>(item));
}

} // namespace tarnik::app

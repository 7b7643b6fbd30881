/*
 * Starts the Discord presence service and feeds it from three watches. The settings become
 * Choices, the launch view becomes Game and the saved servers become Servers, all sent as
 * PresenceCommand values to the service's one receiver. The window side is made here, handed to
 * the service's posts and then kept in the context's list.
 */
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/discord/bridge/presence_window_side.hpp"
#include "app/src/discord/presence.hpp"
#include "app/src/discord/service.hpp"
#include "app/src/services/shared_watches.hpp"
#include "app/src/startup/service_starts.hpp"
#include "app/src/startup/subsystems.hpp"
#include "rt/src/clock.hpp"
#include "rt/src/log.hpp"
#include "rt/src/serve.hpp"

namespace tarnik::app {

void start_discord(StartContext& ctx) {
    auto side = std::make_shared<discord::PresenceWindowSide>();
    discord::PresenceServiceState state;
    state.window =
        discord::PresencePosts(ctx.bridge.queue(), side, tarnik::log::get("tarnik::discord"));
    // A callback, so presence does not start here but when the callback is run. It holds the
    // runtime by reference, so the runtime has to outlive the service's state.
    state.start_presence = [&runtime = ctx.runtime] {
        return discord::start_discord_presence(runtime, discord::default_presence_options());
    };
    state.clock = rt::system_clock();
    discord::spawn_presence_service(ctx.runtime, std::move(state),
                                    ctx.hub.take_receiver<discord::PresenceCommand>());

    // The account's choices, whether DayZ runs and for which saved server,
    // and the saved servers, each as it changes.
    using discord::PresenceCommand;
    namespace presence_cmd = discord::presence_cmd;
    rt::subscribe(ctx.runtime, "presence_settings", ctx.watches.settings_reader.clone(),
                  ctx.hub.sender<PresenceCommand>(),
                  [](const SettingsValue& in_force) -> std::optional<PresenceCommand> {
                      // Without settings nothing is sent, whereas the two feeds below make a
                      // command from each value they get.
                      if (!in_force)
                          return std::nullopt;
                      // The choices are worked out for the account these settings belong to, so
                      // settings for another account bring that account's choices.
                      return presence_cmd::Choices{
                          effective_discord_choices(in_force->settings, in_force->account_id())};
                  });
    rt::subscribe(ctx.runtime, "presence_launch", ctx.watches.launch_reader.clone(),
                  ctx.hub.sender<PresenceCommand>(), [](const LaunchView& view) -> PresenceCommand {
                      // Only DayZRunning counts as running. A launch still in ClearingCaches for
                      // server 7 gives false with the id 7, so the id alone does not mean that a
                      // game is on.
                      return presence_cmd::Game{view.launch_status.phase ==
                                                    ui::LaunchPhase::DayZRunning,
                                                view.launch_status.target_id};
                  });
    rt::subscribe(ctx.runtime, "presence_saved_servers", ctx.watches.saved_servers_reader.clone(),
                  ctx.hub.sender<PresenceCommand>(),
                  [](SavedServersValue servers) -> PresenceCommand {
                      return presence_cmd::Servers{std::move(servers)};
                  });
    ctx.window_sides.push_back(std::move(side));
}

} // namespace tarnik::app

/*
 * Starts the settings service and gives it its effects on the window, its posts and the watch it
 * publishes to. Start-up reads the settings first; a follower hands that first full value to the
 * service once, and from then on the service is the one that writes the watch. Account changes and
 * imports that brought settings come as separate commands. Beside this, the display's size is kept
 * up to date in the resolution list straight from the window's signals, without passing through
 * the service.
 */
#include "app/src/backup/news.hpp"
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/settings/bridge/settings_bridge_side.hpp"
#include "app/src/settings/service.hpp"
#include "app/src/startup/service_starts.hpp"
#include "db/src/server_actions.hpp"
#include "rt/src/log.hpp"
#include "rt/src/serve.hpp"
#include "ui/bridge/server_list_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/shell/window_control.hpp"

#include <QPointer>
#include <QQuickWindow>
#include <QScreen>

#include <cmath>

namespace tarnik::app {

namespace {

// The resolution list's first row names the size of the display the window
// is on, in the display's own pixels; a screen that can't be read leaves
// the 1920 × 1080 the list starts with.
void follow_display_size(QQuickWindow* window, ui::SettingsBridge* settings) {
    // Without a window or a bridge nothing is connected, and the list keeps its starting text.
    if (!window || !settings)
        return;
    // The bridge is held through a QPointer, and the screen is tested at each call, since a window
    // can report that it has no screen.
    auto post = [global = QPointer<ui::SettingsBridge>(settings)](QScreen* screen) {
        if (!global || !screen)
            return;
        const QSize logical = screen->size();
        const double ratio = screen->devicePixelRatio();
        // Qt gives the size in logical pixels, so it is multiplied by the scale: 1536 × 864 at a
        // ratio of 1.25 gives 1920 × 1080. Rounding keeps a product just below a whole number from
        // losing a pixel.
        const auto width = static_cast<std::int64_t>(std::lround(logical.width() * ratio));
        const auto height = static_cast<std::int64_t>(std::lround(logical.height() * ratio));
        std::optional<db::Resolution> size;
        // A side of zero or less leaves the size empty, and the label is then made without one.
        if (width > 0 && height > 0)
            size = db::Resolution{width, height};
        global->post_display_resolution(QString::fromStdString(db::screen_resolution_label(size)));
    };
    // Called once by hand because the signal tells only of later changes. The bridge is the
    // connection's context object, so Qt drops the connection when the bridge is destroyed.
    post(window->screen());
    QObject::connect(window, &QWindow::screenChanged, settings, post);
}

} // namespace

void start_settings(StartContext& ctx) {
    SettingsWindowEffects effects;
    // The effects hold the main window weakly, so they don't keep it alive; once it has gone they
    // do nothing.
    effects.nav_labels = [weak = std::weak_ptr(ctx.main)](bool on) {
        if (auto m = weak.lock())
            m->global<ui::ServerListBridge>()->set_show_nav_labels(on);
    };
    effects.reset_window_layout = [weak = std::weak_ptr(ctx.main)] {
        if (auto m = weak.lock()) {
            // The order matters: a maximized or full-screen window has to be normal before a new
            // size can take hold, and the fit comes last because a screen can be smaller than 1366
            // × 768.
            m->window()->showNormal();
            m->window()->resize(1366, 768);
            ui::fit_window_to_screen(*m->window());
        }
    };
    follow_display_size(ctx.main->window(), ctx.main->global<ui::SettingsBridge>());
    auto window = connect_settings_bridge(ctx.main->global<ui::SettingsBridge>(),
                                          ctx.hub.sender<SettingsCommand>(), std::move(effects));
    SettingsStateInit init;
    init.window = SettingsPosts(ctx.bridge.queue(), window, tarnik::log::get("tarnik::settings"));
    init.app_window = ctx.bridge.app_posts(tarnik::log::get("tarnik::settings"));
    init.own_sender = ctx.hub.sender<SettingsCommand>();
    init.list_sender = ctx.hub.sender<ListCommand>();
    init.overlay_news = ctx.hub.news<OverlayNews>();
    init.hooks = default_settings_hooks();
    // Set after the defaults, which would otherwise overwrite it.
    init.hooks.dialogs = desktop_file_dialogs(ctx);
    // The settings service publishes the settings in force from start-up's
    // on.
    init.settings_watch = ctx.watches.settings;
    spawn_settings_service(ctx.runtime, std::move(init), ctx.hub.take_receiver<SettingsCommand>());
    auto to_settings = ctx.hub.sender<SettingsCommand>();
    // Start-up's settings, account and services, once: what the service
    // writes afterwards is its own.
    rt::subscribe(
        ctx.runtime, "settings_start", ctx.watches.settings_reader.clone(), to_settings,
        [services = ctx.watches.services_reader.clone(),
         taken = false](SettingsValue settings) mutable -> std::optional<SettingsCommand> {
            // Empty values pass by without using up the one turn; the first full value sets the
            // flag and later ones are ignored.
            if (!settings || taken)
                return std::nullopt;
            taken = true;
            auto now = services.borrow();
            // Taken before the services are moved into the command below. If they aren't there yet
            // the folder is an empty path.
            std::filesystem::path folder = now ? now->folders.data : std::filesystem::path();
            // Braces evaluate from left to right, so the account and the settings are read out of
            // the shared value before the last field moves it away. Keep that field last.
            return settings_cmd::Loaded{std::move(now), settings->account, settings->settings,
                                        std::move(folder), std::move(settings)};
        });
    // Each switch of the active account, and a setup's import that took its
    // settings, read the settings again.
    rt::subscribe(ctx.runtime, "settings_account", ctx.watches.account_reader.clone(), to_settings,
                  [](AccountValue account) -> SettingsCommand {
                      // An empty account is passed on too, so the service hears of a sign-out as
                      // well as of a switch.
                      return settings_cmd::AccountSwitched{std::move(account)};
                  });
    rt::follow_news(ctx.runtime, "settings_setup_imports", ctx.hub.follow<SetupImported>(),
                    to_settings,
                    [](const SetupImported& imported) -> std::optional<SettingsCommand> {
                        // An import that left the settings alone needs no new read.
                        if (!imported.settings)
                            return std::nullopt;
                        return settings_cmd::ReadAgain{};
                    });
    ctx.window_sides.push_back(std::move(window));
}

} // namespace tarnik::app

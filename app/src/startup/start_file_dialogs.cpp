/*
 * Gives a service its file chooser: a portal chooser that carries Qt's own dialogs inside it, and
 * a toast as the last answer when neither can be shown. Each call builds a new pair, so callers
 * share no chooser.
 */
#include "app/src/bridge/window_bridge.hpp"
#include "app/src/desktop/portal/portal_file_dialogs.hpp"
#include "app/src/desktop/portal/qt_file_dialogs.hpp"
#include "app/src/startup/service_starts.hpp"
#include "rt/src/log.hpp"
#include "ui/bridge/enums/shell_enums.hpp"
#include "ui/shell/main_window.hpp"

#include <QQuickWindow>

namespace tarnik::app {

std::shared_ptr<FileDialogs> desktop_file_dialogs(StartContext& ctx) {
    // Neither chooser could be shown: the click that asked would otherwise
    // seem to do nothing.
    auto not_shown = [app = ctx.bridge.app_posts(tarnik::log::get("tarnik::desktop"))] {
        show_toast(app, static_cast<std::int32_t>(ui::ToastKind::NoFileChooser), std::string());
    };
    // The QPointer turns null when the window is destroyed, so choosers that outlive the window
    // hold no dangling pointer.
    auto own = std::make_shared<QtFileDialogs>(QPointer<QWindow>(ctx.main->window()),
                                               std::move(not_shown));
    return std::make_shared<PortalFileDialogs>(QStringLiteral("org.freedesktop.portal.Desktop"),
                                               std::move(own));
}

} // namespace tarnik::app

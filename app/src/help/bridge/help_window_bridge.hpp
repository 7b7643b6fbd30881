#pragma once
// The help code's side of HelpBridge: fills the topics once and answers the
// page's search and open-topic callbacks on the interface thread, from the
// built-in pages (or the pages given, in the tests).

#include <memory>
#include <vector>

namespace tarnik::ui {
class HelpBridge;
}

namespace tarnik::app::help {

struct HelpPage;

// Sets the bridge's topics and installs its callbacks. The callbacks hold
// the bridge by a guarded pointer, so they do nothing once it has gone.
void connect_help_bridge(ui::HelpBridge* bridge);
void connect_help_bridge(ui::HelpBridge* bridge,
                         std::shared_ptr<const std::vector<HelpPage>> pages);

} // namespace tarnik::app::help

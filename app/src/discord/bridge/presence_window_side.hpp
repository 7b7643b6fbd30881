#pragma once
// The presence service's window side: it words each post on the interface
// thread, where the Presence catalogue is read, and hands it to the
// presence thread. It shows nothing in the window itself.

#include "app/src/discord/presence_post.hpp"

namespace tarnik::app::discord {

class PresenceWindowSide final : public PresenceWindow {
public:
    void presence(PresencePost post) override;
};

} // namespace tarnik::app::discord

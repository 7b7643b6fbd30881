/*
 * Words each post on the calling thread and passes the result to the post's own sender.
 */
#include "app/src/discord/bridge/presence_window_side.hpp"

#include "app/src/discord/bridge/presence_words.hpp"

namespace tarnik::app::discord {

void PresenceWindowSide::presence(PresencePost post) {
    auto state = compose_presence(post);
    (void)post.sender.send(std::move(state));
}

} // namespace tarnik::app::discord

/*
 * Turns a post into the texts of a presence state, choosing between the browsing and the playing
 * form by whether a server name is set. The user's two choices are applied here, so what they hide
 * never reaches the state.
 */
#include "app/src/discord/bridge/presence_words.hpp"

#include "ui/words/presence.hpp"

#include <limits>

namespace tarnik::app::discord {

PresenceState compose_presence(const PresencePost& post) {
    const auto s = [](const QString& q) { return q.toStdString(); };
    if (!post.server_name)
        return PresenceBrowsing{s(ui::presence_in_app()), s(ui::presence_browsing()),
                                s(ui::presence_app_name())};
    const QString name = QString::fromStdString(*post.server_name);
    // The words take an int, so a count outside its range becomes 0 instead of being narrowed to a
    // wrong number.
    const int players = post.players >= std::numeric_limits<int>::min() &&
                                post.players <= std::numeric_limits<int>::max()
                            ? static_cast<int>(post.players)
                            : 0;
    PresencePlaying p;
    // The two choices work separately: with just `show_server` on, the address line appears while
    // the name stays hidden.
    p.details = post.show_playing ? s(ui::presence_playing_on(name)) : s(ui::presence_in_app());
    p.state = post.show_server
                  ? s(ui::presence_players_line(QString::fromStdString(post.address_line), players))
                  : s(ui::presence_browsing());
    // The server is named nowhere unless the user lets it be.
    p.large_text = post.show_playing ? *post.server_name : s(ui::presence_game_name());
    p.small_text = s(ui::presence_game_name());
    p.start = post.started_at;
    return p;
}

} // namespace tarnik::app::discord

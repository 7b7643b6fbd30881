#include "app/src/list/launch_news.hpp"

#include "app/src/launch/news.hpp"

namespace tarnik::app {

ListCommand list_follows_launch(LaunchView view) {
    return cmd::LaunchChanged{std::move(view)};
}

namespace {

struct LaunchNewsToList {
    std::vector<ListCommand>& out;

    void operator()(const launch_news::Findings& n) {
        out.emplace_back(cmd::LaunchFindings{n.findings});
    }
    void operator()(const launch_news::Ended& n) {
        out.emplace_back(cmd::LaunchEnded{n.target_id});
    }
    void operator()(const launch_news::Refused& n) { out.emplace_back(cmd::LaunchRefused{n.what}); }
    void operator()(const launch_news::ServerPlayed& n) {
        if (n.server)
            out.emplace_back(cmd::ServerChanged{std::make_unique<db::SavedServer>(*n.server)});
    }
    void operator()(const launch_news::UpdateModsEnded& n) {
        // The details show the updated server's mods' new states; after
        // Launch in the fix bar the launch goes as a new start, which only
        // the launch service judges (the list's copy may not show the fix's
        // end yet).
        out.emplace_back(cmd::ModsStateChanged{});
        if (n.launch)
            out.emplace_back(cmd::LaunchServer{n.server_id, true});
    }
    void operator()(const launch_news::DownloadCancelled&) {}
};

} // namespace

std::vector<ListCommand> list_commands_of(const LaunchNews& news) {
    std::vector<ListCommand> out;
    std::visit(LaunchNewsToList{out}, news.item);
    return out;
}

} // namespace tarnik::app

#pragma once
// What the launch service tells whoever follows it (rt/src/news.hpp), each
// item of which must reach them, unlike its watch's latest value: the
// launch's question, its end, a refused start, the launched server's fresh
// record, the end of Update mods and a cancelled Mods screen download. The
// list follows all of them, the Mods screen its cancelled download.

#include "app/src/services/launch_view.hpp"
#include "db/src/servers.hpp"

#include <cstdint>
#include <memory>
#include <variant>

namespace tarnik::app {

// Defined in app/src/launch/launch_findings.hpp.
struct LaunchFindings;

namespace launch_news {
// The launch asks the user (the summary panel); the request's reply goes
// back to the waiting launch.
struct Findings {
    std::shared_ptr<LaunchFindings> findings;
};
// A launch ended; its server's play time is to be read again (a saved
// server's, > 0).
struct Ended {
    std::int64_t target_id = 0;
};
// A start was refused: a launch or a fix was under way.
struct Refused {
    LaunchStart what = LaunchStart::Launch;
};
// The launched saved server's record, read again after the launch: its
// last-played time changed.
struct ServerPlayed {
    std::shared_ptr<const db::SavedServer> server;
};
// Update mods on a saved server ended; `launch` when the user chose Launch
// in the fix bar.
struct UpdateModsEnded {
    std::int64_t server_id = 0;
    bool launch = false;
};
// The Mods screen's download was cancelled in the fix bar.
struct DownloadCancelled {};
} // namespace launch_news

struct LaunchNews {
    std::variant<launch_news::Findings, launch_news::Ended, launch_news::Refused,
                 launch_news::ServerPlayed, launch_news::UpdateModsEnded,
                 launch_news::DownloadCancelled>
        item;
};

} // namespace tarnik::app

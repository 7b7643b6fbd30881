#pragma once
// The updates service's one message: the About page's callbacks, the
// status line's "Restart and update", the start-up task and its own tasks.

#include "app/src/updates/feed.hpp"
#include "db/src/service.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tarnik::app {

// A release the check found, shared by the download and the apply.
struct UpdateDescription {
    FeedRelease release;
    // Stops its download.
    std::shared_ptr<std::atomic<bool>> abort = std::make_shared<std::atomic<bool>>(false);
    // Once downloaded.
    std::optional<ReadyPackage> package;
};

namespace updates_cmd {

struct DatabaseReady {
    db::DatabaseService db;
};
enum class Act {
    CheckNow,
    Tick,
    CancelDownload,
    Later,
    RestartAndUpdate,
    OpenLogFolder,
    UndoTrack
};
struct Do {
    Act act;
};
struct CheckFinished {
    CheckOutcome outcome;
};
struct Progress {
    std::int16_t percent = 0;
};
// The download's end: the package, or the error's text.
struct Downloaded {
    std::shared_ptr<UpdateDescription> update;
    std::optional<std::string> error;
};
struct SetTrack {
    std::int32_t track = 0;
};
struct SetAutoCheck {
    bool on = true;
};
struct OpenLink {
    std::int32_t which = 0;
};
struct TrackVersions {
    std::vector<std::pair<std::int32_t, std::optional<std::string>>> versions;
    // The version taken back at this AppImage, read with them: no track
    // shows it, or an older one, as out.
    std::optional<std::string> rolled_back;
    // Why, in a player's words, as the note says (rolled_back_reason).
    std::string rolled_back_reason;
};
// Applying the ready update failed before the program could end.
struct ApplyFailed {
    std::string reason;
    // Its download still waits, whole, for a look that lets it in (the
    // install refused it); otherwise nothing here can apply it.
    bool download_waits = false;
};
// The look at the downloads at the service's start: the download an
// earlier run left waiting that checks out, if one does.
struct DownloadWaiting {
    std::optional<ReadyPackage> package;
};
// The install's own look at the AppImage's folder for a downloaded update
// (install_blocked): what would stop it before its first write, if
// anything, so that the update is offered only where it can go in.
struct InstallLooked {
    std::shared_ptr<UpdateDescription> update;
    std::optional<std::string> blocked;
};

} // namespace updates_cmd

using UpdatesCommand =
    std::variant<updates_cmd::DatabaseReady, updates_cmd::Do, updates_cmd::CheckFinished,
                 updates_cmd::Progress, updates_cmd::Downloaded, updates_cmd::SetTrack,
                 updates_cmd::SetAutoCheck, updates_cmd::OpenLink, updates_cmd::TrackVersions,
                 updates_cmd::ApplyFailed, updates_cmd::DownloadWaiting,
                 updates_cmd::InstallLooked>;

} // namespace tarnik::app

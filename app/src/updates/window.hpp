#pragma once
// The updates service's window side: what it posts to UpdatesBridge. The
// ready update's line in the status bar goes through the window-wide
// AppPosts.

#include "app/src/services/window_posts.hpp"
#include "seam/src/task_record.hpp"
#include "ui/bridge/enums/about_enums.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tarnik::app {

struct UpdateTrackRowView {
    std::string version; // "—" when unknown
    std::int32_t track = 0;
    bool chosen = false;
    bool operator==(const UpdateTrackRowView&) const = default;
};

struct UpdatesWindow {
    virtual ~UpdatesWindow() = default;
    virtual void state(ui::UpdateState state) = 0;
    // Stamps `last_check` (and `last_answer` when the site answered) with
    // the window clock.
    virtual void checked(bool answered) = 0;
    virtual void versions(std::string running, std::string build_date) = 0;
    virtual void auto_check(bool on) = 0;
    virtual void track(std::int32_t track) = 0;
    virtual void track_rows(std::vector<UpdateTrackRowView> rows) = 0;
    virtual void available(std::string version, std::string notes, std::string size) = 0;
    // The download as a task of kind Update (TasksBridge.tasks); phase
    // None once it has ended.
    virtual void download(ui::TaskView task) = 0;
    // What failed (the check, the download, the install) and why.
    virtual void failure(ui::UpdateFailure step, std::string text) = 0;
    // The chosen track's newest version, newer than the running one, that
    // no check has found yet; empty for none.
    virtual void newer_on_track(std::string version) = 0;
    virtual void ready(std::string version) = 0;
    virtual void older_track(std::int32_t track, std::string version) = 0;
    // The version taken back at the AppImage while it is newer than the one
    // that runs, and why, in a player's words (rolled_back_reason; empty
    // where the note says nothing); an empty version for none.
    virtual void taken_back(std::string version, std::string reason) = 0;
};

using UpdatesPosts = WindowPosts<UpdatesWindow>;

} // namespace tarnik::app

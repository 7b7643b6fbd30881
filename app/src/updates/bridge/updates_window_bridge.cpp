/*
 * Joins the updates service to the UI in both directions. What the service reports through
 * UpdatesWindow is turned into posts on the bridge objects, with UTF-8 strings converted to
 * QString where the bridge takes one; what the user does arrives as UpdatesActions calls and
 * leaves as commands on a channel. The two halves share no state: connect_updates_bridge makes
 * both, gives the action half to the bridge and returns the reporting half to its caller.
 */
#include "app/src/updates/bridge/updates_window_bridge.hpp"

#include "ui/bridge/list_view_bridge.hpp"
#include "ui/bridge/tasks_bridge.hpp"
#include "ui/bridge/updates_bridge.hpp"

#include <QPointer>

namespace tarnik::app {

namespace {

using namespace updates_cmd;

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// Owns none of the bridge objects. Each is held by a QPointer, which turns null when its QObject
// is destroyed, so a report that comes after that is dropped instead of reaching a dead object.
class UpdatesWindowBridge final : public UpdatesWindow {
public:
    UpdatesWindowBridge(QPointer<ui::UpdatesBridge> g, QPointer<ui::ListViewBridge> c,
                        QPointer<ui::TasksBridge> t)
        : global_(std::move(g)), clock_(std::move(c)), tasks_(std::move(t)) {}

    void state(ui::UpdateState s) override {
        if (auto* g = global_.data())
            g->post_update_state(s);
    }
    void checked(bool answered) override {
        auto* g = global_.data();
        if (!g)
            return;
        // One reading serves both posts, so an answered check leaves the two times equal. With the
        // clock at 500 and an answer, both become 500; an unanswered check at 800 moves only the
        // last check, and the last answer stays at 500. Without a clock object the time posted is
        // 0.
        const int now = clock_ ? clock_->clock() : 0;
        g->post_last_check(now);
        if (answered)
            g->post_last_answer(now);
    }
    void versions(std::string running, std::string build_date) override {
        if (auto* g = global_.data()) {
            g->post_running_version(text(running));
            g->post_build_date(text(build_date));
        }
    }
    void auto_check(bool on) override {
        if (auto* g = global_.data())
            g->post_auto_check(on);
    }
    void track(std::int32_t t) override {
        // The service's track numbers must match the values of ui::UpdateTrack: they are cast here
        // without a check, and set_track casts them back the other way.
        if (auto* g = global_.data())
            g->post_track(static_cast<ui::UpdateTrack>(t));
    }
    void track_rows(std::vector<UpdateTrackRowView> rows) override {
        auto* g = global_.data();
        if (!g)
            return;
        std::vector<ui::UpdateTrackRowRecord> records;
        for (auto& r : rows)
            records.push_back({std::move(r.version), r.track, r.chosen});
        // The rows go over as one whole list in the order given, so an empty vector is passed on
        // as well.
        g->track_rows().replace(std::move(records));
    }
    void available(std::string version, std::string notes, std::string size) override {
        if (auto* g = global_.data()) {
            g->post_new_version(text(version));
            g->post_new_notes(text(notes));
            g->post_new_size(text(size));
        }
    }
    void download(ui::TaskView task) override {
        // Depends on the tasks bridge alone, so downloads are still shown where the updates bridge
        // is null.
        if (auto* t = tasks_.data())
            t->post_task(std::move(task));
    }
    void failure(ui::UpdateFailure step, std::string t) override {
        if (auto* g = global_.data()) {
            g->post_failed_step(step);
            g->post_failure(text(t));
        }
    }
    void newer_on_track(std::string version) override {
        if (auto* g = global_.data())
            g->post_newer_on_track(text(version));
    }
    void ready(std::string version) override {
        if (auto* g = global_.data())
            g->post_ready_version(text(version));
    }
    void taken_back(std::string version, std::string reason) override {
        if (auto* g = global_.data()) {
            // The reason is posted ahead of the version it belongs to; older_track likewise posts
            // its version before the track.
            g->post_taken_back_why(text(reason));
            g->post_taken_back_version(text(version));
        }
    }
    void older_track(std::int32_t t, std::string version) override {
        if (auto* g = global_.data()) {
            g->post_older_track_version(text(version));
            g->post_older_track(static_cast<ui::UpdateTrack>(t));
        }
    }

private:
    QPointer<ui::UpdatesBridge> global_;
    QPointer<ui::ListViewBridge> clock_;
    QPointer<ui::TasksBridge> tasks_;
};

class UpdatesSend final : public ui::UpdatesActions {
public:
    explicit UpdatesSend(rt::Sender<UpdatesCommand> to) : to_(std::move(to)) {}

    void open_link(ui::MakerLink which) override {
        // The maker's links by their number of the updates service.
        const std::int32_t n = which == ui::MakerLink::CommunityChat ? 1
                               : which == ui::MakerLink::Donations   ? 2
                                                                     : 0;
        (void)to_.send(OpenLink{n});
    }
    void check_now() override { act(Act::CheckNow); }
    void cancel_download() override { act(Act::CancelDownload); }
    void later() override { act(Act::Later); }
    void restart_and_update() override { act(Act::RestartAndUpdate); }
    void open_log_folder() override { act(Act::OpenLogFolder); }
    void undo_track() override { act(Act::UndoTrack); }
    void set_track(ui::UpdateTrack track) override {
        (void)to_.send(SetTrack{static_cast<std::int32_t>(track)});
    }
    void set_auto_check(bool on) override { (void)to_.send(SetAutoCheck{on}); }

private:
    // The result of the send is discarded, here and in the other actions: a command that couldn't
    // be sent isn't reported to the UI.
    void act(Act a) { (void)to_.send(Do{a}); }
    rt::Sender<UpdatesCommand> to_;
};

} // namespace

std::shared_ptr<UpdatesWindow> connect_updates_bridge(ui::UpdatesBridge* global,
                                                      ui::ListViewBridge* clock,
                                                      ui::TasksBridge* tasks,
                                                      rt::Sender<UpdatesCommand> to) {
    // With no updates bridge there is nothing to take actions from: the sender is dropped when
    // this function returns, and the window returned is still valid, its calls for that bridge
    // doing nothing.
    if (global)
        global->set_actions(std::make_shared<UpdatesSend>(std::move(to)));
    return std::make_shared<UpdatesWindowBridge>(QPointer<ui::UpdatesBridge>(global),
                                                 QPointer<ui::ListViewBridge>(clock),
                                                 QPointer<ui::TasksBridge>(tasks));
}

} // namespace tarnik::app

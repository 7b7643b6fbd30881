/*
 * Carries data both ways between the maintenance service and the interface's bridge objects. Going
 * in, MaintenanceWindowBridge turns the service's plain strings and records into Qt values and
 * posts them; going out, MaintenanceSend turns the screen's callbacks into commands on the
 * service's channel. connect_maintenance_bridge makes both halves, which share no state with each
 * other. Where several values belong together, the state value is posted last, after the details
 * it goes with.
 */
#include "app/src/maintenance/bridge/maintenance_window_bridge.hpp"

#include "ui/bridge/list_view_bridge.hpp"
#include "ui/bridge/maintenance_bridge.hpp"
#include "ui/bridge/tasks_bridge.hpp"

#include <QPointer>

#include <algorithm>

namespace tarnik::app {

namespace {

using namespace maintenance_cmd;

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// DayZ's report is outside input: a page of error lines is shown, not a
// file's worth.
QString crash_lines(const std::string& s) {
    // Counted in UTF-16 units, as QString does, not in bytes or whole characters.
    constexpr qsizetype most = 2000;
    QString t = text(s);
    if (t.size() > most) {
        qsizetype cut = most;
        // A character outside the basic plane takes two units. If its first half is unit 1999, the
        // cut moves from 2000 to 1999, so the text doesn't end in half a pair.
        if (t.at(cut - 1).isHighSurrogate())
            --cut;
        t.truncate(cut);
    }
    return t;
}

// Runs on the interface thread; does nothing once the global has gone.
class MaintenanceWindowBridge final : public MaintenanceWindow {
public:
    // The pointers don't own the bridges. QPointer turns null when its object is destroyed, which
    // is why the methods below look at it on each call.
    MaintenanceWindowBridge(QPointer<ui::MaintenanceBridge> g, QPointer<ui::ListViewBridge> c,
                            QPointer<ui::TasksBridge> t)
        : global_(std::move(g)), clock_(std::move(c)), tasks_(std::move(t)) {}

    void folders(std::string log_folder, std::string data_folder, std::string disk) override {
        if (auto* g = global_.data()) {
            g->post_log_folder(text(log_folder));
            g->post_data_folder(text(data_folder));
            g->post_files_disk_text(text(disk));
        }
    }
    void files_size(std::string t) override {
        if (auto* g = global_.data())
            g->post_files_size_text(text(t));
    }
    // The session's details go first and the state last, so whatever reacts to the state finds the
    // new details already posted.
    void session(SessionView v) override {
        auto* g = global_.data();
        if (!g)
            return;
        g->post_crash_dismissed(v.crash_dismissed);
        g->post_session_day(v.day);
        g->post_session_date(text(v.date));
        g->post_session_start_time(text(v.start_time));
        g->post_session_end_time(text(v.end_time));
        g->post_session_seconds(v.seconds);
        g->post_session_server(text(v.server));
        g->post_crash_mod(text(v.crash_mod));
        g->post_crash_error(crash_lines(v.crash_error));
        g->post_crash_report_exists(v.crash_report_exists);
        g->post_session_state(v.state);
    }
    void crash_dismissed() override {
        if (auto* g = global_.data())
            g->post_crash_dismissed(true);
    }
    void install_id(std::string shown) override {
        if (auto* g = global_.data())
            g->post_install_id(text(shown));
    }
    void storage_progress(std::int32_t place) override {
        // The count is posted before the state, so a switch to Measuring doesn't come with the
        // previous run's count.
        if (auto* g = global_.data()) {
            g->post_storage_places_done(place);
            g->post_storage_state(ui::StorageState::Measuring);
        }
    }
    // Replaces the whole row model and posts the total and the time before the state, so a
    // finished state isn't announced over old rows.
    void storage_result(ui::StorageState state, std::string total,
                        std::vector<CleanRowView> rows) override {
        auto* g = global_.data();
        if (!g)
            return;
        std::vector<ui::CleanRowRecord> records;
        // The rows came by value, so their texts can be moved out; the kind crosses to the model
        // as its number.
        for (auto& r : rows)
            records.push_back({std::move(r.size), static_cast<std::int32_t>(r.kind)});
        g->clean_rows().replace(std::move(records));
        g->post_storage_total(text(total));
        g->post_storage_checked_at(clock_ ? clock_->clock() : 0);
        g->post_storage_state(state);
    }
    void freeing(bool on) override {
        if (auto* g = global_.data())
            g->post_freeing(on);
    }
    void clean_panel_closed() override {
        if (auto* g = global_.data())
            g->set_clean_panel_open(false);
    }
    void move_preview(std::string place, std::string free_text) override {
        if (auto* g = global_.data()) {
            g->post_new_place(text(place));
            g->post_new_place_free(text(free_text));
        }
    }
    // Clears the starting flag before the new state is posted: any state from the service means
    // the request has been answered.
    void move_state(ui::MoveState state) override {
        if (auto* g = global_.data()) {
            g->post_move_starting(false);
            g->post_move_state(state);
        }
    }
    // Depends on the tasks bridge alone, so the move's task is still posted when the maintenance
    // global has gone.
    void move_task(ui::TaskView task) override {
        if (auto* t = tasks_.data())
            t->post_task(std::move(task));
    }

private:
    QPointer<ui::MaintenanceBridge> global_;
    QPointer<ui::ListViewBridge> clock_;
    QPointer<ui::TasksBridge> tasks_;
};

// Holds only the sender. A callback does no work itself; it queues an Act and returns.
class MaintenanceSend final : public ui::MaintenanceActions {
public:
    explicit MaintenanceSend(rt::Sender<MaintenanceCommand> to) : to_(std::move(to)) {}

    void maintenance_shown() override { send(Act::PageOpened); }
    // Sends the same command as open_log_folder below.
    void open_log() override { send(Act::OpenLogFolder); }
    void measure_storage() override { send(Act::MeasureStorage); }
    void free_space() override { send(Act::FreeSpace); }
    void open_crash_report() override { send(Act::OpenCrashReport); }
    void copy_crash_error() override { send(Act::CopyCrashError); }
    void open_crash_folder() override { send(Act::OpenCrashFolder); }
    void open_log_folder() override { send(Act::OpenLogFolder); }
    void copy_latest_log() override { send(Act::CopyLatestLog); }
    void save_support_file() override { send(Act::SaveSupportFile); }
    void copy_install_id() override { send(Act::CopyInstallId); }
    void open_data_folder() override { send(Act::OpenDataFolder); }
    // Sends ChooseNewPlace; MoveFiles is a command of its own, sent by move_files below.
    void move_data_folder() override { send(Act::ChooseNewPlace); }
    void move_files() override { send(Act::MoveFiles); }
    void stop_move() override { send(Act::StopMove); }

private:
    // The result is dropped on purpose: when the channel no longer takes the command, the click
    // has no effect and nothing is reported to the screen.
    void send(Act a) { (void)to_.send(Do{a}); }
    rt::Sender<MaintenanceCommand> to_;
};

} // namespace

// Any of the three pointers may be null. Without a global no callbacks are connected and the
// returned window's posts to it do nothing, so the service can use the window without asking. The
// actions object is shared with the global and owns the sender.
std::shared_ptr<MaintenanceWindow> connect_maintenance_bridge(ui::MaintenanceBridge* global,
                                                              ui::ListViewBridge* clock,
                                                              ui::TasksBridge* tasks,
                                                              rt::Sender<MaintenanceCommand> to) {
    if (global)
        global->set_actions(std::make_shared<MaintenanceSend>(std::move(to)));
    return std::make_shared<MaintenanceWindowBridge>(QPointer<ui::MaintenanceBridge>(global),
                                                     QPointer<ui::ListViewBridge>(clock),
                                                     QPointer<ui::TasksBridge>(tasks));
}

} // namespace tarnik::app
